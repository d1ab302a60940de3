/*
 * Exercises the analytics recorder through its static interface and checks the JSON-lines file it
 * leaves for each day. The recorder's state is shared by the whole process, so the fixture gives
 * it a temporary data folder and a clock the test can move, and puts the defaults back afterwards.
 * A test opens a session, records events, ends the session and only then reads the day's file. The
 * checks cover line order, the daily size cap, a run without a data folder, and the exact bytes of
 * event lines.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "sdk/talkingdata/TalkingDataGA.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace talkingdata;
using Clock = std::chrono::system_clock;

namespace {

// A missing file gives an empty list, which the callers' size checks catch. A cut or malformed
// line makes parse throw, so the test fails instead of skipping it.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

class TalkingDataGATest : public testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder_.Path());
        // The lambda reads now_ at every call, so a test moves time by assigning to that field. It
        // holds this, so it must be replaced before the fixture is destroyed.
        TalkingDataGA::SetClock([this] { return now_; });
    }
    void TearDown() override {
        // Ends any session a failed assertion left open, while the clock and the folder are still
        // set. Resetting those first would make that last record use other settings.
        TalkingDataGA::OnEnd();
        TalkingDataGA::SetClock({});
        // 8u << 20 is 8,388,608 bytes. A test that lowered the cap would otherwise pass it on to
        // the next one.
        TalkingDataGA::SetDailyCap(8u << 20);
        engine::Application::SetPersistentDataPath({});
    }
    test_support::TempFolder folder_{"talkingdata"};
    Clock::time_point now_ = Clock::from_time_t(1700000000); // 2023-11-14, 22:13 UTC
};

TEST_F(TalkingDataGATest, ASessionIsRecordedInOrderAndIsInTheFileOnceEnded) {
    TalkingDataGA::OnStart("key-1", "channel-1");
    // A second start inside an open session must add no line and must not replace the key or
    // channel, as the checks of lines[0] show.
    TalkingDataGA::OnStart("ignored", "ignored");
    TDGAAccount* account = TDGAAccount::SetAccount(TalkingDataGA::GetDeviceId());
    EXPECT_EQ(TDGAAccount::SetAccount(TalkingDataGA::GetDeviceId()), account);
    account->SetAccountType(AccountType::ANONYMOUS);
    TalkingDataGA::OnEvent("Play");
    TalkingDataGA::OnEvent("GameOver", {{"coin", "12"}, {"name", "\"quoted\"\n"}});
    TalkingDataGA::OnEnd();
    TalkingDataGA::OnEvent("after the end");

    auto lines = ReadLines(TalkingDataGA::DayFile(folder_.Path(), now_));
    // The six are start, account, account type, Play, GameOver and end. Repeating SetAccount with
    // the same id adds none, nor does the event sent after the end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["kind"], "start");
    EXPECT_EQ(lines[0]["appKey"], "key-1");
    EXPECT_EQ(lines[0]["channel"], "channel-1");
    EXPECT_EQ(lines[0]["device"], TalkingDataGA::GetDeviceId());
    EXPECT_EQ(lines[1]["kind"], "account");
    EXPECT_EQ(lines[2]["type"], "ANONYMOUS");
    EXPECT_EQ(lines[3]["event"], "Play");
    EXPECT_TRUE(lines[3]["params"].empty());
    // The value holds a quote and a line feed. It comes back intact from a single line, so the
    // line feed was written escaped and did not split the record.
    EXPECT_EQ(lines[4]["params"], (nlohmann::json{{"coin", "12"}, {"name", "\"quoted\"\n"}}));
    EXPECT_EQ(lines[5]["kind"], "end");
    EXPECT_EQ(lines[3]["time"], "2023-11-14T22:13:20.000000Z");
    EXPECT_EQ(TalkingDataGA::DayFile(folder_.Path(), now_).filename(), "td-2023-11-14.jsonl");
}

TEST_F(TalkingDataGATest, EachDayHasItsOwnFileAndAFullDayDropsWithOneWarning) {
    test_support::LogCapture log;
    // An event line here takes about 80 bytes with its line feed, so 400 bytes fill up well before
    // the twenty events are written.
    TalkingDataGA::SetDailyCap(400);
    TalkingDataGA::OnStart("k", "c");
    for (int i = 0; i < 20; ++i)
        TalkingDataGA::OnEvent("e" + std::to_string(i));
    Clock::time_point firstDay = now_;
    now_ += std::chrono::hours(24);
    TalkingDataGA::OnEvent("next day");
    TalkingDataGA::OnEnd();

    auto first = TalkingDataGA::DayFile(folder_.Path(), firstDay);
    EXPECT_LE(std::filesystem::file_size(first), 400u);
    auto day1 = ReadLines(first);
    ASSERT_GE(day1.size(), 2u);
    EXPECT_EQ(day1.back()["event"], "e" + std::to_string(day1.size() - 2)) << "whole lines, in order";
    auto day2 = ReadLines(TalkingDataGA::DayFile(folder_.Path(), now_));
    // The session carries on over midnight: the new file gets the event and the end, but no second
    // start.
    ASSERT_EQ(day2.size(), 2u);
    EXPECT_EQ(day2[0]["event"], "next day");
    int warnings = 0;
    for (const std::string& t : log.Texts())
        warnings += t.find("reached its cap") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(TalkingDataGAWithoutFolder, RecordsNothingAndSaysSo) {
    test_support::LogCapture log;
    engine::Application::SetPersistentDataPath({});
    TalkingDataGA::OnStart("k", "c");
    TalkingDataGA::OnEvent("Play");
    TalkingDataGA::OnEnd();
    EXPECT_TRUE(log.HasPart("no data folder"));
}

} // namespace

// An event is written without building a document when no name or value needs escaping; every event's line
// is byte for byte the JSON writer's text of the same record, escaped or not.
TEST_F(TalkingDataGATest, AnEventLineIsTheJsonWritersTextWhateverItsNamesAndValues) {
    // Mixes names that need no escaping with quotes, backslashes, control bytes and UTF-8 text, in
    // names as well as values, so that both ways of writing a line are compared.
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> events{
        {"GameOver", {{"duration", "41"}, {"coin", "120"}, {"maxscore", "130"}}},
        {"Play", {}},
        {"a/b c~", {{"", ""}, {"k", "v w/x"}}},
        {"Quoted\"", {{"k", "v"}}},
        {"Line", {{"text", "one\ntwo\ttab\\"}}},
        {"金币", {{"名字", "小明"}}},
        {"Control", {{"bell", std::string("\x07", 1)}, {"delete", "\x7f"}}},
    };
    TalkingDataGA::OnStart("key-1", "channel-1");
    for (const auto& [name, params] : events)
        TalkingDataGA::OnEvent(name, params);
    TalkingDataGA::OnEnd();

    std::vector<std::string> lines;
    // The raw text is kept here, because parsing would hide differences in key order, spacing or
    // escapes.
    std::ifstream in(TalkingDataGA::DayFile(folder_.Path(), now_));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), events.size() + 2); // the start and the end around the events
    for (size_t i = 0; i < events.size(); ++i) {
        // nlohmann::json keeps object keys sorted, so dump() gives event, kind, params, time
        // whatever order they are listed in here.
        const nlohmann::json expected{{"kind", "event"},
                                      {"event", events[i].first},
                                      {"params", events[i].second},
                                      {"time", "2023-11-14T22:13:20.000000Z"}};
        EXPECT_EQ(lines[i + 1], expected.dump()) << events[i].first;
    }
}
