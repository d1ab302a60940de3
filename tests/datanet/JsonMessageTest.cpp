/*
 * Fixes the exact JSON text that JsonMessage writes for the rank records and the rules it follows
 * when reading them back. Writing is compared character by character, including escapes, nulls and
 * float text. Reading covers loose name matching, absent members, and input that is refused with
 * or without a logged error. It needs no server or engine, so the last test sets up and resets
 * logging itself.
 */
#include <gtest/gtest.h>

#include <limits>

#include "datanet/JsonMessage.h"
#include "datanet/RankRecords.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"

using namespace Halvard::DataNet;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(JsonMessage, FieldsAreWrittenInOrderByNameWithNullForAbsentStrings) {
    GameRank rank;
    rank.Machine = "m\"\\\n\x01";
    rank.Num = 12.5f;
    EXPECT_EQ(JsonMessage::SerializeText(rank),
              R"({"KindID":8,"Machine":"m\"\\\n\u0001","NickName":null,"RankType":1,"Num":12.5})");
    GameRankList list;
    list.list = std::vector<GameRankListInfo>(1);
    (*list.list)[0].NickName = "小明";
    EXPECT_EQ(JsonMessage::SerializeText(list),
              R"({"list":[{"Rank":0,"NickName":"小明","Num":0.0,"CountryID":0,"Machine":null}],"UserRank":0,)"
              R"("UserNickName":null,"UserNum":0.0,"UserCountryID":0,"RankType":0})");
}

// 0.1f is really about 0.10000000149, yet "0.1" is enough to get the same float back. Whole values
// keep ".0", and exponents have a sign and at least two digits, as in 1e-07.
TEST(JsonMessage, FloatsUseTheShortestRoundTripTextAndAWholeValueKeepsItsPoint) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1.0f, "1.0"},
                 {0.1f, "0.1"},
                 {-2.0f, "-2.0"},
                 {1234.57f, "1234.57"},
                 {16777216.0f, "16777216.0"},
                 {3.4028235e38f, "3.4028235e+38"},
                 {1e-7f, "1e-07"}};
    for (const Case& c : cases) {
        EXPECT_EQ(JsonMessage::FloatText(c.value), c.text);
        float back = 0;
        GameRankListInfo info;
        auto read =
            JsonMessage::Deserialize<GameRankListInfo>(Bytes(std::string("{\"Num\":") + c.text + "}"));
        ASSERT_TRUE(read) << c.text;
        back = read->Num;
        // Exact comparison is intended: the text must lead back to the very same float, up to the
        // largest finite one.
        EXPECT_EQ(back, c.value) << c.text;
    }
}

TEST(JsonMessage, MembersMatchFieldsRegardlessOfCaseAndUnknownOnesAreIgnored) {
    auto list = JsonMessage::Deserialize<GameRankList>(
        Bytes("\xEF\xBB\xBF"
              R"({"LIST":[{"rank":1,"nickname":"a","num":2,"extra":[1]}],"userrank":7,"Other":{}})"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->list);
    ASSERT_EQ(list->list->size(), 1u);
    EXPECT_EQ((*list->list)[0].Rank, 1);
    EXPECT_EQ((*list->list)[0].NickName, "a");
    EXPECT_EQ((*list->list)[0].Num, 2.0f);
    EXPECT_EQ((*list->list)[0].Machine, std::nullopt);
    EXPECT_EQ(list->UserRank, 7);
    EXPECT_EQ(list->UserNickName, std::nullopt);

    // Both members match the field rankType when case is ignored, but only the second matches
    // exactly, so 2 is taken and not 5.
    auto exact = JsonMessage::Deserialize<PlayerRankDataQuest>(Bytes(R"({"RankType":5,"rankType":2})"));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->rankType, 2) << "an exact match wins over one that differs in case";

    // An absent list stays none, which callers can tell apart from an empty one.
    auto noList = JsonMessage::Deserialize<GameRankList>(Bytes(R"({"UserRank":1})"));
    ASSERT_TRUE(noList);
    EXPECT_FALSE(noList->list);
}

TEST(JsonMessage, WhatIsNotTheRecordsShapeGivesNoneWithAnErrorAndNothingMeansNone) {
    NXBasic::Common::LogHelper::Init();
    test_support::LogCapture log;
    // Besides broken syntax and wrong types, this holds values that don't fit: 1.5 is not whole,
    // 4294967296 is 2^32, and 1e300 is far above the largest float of about 3.4e38. The last entry
    // is not valid UTF-8.
    const char* bad[] = {"{",
                         "[1,2]",
                         "\"text\"",
                         R"({"UserRank":"one"})",
                         R"({"UserRank":1.5})",
                         R"({"UserRank":4294967296})",
                         R"({"list":[1]})",
                         R"({"list":{}})",
                         R"({"UserNum":1e300})",
                         R"({"UserNickName":5})",
                         "\xff\xfe"};
    for (const char* text : bad) {
        log.Clear();
        EXPECT_FALSE(JsonMessage::Deserialize<GameRankList>(Bytes(text))) << text;
        // Exactly one error for each text, counted from the Clear above.
        EXPECT_EQ(log.Errors().size(), 1u) << text;
    }
    log.Clear();
    // The literal null, an empty buffer and an absent buffer all mean "no record", so they give
    // none without an error.
    EXPECT_FALSE(JsonMessage::Deserialize<GameRankList>(Bytes("null")));
    EXPECT_FALSE(JsonMessage::Deserialize<GameRankList>(Bytes("")));
    EXPECT_FALSE(JsonMessage::Deserialize<GameRankList>(std::optional<std::vector<uint8_t>>{}));
    EXPECT_TRUE(log.Errors().empty());
    // 3.0 is accepted for an integer because it is whole, unlike 1.5 above, and a null for a
    // number does not fail the record.
    auto whole = JsonMessage::Deserialize<GameRankList>(Bytes(R"({"UserRank":3.0,"RankType":null})"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->UserRank, 3);
    NXBasic::Common::XDebug::Reset();
}

} // namespace
