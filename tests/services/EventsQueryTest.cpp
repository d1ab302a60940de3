/*
 * Checks the text forms used for analytics events: ISO times to and from microseconds since 1970,
 * and the JSON line made from a stored record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EventsQuery.h"

using namespace tetherorb::services;

TEST(EventsQuery, IsoTimesRoundTripAndBadOnesAreRefused) {
    EXPECT_EQ(ParseIsoTime("1970-01-01"), 0);
    EXPECT_EQ(ParseIsoTime("1970-01-01T00:00:01Z"), 1000000);
    // The fraction counts from the left: .25 is 250000 microseconds, not 25.
    EXPECT_EQ(ParseIsoTime("2024-02-29T12:30:05.25"), ParseIsoTime("2024-02-29T12:30:05Z").value() + 250000);
    EXPECT_EQ(FormatIsoTime(*ParseIsoTime("2024-02-29T12:30:05.000250Z")), "2024-02-29T12:30:05.000250Z");
    // Among them are a 29 February outside a leap year, hour 24, a one-digit hour, a bare point
    // and a seventh decimal.
    for (const char* bad : {"", "2024", "2023-02-29", "2024-13-01", "2024-01-01T24:00:00",
                            "2024-01-01T1:00:00", "2024-01-01T10:00:00.", "2024-01-01T10:00:00.1234567",
                            "2024-01-01T10:00:0x", "2024-01-01 garbage!"})
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;
}

TEST(EventsQuery, ALineCarriesTheRecordAsJsonOrAsTextWhenItIsNotJson) {
    AnalyticsRecord r{7, 1000000, "m", "Play", R"({"MainKey":"Play","Dic":{}})"};
    auto line = nlohmann::json::parse(EventLine(r));
    EXPECT_EQ(line["id"], 7);
    EXPECT_EQ(line["received"], "1970-01-01T00:00:01.000000Z");
    EXPECT_EQ(line["record"]["MainKey"], "Play");
    // Text that does not parse is kept as a JSON string, so the line itself stays valid.
    r.json = "not json";
    EXPECT_EQ(nlohmann::json::parse(EventLine(r))["record"], "not json");
}
