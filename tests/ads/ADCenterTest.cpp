/*
 * Drives the ad center through Load and Play against a scripted ad network and checks the answers
 * it gives. Load answers collect in loads and Play answers in results, each a rule id with a text
 * that is empty on success. Outcomes are scripted before the call that uses them, and RunFor lets
 * time pass between steps. Checks made with no RunFor in between prove that an answer came during
 * the call itself.
 */
#include "AdsFixture.h"
#include "ads/ADRewardedVideo.h"
#include "ads/ADRule.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace ads_test {
namespace {

using ByteDance::Union::LoadOutcome;
using NXBasic::AD::ADRule;

TEST_F(AdsTest, ARuleWhoseAdsAreLoadedAnswersDuringLoadWithTheFirstListedAd) {
    Make(Rules(R"({"Id": 0, "Ads": [1, 2]})"));
    RunFor(2); // both units load when they are made
    loads.clear();
    // No time runs between this call and the check, so the answer has to come from inside Load.
    center->Load(0);
    ASSERT_EQ(loads, (std::vector<Answer>{{0, ""}}));
    EXPECT_EQ(center->GetRule(0)->cur->ADId(), "945000001");
}

// In the first case two failures come before the fill and must stay silent; in the second all
// three units fail and only the text of the last one is reported.
TEST_F(AdsTest, OnlyTheLastOfAllFailuresIsReportedAndOneSuccessWins) {
    struct Case {
        std::vector<LoadOutcome> outcomes;
        std::string expected;
    } cases[] = {
        {{Fail("a", 0.1), Fail("b", 0.2), Fill(0.3)}, ""},
        {{Fail("a", 0.1), Fail("b", 0.2), Fail("", 0.3, 40029)},
         "error 40029"}, // an empty network message must not read as success
    };
    for (const auto& c : cases) {
        // Queued before Make, because the units start loading as soon as they are made.
        for (const auto& o : c.outcomes)
            net().ScriptLoad(o);
        loads.clear();
        Make(Rules(R"({"Id": 0, "Ads": [1, 2, 3]})"));
        center->Load(0);
        RunFor(1);
        EXPECT_EQ(loads, (std::vector<Answer>{{0, c.expected}}));
    }
}

// The ad closes 2 s into the play without a reward, and the rule still has to cool down for
// PlayDur.
TEST_F(AdsTest, TheCooldownRunsOnRealTimeFromTheStartOfThePlayEvenAfterAnEarlyClose) {
    Make(Rules(R"({"Id": 0, "Ads": [1], "PlayDur": 30})"));
    center->Load(0);
    RunFor(1);
    net().ScriptView(View(2, false));
    center->Play(0);
    RunFor(3);
    ASSERT_EQ(results, (std::vector<Answer>{{0, "no play complete"}}));
    center->Load(0);
    RunFor(2);
    // About 5 s after the play began: the ad is loaded again, so the refusal comes from the
    // cooldown alone.
    center->Play(0);
    EXPECT_EQ(results.back(), (Answer{0, ADRule::kInCD}));
    // This reaches 31 s after the start of the play but only 29 s after the close, so a cooldown
    // counted from the close would still refuse.
    RunFor(26);
    net().ScriptView(View(1));
    center->Play(0);
    RunFor(2);
    EXPECT_EQ(results.back(), (Answer{0, ""}));
}

// Real seconds, whatever the game's speed: a fast game does not shorten the cooldown, a slow one does not
// lengthen it.
TEST_F(AdsTest, TheCooldownCountsRealSecondsWhateverTheGameSpeed) {
    // At speed 4, 12 real seconds are 48 game seconds, so a cooldown on game time would already be
    // over; at 0.25, 31 real seconds are 7.75 game seconds, and it would still be running.
    struct Case {
        float speed;
        double early, late; // real seconds after the play: still cooling down, then free
    } cases[] = {{4.0f, 12, 31}, {0.25f, 25, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        results.clear();
        Make(Rules(R"({"Id": 0, "Ads": [1], "PlayDur": 30})"));
        SetGameSpeed(c.speed);
        center->Load(0);
        RunFor(2);
        net().ScriptView(View(1));
        center->Play(0);
        // One second short of the early mark; the reload below takes up that second.
        RunFor(c.early - 1);
        ASSERT_EQ(results, (std::vector<Answer>{{0, ""}}));
        center->Load(0);
        RunFor(1);
        center->Play(0);
        EXPECT_EQ(results.back(), (Answer{0, ADRule::kInCD})) << "at " << c.early << " s";
        RunFor(c.late - c.early);
        net().ScriptView(View(1));
        center->Play(0);
        RunFor(5);
        EXPECT_EQ(results.back(), (Answer{0, ""})) << "at " << c.late << " s";
        // Back to normal speed before the next case makes its own center.
        SetGameSpeed(1.0f);
    }
}

// An unloaded rule, an unknown rule and a rule that is already playing each get their own text,
// with no time run before the answer.
TEST_F(AdsTest, RefusalsAnswerAtOnce) {
    Make(Rules(R"({"Id": 0, "Ads": [1]})"));
    center->Play(0);
    center->Play(7);
    center->Load(7);
    EXPECT_EQ(results, (std::vector<Answer>{{0, ADRule::kNoLoad}, {7, "no rule"}}));
    EXPECT_EQ(loads, (std::vector<Answer>{{7, "no rule"}}));
    center->Load(0);
    RunFor(1);
    center->Play(0);
    center->Load(0); // would drop the ad on screen
    center->Play(0);
    EXPECT_EQ(loads.back(), (Answer{0, ADRule::kIsPlaying}));
    EXPECT_EQ(results.back(), (Answer{0, ADRule::kIsPlaying}));
    // Long enough for the unscripted view to finish. The refused calls must not have disturbed it,
    // so the play still ends in success.
    RunFor(16);
    EXPECT_EQ(results.back(), (Answer{0, ""}));
    EXPECT_FALSE(center->GetRule(0)->isPlaying);
}

// One loaded unit has to notify every rule waiting for it. Rule 1 also lists unit 2, but its Play
// is expected to answer kNoLoad rather than switch to that unit.
TEST_F(AdsTest, AUnitListedInTwoRulesAnswersBoth) {
    Make(Rules(R"({"Id": 0, "Ads": [1]}, {"Id": 1, "Ads": [1, 2]})"));
    center->Load(0);
    center->Load(1);
    RunFor(2);
    EXPECT_EQ(loads, (std::vector<Answer>{{0, ""}, {1, ""}}));
    center->Play(0);
    RunFor(16);
    // Rule 1 had the same ad ready; it was used, so rule 1 has to load again.
    center->Play(1);
    EXPECT_EQ(results, (std::vector<Answer>{{0, ""}, {1, ADRule::kNoLoad}}));
}

// Both entries carry the same ADId under Ids 1 and 2. Comparing the elements of Ads shows that the
// two rules hold one shared unit and not two units with equal ids.
TEST_F(AdsTest, ASecondEntryForAUnitGivesItTheEntrysIdAndRulesNamingEitherIdUseIt) {
    Make(Rules(R"({"Id": 0, "Ads": [2]}, {"Id": 1, "Ads": [1]})", R"(
        {"Id": 1, "ADMgrType": 3, "ADId": "945000001"}, {"Id": 2, "ADMgrType": 3, "ADId": "945000001"})"));
    EXPECT_FALSE(log.HasPart("AD be used:"));
    ASSERT_NE(center->GetRule(0), nullptr);
    ASSERT_NE(center->GetRule(1), nullptr);
    EXPECT_EQ(center->GetRule(0)->Ads.front(), center->GetRule(1)->Ads.front()) << "one unit, two ids";
    center->Load(0);
    center->Load(1);
    RunFor(2);
    EXPECT_EQ(loads, (std::vector<Answer>{{0, ""}, {1, ""}}));
    EXPECT_EQ(center->GetRule(0)->cur->ADId(), "945000001");
}

// Both rules count as loaded through the same unit, so the refusal has to come from the unit being
// on screen.
TEST_F(AdsTest, AnAdOnScreenForOneRuleCannotPlayForAnotherThatListsIt) {
    Make(Rules(R"({"Id": 0, "Ads": [1]}, {"Id": 1, "Ads": [1]})"));
    center->Load(0);
    center->Load(1);
    RunFor(1);
    center->Play(0);
    center->Play(1); // the same unit, already showing
    // Only rule 1 has answered so far; rule 0 answers when its view ends, which is why it comes
    // second in the last check.
    EXPECT_EQ(results, (std::vector<Answer>{{1, ADRule::kNoLoad}}));
    EXPECT_FALSE(center->GetRule(1)->isPlaying);
    RunFor(16);
    EXPECT_EQ(results, (std::vector<Answer>{{1, ADRule::kNoLoad}, {0, ""}}));
}

// The new configuration keeps both ADIds but renames the entries from 1 and 2 to 11 and 12, so
// units must be matched by ADId for a loaded ad to survive the change.
TEST_F(AdsTest, AConfigurationArrivingDuringAPlayWaitsAndTheRulesThatWereLoadedAnswerAgain) {
    Make(Rules(R"({"Id": 0, "Ads": [1]}, {"Id": 1, "Ads": [2]})"));
    center->Load(0);
    center->Load(1);
    RunFor(1);
    center->Play(0);
    // Cleared so that any answer found later was caused by the new configuration.
    loads.clear();
    Apply(Rules(R"({"Id": 0, "Ads": [11]}, {"Id": 1, "Ads": [12]})", R"(
        {"Id": 11, "ADMgrType": 3, "ADId": "945000001"}, {"Id": 12, "ADMgrType": 3, "ADId": "945000002"})"));
    EXPECT_TRUE(center->configWaiting());
    RunFor(16);
    EXPECT_EQ(results, (std::vector<Answer>{{0, ""}})); // the watched reward is not lost
    EXPECT_FALSE(center->configWaiting());
    // Rule 1 was ready: kept under its new id it keeps its loaded ad and answers again at once.
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.front(), (Answer{1, ""}));
    EXPECT_EQ(center->GetRule(1)->Ads.front()->Id, 12);
}

// Bad entries are dropped one by one while the good ones around them stay in use. Of rule 0's Ads
// only unit 1 remains: the repeat counts once, 99 has no entry and "x" is not a number.
TEST_F(AdsTest, TheRuleFileAsOutsideInput) {
    Make("");
    Apply(Rules(R"({"Id": 0, "Ads": [1, 1, 99, "x"], "PlayDur": -5}, {"Id": 2, "Ads": []}, {"Id": 3})",
                R"({"Id": 1, "ADMgrType": 1, "ADId": "x"}, {"Id": 1, "ADMgrType": 3, "ADId": "945000001"},
                   {"Id": 1, "ADMgrType": 3, "ADId": "945000002"}, {"Id": 6, "ADMgrType": 3, "ADId": "nope"},
                   {"Id": 7, "ADMgrType": 3, "ADId": null}, 5)"));
    // The first entry with Id 1 is refused for its ADMgrType and does not claim the id, so the
    // second one takes it and the third is logged as a repeat.
    EXPECT_TRUE(log.Has("[sys]NO ADMgr:1 for x"));
    EXPECT_TRUE(log.Has("[sys]NO AD:nope"));
    EXPECT_TRUE(log.Has("[sys]adIDic contain:1"));
    // The entry after the network without a class still serves; the repeated id counts once.
    ASSERT_NE(center->GetRule(0), nullptr);
    EXPECT_EQ(center->GetRule(0)->Ads.size(), 1u);
    // The negative PlayDur of -5 is raised to 0.
    EXPECT_EQ(center->GetRule(0)->PlayDur, 0.0f);
    EXPECT_EQ(center->GetRule(2), nullptr);
    center->Load(3);
    EXPECT_EQ(loads.back(), (Answer{3, "no rule"}));
    // An array, a null, a cut-off object and a bare string: the top level has to be a complete
    // object.
    for (std::string bad : {"[1]", "null", "{", "\"x\""}) {
        std::vector<std::string> problems;
        EXPECT_FALSE(NXBasic::AD::ADCenterConfig::Parse(bad, problems)) << bad;
    }
    std::vector<std::string> problems;
    // A UTF-8 byte order mark in front is accepted, and a null list reads as an empty one.
    auto bom = NXBasic::AD::ADCenterConfig::Parse("\xEF\xBB\xBF{\"ADInfo\": null}", problems);
    ASSERT_TRUE(bom);
    EXPECT_TRUE(bom->ADInfo.empty() && bom->RuleInfo.empty());
}

TEST_F(AdsTest, TheBuiltInFileServesTheFirstLoadWithoutADownload) {
    Make("");
    center->Load(0);
    // True before any time has run, so the configuration is read within the Load call.
    EXPECT_TRUE(center->hasConfig());
    RunFor(2);
    EXPECT_EQ(loads, (std::vector<Answer>{{0, ""}}));
}

// A built-in rule file that cannot be read is treated as a missing one: an empty configuration, applied
// once, so that every rule answers "no rule" and the file is not read again at every call.
TEST_F(AdsTest, ABrokenBuiltInRuleFileCountsAsMissing) {
    // The broken files are written into a copy of the resources, which leaves the real assets
    // untouched.
    test_support::TempFolder folder("ads-rules");
    std::filesystem::copy(std::filesystem::path(TETHERORB_ASSETS_DIR) / "Resources", folder.Path() / "Resources");
    for (const char* broken : {"{\"ADInfo\": [", "[]", "\"rules\""}) {
        SCOPED_TRACE(broken);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Make runs.
        std::ofstream(folder.Path() / "Resources" / "ADRuleCfg_Android.json", std::ios::trunc) << broken;
        engine::AssetDatabase::SetRoot(folder.Path());
        test_support::LogCapture capture;
        loads.clear();
        Make("");
        center->Load(0);
        center->Play(0);
        center->Load(0);
        EXPECT_TRUE(center->hasConfig());
        EXPECT_EQ(loads, (std::vector<Answer>{{0, "no rule"}, {0, "no rule"}}));
        // Three calls follow each Make, but a single log line shows that the file was tried once.
        int missing = 0;
        for (const std::string& t : capture.Texts())
            missing += t == "[sys]InitLocalConfig NO File:ADRuleCfg_Android";
        EXPECT_EQ(missing, 1) << ::testing::PrintToString(capture.Texts());
    }
    // The asset root is shared state, so it is put back for the tests that run after this one.
    engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
}

// One load that fills leaves two texts in a fixed order, differing only in the last field.
TEST_F(AdsTest, StatisticEventsGoToTheSinkAsTheirText) {
    net().ScriptLoad(Fill(0.1));
    Make(Rules(R"({"Id": 0, "Ads": [1]})", R"({"Id": 1, "ADMgrType": 3, "ADId": "945000001"})"));
    RunFor(0.5);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"A--D--S+3+1+945000001+0", "A--D--S+3+1+945000001+1"}));
}

// The view lasts 3 s: at 2 s there is no answer yet, and at 3.5 s there is exactly one.
TEST_F(AdsTest, AnInterstitialEndsWhenItsAndroidWindowCloses) {
    Make(Rules(R"({"Id": 1, "Ads": [4]})"));
    center->Load(1);
    RunFor(1);
    net().ScriptView(View(3));
    center->Play(1);
    EXPECT_TRUE(engine::DesktopNativeAdManager::state().interstitialOpen);
    RunFor(2);
    EXPECT_TRUE(results.empty());
    RunFor(1.5);
    EXPECT_EQ(results, (std::vector<Answer>{{1, ""}}));
    EXPECT_FALSE(center->GetRule(1)->isPlaying);
}

// The network is scripted with Fill and not Fail, yet the rule must report a failure, because
// there is no ad in the list to show.
TEST_F(AdsTest, AnEmptyNativeListIsALoadFailure) {
    net().ScriptLoad(Fill(0.1, true));
    Make(Rules(R"({"Id": 1, "Ads": [4]})", R"({"Id": 4, "ADMgrType": 3, "ADId": "945000021"})"));
    center->Load(1);
    RunFor(1);
    EXPECT_EQ(loads, (std::vector<Answer>{{1, "no native ad"}}));
}

// Unlike a video, a banner answers several times for one Play: when shown, after the refresh and
// on closing. The rule stays in isPlaying until the close.
TEST_F(AdsTest, ABannerClosedOnTheAndroidSideFreesItsRule) {
    Make(Rules(R"({"Id": 2, "Ads": [5]})", R"({"Id": 5, "ADMgrType": 3, "ADId": "945000031"})"));
    center->Load(2);
    RunFor(1);
    center->Play(2);
    EXPECT_EQ(results, (std::vector<Answer>{{2, ""}})); // shown during the play call
    EXPECT_TRUE(center->GetRule(2)->isPlaying);
    RunFor(1); // the first refresh: the banner is removed, reloaded and shown again
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(engine::DesktopNativeAdManager::state().bannerShown);
    engine::DesktopNativeAdManager::CloseBanner();
    Step();
    EXPECT_EQ(results.size(), 3u);
    EXPECT_FALSE(center->GetRule(2)->isPlaying);
}

} // namespace
} // namespace ads_test
