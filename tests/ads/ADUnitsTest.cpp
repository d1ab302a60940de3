/*
 * Tests the pieces the ad centre works with: the time-out of a unit's load, the list of delayed
 * actions, the creation of managers and units by class name, and the helper that plays a chain of
 * rules. Some tests go through Make, Load and Play on the centre, others call a piece directly.
 * Order matters in both: outcomes are scripted before the units that take them are made, and the
 * class registry and the asset root are static, so a change to them reaches beyond the object
 * under test.
 */
#include <algorithm>
#include <fstream>

#include "AdsFixture.h"
#include "ads/ADMgr_Union.h"
#include "ads/ADPlayHelper.h"
#include "ads/ADRule.h"
#include "ads/DalayDo.h"
#include "engine/core/Time.h"
#include "support/TempFolder.h"

namespace ads_test {
namespace {

using NXBasic::AD::ADBase;
using NXBasic::AD::ADMgr;
using NXBasic::AD::ADMgrType;
using NXBasic::AD::ADType;

TEST_F(AdsTest, ALoadWithoutAnAnswerIsGivenUpAfterSixHundredSecondsAsATimeOut) {
    // An answer due after a million seconds stands for a network that stays silent.
    net().ScriptLoad(Fill(1e6));
    Make(Rules(R"({"Id": 0, "Ads": [1]})", R"({"Id": 1, "ADMgrType": 3, "ADId": "945000001"})"));
    center->Load(0);
    // 59 steps of 10 seconds make 590, still inside the limit; the 20 that follow reach 610 and
    // pass it.
    for (int i = 0; i < 59; ++i)
        Step(10);
    EXPECT_TRUE(loads.empty());
    RunFor(20);
    EXPECT_EQ(loads, (std::vector<Answer>{{0, ADBase::kLoadTimeOut}}));
    // `loaded` means that the load is over, not that an ad is ready: it is true after the time-out
    // too.
    EXPECT_TRUE(center->GetRule(0)->loaded);
}

TEST_F(AdsTest, DelayedActionsFireOnTheirFrameOrTimeAndMayChangeTheListFromInside) {
    NXBasic::AD::DalayDo later;
    std::vector<std::string> ran;
    later.DoFrame(0, [&] { ran.push_back("frame0"); });
    // Due on the second update. The action it adds from inside waits for the third, although it
    // asks for a single frame.
    later.DoFrame(2, [&] {
        ran.push_back("frame2");
        later.DoFrame(1, [&] { ran.push_back("added"); }); // waits for the next update
    });
    later.DoSecond(0.5f, [&] { ran.push_back("second"); });
    later.OnUpdata();
    EXPECT_EQ(ran, (std::vector<std::string>{"frame0"}));
    later.OnUpdata();
    EXPECT_EQ(ran, (std::vector<std::string>{"frame0", "frame2"}));
    // 0.6 passes the 0.5 seconds asked for, so both remaining actions are due on this update. They
    // run in the order in which they were added.
    engine_.clock().Advance(0.6);
    later.OnUpdata();
    EXPECT_EQ(ran, (std::vector<std::string>{"frame0", "frame2", "second", "added"}));
    EXPECT_EQ(later.Count(), 0u);

    // The first action empties the list while the update is going through it, so the second, due
    // on the same update, must not run.
    later.DoFrame(1, [&] { later.Clear(); });
    later.DoFrame(1, [&] { ran.push_back("cleared"); });
    later.OnUpdata();
    EXPECT_EQ(later.Count(), 0u);
    EXPECT_EQ(ran.size(), 4u); // the cleared action never ran
}

TEST_F(AdsTest, ClassesAreFoundByNameAndAnIdListedUnderTwoKindsTakesTheLaterKind) {
    test_support::TempFolder folder("ads");
    std::filesystem::create_directories(folder.Path() / "Resources");
    std::ofstream(folder.Path() / "Resources/UnionConfig_Android.json") << R"({"AppId": "1",
        "RewardedVideoInfo": [{"adUnitId": "both"}, {"adUnitId": "r"}], "BannerInfo": [{"adUnitId": "both"}]})";
    // The root is static, so the test puts the normal assets folder back at its end; otherwise
    // later tests would read this temporary one.
    engine::AssetDatabase::SetRoot(folder.Path());

    auto mgr = ADMgr::Creat(ADMgrType::Union);
    ASSERT_TRUE(mgr);
    EXPECT_TRUE(dynamic_cast<NXBasic::AD::ADMgr_Union*>(mgr.get()));
    // "both" is listed as a rewarded video and as a banner, and the banner wins.
    EXPECT_EQ(mgr->GetADType("both"), ADType::Banner);
    EXPECT_EQ(mgr->GetADType("r"), ADType::RewardedVideo);
    EXPECT_EQ(mgr->GetADType("absent"), ADType::None);
    EXPECT_FALSE(ADMgr::Creat(ADMgrType::ADMOB));           // no class of that name
    EXPECT_FALSE(ADMgr::Creat(static_cast<ADMgrType>(42))); // no name at all

    ASSERT_TRUE(ADMgr::UnregisterClass("NXBasic.AD.ADBanner_Union"));
    EXPECT_FALSE(mgr->CreatAD(ADType::Banner, "both"));
    EXPECT_FALSE(mgr->CreatAD(ADType::Banner, "both"));
    EXPECT_TRUE(mgr->CreatAD(ADType::RewardedVideo, ""));
    EXPECT_TRUE(mgr->CreatAD(ADType::RewardedVideo, ""));  // the second free entry
    EXPECT_FALSE(mgr->CreatAD(ADType::RewardedVideo, "")); // none left
    // Five calls made two lookups: the banner class that was not found is remembered just like the
    // rewarded class that was.
    EXPECT_EQ(mgr->unitClassLookups(), 2);                 // each kind looked up once

    // A class registered under the manager's name replaces the built-in one.
    struct Marked : NXBasic::AD::ADMgr_Union {};
    ADMgr::RegisterClass("NXBasic.AD.ADMgr_Union",
                         ADMgr::ManagerFactory([] { return std::make_shared<Marked>(); }));
    EXPECT_TRUE(dynamic_cast<Marked*>(ADMgr::Creat(ADMgrType::Union).get()));
    // This removes the replacement and does not bring the built-in class back, so the next
    // creation gives null.
    ASSERT_TRUE(ADMgr::UnregisterClass("NXBasic.AD.ADMgr_Union"));
    EXPECT_FALSE(ADMgr::Creat(ADMgrType::Union));
    mgr->Clear();
    engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
}

TEST_F(AdsTest, ALoadAskedForWhileTheUnitsVideoIsOnScreenWaitsForItsEnd) {
    Make(Rules(R"({"Id": 0, "Ads": [1]}, {"Id": 1, "Ads": [1]})"));
    center->Load(0);
    RunFor(1);
    center->Play(0);
    center->Load(1); // the same unit: loading now would drop the video being watched
    // Lets the video finish. Rule 0 still gets its full result, and the load held back for rule 1
    // is then carried out and answered.
    RunFor(16);
    EXPECT_EQ(results, (std::vector<Answer>{{0, ""}}));
    EXPECT_EQ(loads.back(), (Answer{1, ""}));
}

// Puts a play helper on top of the centre and writes what it reports into one list, with a prefix
// that tells loads from plays.
class PlayHelperTest : public AdsTest {
protected:
    // Rule A (0) is a rewarded video, rule B (1) the interstitial.
    void MakeHelper() {
        Make(Rules(R"({"Id": 0, "Ads": [1]}, {"Id": 1, "Ads": [4]})"));
        helper = std::make_unique<NXBasic::AD::ADPlayHelper>(*center, std::vector<int>{0, 1});
        helper->OnLoad = [this](const std::string& e) { heard.push_back("load:" + e); };
        helper->OnPlay = [this](const std::string& e) { heard.push_back("play:" + e); };
    }
    std::unique_ptr<NXBasic::AD::ADPlayHelper> helper;
    std::vector<std::string> heard;
};

TEST_F(PlayHelperTest, TheMainRuleThenTheNextAllowedRuleAndOneAnswerPerChain) {
    struct Case {
        bool allowB;
        std::vector<std::string> expected;
        long interstitialShown;
    } cases[] = {{true, {"load:", "play:"}, 1}, {false, {"load:", "play:"}, 0}};
    for (const auto& c : cases) {
        heard.clear();
        MakeHelper();
        // Captures the loop's case by reference, which holds because the helper is dropped before
        // the round ends.
        helper->OnCheck = [&](int index) { return index == 1 && c.allowB; };
        helper->Load();
        RunFor(1);
        // Clears the events of the loading, so the count below covers this chain's plays alone.
        sink.events.clear();
        helper->Play();
        // Time enough for the video and, when rule B is allowed, the interstitial after it. The
        // second ad shows up in the events but adds no further play answer.
        RunFor(40);
        EXPECT_EQ(heard, c.expected) << c.allowB;
        EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "A--D--S+3+3+945000021+2"),
                  c.interstitialShown)
            << c.allowB;
        // The helper was given the centre by reference, so it goes before the next round sets up
        // the rules again.
        helper.reset();
    }
}

TEST_F(PlayHelperTest, AFailedMainRuleEndsTheChainAndIsHeardEvenAfterALoadError) {
    net().ScriptLoad(Fail("no fill", 0.1)); // the rewarded unit's first load, made with the rule file
    MakeHelper();
    helper->Load();
    RunFor(1);
    ASSERT_EQ(heard, (std::vector<std::string>{"load:no fill"}));
    helper->Play(); // nothing loaded: the rule answers at once, and the helper still hears it
    EXPECT_EQ(heard, (std::vector<std::string>{"load:no fill",
                                               std::string("play:") + NXBasic::AD::ADRule::kNoLoad}));
    // Leaves time for a late answer or a move on to the next rule; the count stays at two, so the
    // chain has ended.
    RunFor(20);
    EXPECT_EQ(heard.size(), 2u);
}

} // namespace
} // namespace ads_test
