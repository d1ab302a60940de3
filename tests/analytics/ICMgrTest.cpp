/*
 * Checks how the analytics manager turns configuration resources into back ends and passes events
 * on to them. Each test writes configurations, starts an engine, registers recording back ends and
 * only then calls ICMgr::Creat, since that call makes the back ends. The list seen_ then shows who
 * was reached and in what order. Some back ends throw, call back into the manager or fail to
 * start, to show that the others go on working.
 */
#include "AnalyticsFixture.h"
#include "support/LogCapture.h"

using namespace analytics_test;

namespace {

TEST_F(AnalyticsFixture, EachTargetReachesTheBackEndsItNamesForEverySetOfEnabledConfigurations) {
    struct Enabled {
        bool td, wgr;
    };
    // Target value -> which back ends it reaches when both are live.
    struct Row {
        // Targets act as bit sets: 1 reaches WGR, 8 reaches TD, and 2 and 4 reach neither. So 3 (1
        // + 2) reaches WGR alone, 9 (1 + 8) both and 6 (2 + 4) none. 0 has no bits and yet reaches
        // both.
        int target;
        bool td, wgr;
    } rows[] = {{0, true, true},  {1, false, true}, {2, false, false}, {4, false, false}, {6, false, false},
                {8, true, false}, {9, true, true},  {3, false, true},  {15, true, true}};
    for (Enabled enabled :
         {Enabled{false, false}, Enabled{true, false}, Enabled{false, true}, Enabled{true, true}}) {
        WriteConfigs(enabled.td, enabled.wgr);
        // Creat returns the existing manager if there is one, so each combination needs a fresh
        // engine; ending the old one also ends its manager.
        StartEngine();
        RecordInsteadOfSending();
        ICMgr* mgr = ICMgr::Creat();
        EXPECT_EQ(ICMgr::Creat(), mgr);
        EXPECT_EQ(mgr->ICBases().size(), size_t(enabled.td) + size_t(enabled.wgr));
        for (const Row& row : rows) {
            // Holds the lines of the row before and, on the first row, the "closed" lines of the
            // previous combination's back ends.
            seen_.clear();
            mgr->SendEvent("e", static_cast<IcSdkEnum>(row.target));
            std::vector<std::string> expected;
            // The configurations are found in file-name order: IcWgrConfig before TalkingDataConfig.
            if (row.wgr && enabled.wgr) expected.push_back("WGR:e");
            if (row.td && enabled.td) expected.push_back("TD:e");
            EXPECT_EQ(seen_, expected)
                << "target " << row.target << " td " << enabled.td << " wgr " << enabled.wgr;
        }
    }
}

TEST_F(AnalyticsFixture, EachCallKeepsItsOwnFieldsAndPauseAndQuitReachEveryBackEnd) {
    WriteConfigs(true, true);
    StartEngine();
    RecordInsteadOfSending();
    ICMgr* mgr = ICMgr::Creat();
    mgr->SendEvent("RoleLevel", "3", IcSdkEnum::WGR);
    mgr->SendEvent("GameOver", {{"coin", "12"}, {"duration", "40"}}, IcSdkEnum::All);
    mgr->BuyEvent("gold", 0.99f, IcSdkEnum::All, CurrencyEnum::USD); // no back end records purchases
    engine_->SetApplicationPaused(true);
    engine_->SetApplicationPaused(false);
    // Ending the engine closes the manager and with it both back ends. The list belongs to the
    // fixture, so it can still be read afterwards.
    engine_.reset();
    EXPECT_EQ(seen_, (std::vector<std::string>{"WGR:RoleLevel:3", "WGR:GameOver:coin=12:duration=40",
                                               "TD:GameOver:coin=12:duration=40", "WGR:paused", "TD:paused",
                                               "WGR:resumed", "TD:resumed", "WGR:closed", "TD:closed"}));
    EXPECT_EQ(ICMgr::Instance(), nullptr);
}

// A back end that misbehaves from inside its own call: it throws, or sends again and closes the manager.
class UnrulyBackEnd : public RecordingBackEnd {
public:
    using RecordingBackEnd::RecordingBackEnd;
    // Records the call before misbehaving, so the list shows it arrived. "nested" matches neither
    // branch, which ends the recursion after one level.
    void SendEvent(const std::string& key) override {
        RecordingBackEnd::SendEvent(key);
        if (key == "throw") throw std::runtime_error("vendor fault");
        if (key == "again") {
            ICMgr::Instance()->SendEvent("nested", IcSdkEnum::All);
            ICMgr::Instance()->Close();
        }
    }
};

TEST_F(AnalyticsFixture, ABackEndThatThrowsOrCallsBackNeverBreaksTheCallerOrTheOthers) {
    WriteConfigs(true, true);
    StartEngine();
    RecordInsteadOfSending();
    // Must follow RecordInsteadOfSending, whose WGR entry it replaces; TD stays a plain recorder.
    ICMgrRegistry::Register("IC.IcWgr.IcWgrMgr",
                            [this] { return std::make_unique<UnrulyBackEnd>("WGR", IcSdkEnum::WGR, seen_); });
    test_support::LogCapture log;
    ICMgr* mgr = ICMgr::Creat();
    EXPECT_NO_THROW(mgr->SendEvent("throw", IcSdkEnum::All));
    EXPECT_EQ(seen_, (std::vector<std::string>{"WGR:throw", "TD:throw"}));
    EXPECT_TRUE(log.HasPart("IC.IcWgr.IcWgrMgr.SendEvent failed: vendor fault"));
    seen_.clear();
    mgr->SendEvent("again", IcSdkEnum::All);
    // WGR is called first, and from inside that call sends "nested" to both and closes both. The
    // outer send then carries on to TD, so the back ends must stay alive until it returns, even
    // after a close.
    EXPECT_EQ(seen_, (std::vector<std::string>{"WGR:again", "WGR:nested", "TD:nested", "WGR:closed",
                                               "TD:closed", "TD:again"}));
}

// A back end whose start throws: it is left out, and it never hears of an event.
class FailingStart : public RecordingBackEnd {
public:
    // Takes the fixture by reference and uses its public accessor, because this class does not
    // derive from it.
    explicit FailingStart(AnalyticsFixture& f) : RecordingBackEnd("WGR", IcSdkEnum::WGR, f.seen()) {}
    bool Init(const ICConfigBase&) override { throw std::runtime_error("vendor fault"); }
};

TEST_F(AnalyticsFixture, ConfigurationsThatMakeNoBackEndSaySoAndTheRestStillWork) {
    struct Case {
        const char* what;
        std::function<void(AnalyticsFixture&)> arrange;
        const char* logged; // "" when nothing is logged
        // Expected twice over: as the number of back ends the manager holds and as the number of
        // lines one event leaves.
        size_t backEnds;
    } cases[] = {
        {"a back end missing from the registry",
         [](AnalyticsFixture&) { ICMgrRegistry::Unregister("IC.IcWgr.IcWgrMgr"); },
         "names the back end IC.IcWgr.IcWgrMgr, which this program does not have", 1},
        {"a disabled configuration", [](AnalyticsFixture& f) { f.WriteConfigs(true, false); }, "", 1},
        {"a back end whose start throws",
         [](AnalyticsFixture& f) {
             ICMgrRegistry::Register("IC.IcWgr.IcWgrMgr", [&f] { return std::make_unique<FailingStart>(f); });
         },
         "ICMgr: IC.IcWgr.IcWgrMgr failed to start: vendor fault", 1},
        {"a second configuration of one class",
         [](AnalyticsFixture& f) {
             // Comes after IcWgrConfig.json in file-name order, so the first configuration keeps
             // its back end and this one is only reported: one WGR and one TD make 2.
             f.WriteResource("IcWgrConfig2.json",
                             R"({"$type":"IcWgrConfig","isEnabled":true,"TypeID":9,"Url":"http://x.test/"})");
         },
         "IcWgrConfig2.json enables a second IC.IcWgr.IcWgrMgr", 2},
        {"a field of the wrong kind",
         [](AnalyticsFixture& f) {
             // Overwrites the good file of the same name with a TypeID that is a string, which is
             // refused rather than converted.
             f.WriteResource("IcWgrConfig.json",
                             R"({"$type":"IcWgrConfig","isEnabled":true,"TypeID":"8","Url":""})");
         },
         "IcWgrConfig.json (IcWgrConfig) is unusable: TypeID is missing or not a 32-bit integer", 1},
        {"a setting that is not set", [](AnalyticsFixture&) { engine::Settings::Clear(); },
         "Url names the setting StatisticsServiceUrl, which is not set", 1},
        {"resources that are no configuration",
         [](AnalyticsFixture& f) {
             // One file without a "$type", one that is not valid JSON and one of an unrelated
             // type: all three are passed over without a log line.
             f.WriteResource("Settings.json", R"({"StatisticsServiceUrl":"http://127.0.0.1:1"})");
             f.WriteResource("Broken.json", "{");
             f.WriteResource("Other.json", R"({"$type":"UnionConfig","isEnabled":true})");
         },
         "", 2},
    };
    for (const Case& c : cases) {
        WriteConfigs(true, true);
        // WriteConfigs rewrites its own two files, but this extra one would stay behind from an
        // earlier case. Removing a file that is not there does no harm.
        std::filesystem::remove(folder_.Path() / "Resources" / "IcWgrConfig2.json");
        // Needed again each time because one case clears the settings.
        engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:1");
        StartEngine();
        RecordInsteadOfSending();
        c.arrange(*this);
        // Starts after the arranging, so that only what is logged from Creat on counts.
        test_support::LogCapture log;
        ICMgr* mgr = ICMgr::Creat();
        EXPECT_EQ(mgr->ICBases().size(), c.backEnds) << c.what;
        if (*c.logged)
            EXPECT_TRUE(log.HasPart(c.logged)) << c.what;
        else
            EXPECT_TRUE(log.Texts().empty()) << c.what << ": " << log.Texts().front();
        // Starting this case's engine closed the previous case's back ends, which left "closed"
        // lines here.
        seen_.clear();
        mgr->SendEvent("Play", IcSdkEnum::All);
        EXPECT_EQ(seen_.size(), c.backEnds) << c.what;
    }
}

} // namespace
