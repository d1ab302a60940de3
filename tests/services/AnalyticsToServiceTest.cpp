// Analytics end to end: the root's ICMgr with both real back ends, from the shipped configuration assets,
// to the TalkingData file in the data folder and to the service on 127.0.0.1.
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <thread>

#include "HttpServer.h"
#include "ServiceHandler.h"
#include "ServiceTestSupport.h"
#include "base/CommonTool.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "engine/web/CurlWeb.h"
#include "logging/XDebug.h"
#include "sdk/talkingdata/TalkingDataGA.h"
#include "shell/HVMain.h"
#include "shell/StartupScene.h"
#include "support/LogCapture.h"

using namespace tetherorb::services;
using namespace services_test;
using Halvard::Main::HVMain;
using InformationCollection::IcSdkEnum;
using json = nlohmann::json;

namespace {

// Runs one scripted session through the game's root and compares what each back end kept: rows in
// the service's storage, lines in the day file. The flags on each event decide which of the two
// should have it.
TEST(AnalyticsToService, AScriptedSessionArrivesInTheFileAndTheServiceExactlyAsSentInOrder) {
    TestStorage storage(Backend::Sqlite);
    SERVICES_REQUIRE_STORAGE(storage);
    ServiceHandler handler(*storage.get(), HandlerOptions{}, [](const std::string&) {});
    // Port 0 lets the system pick a free port, so the address can be built only after Start.
    HttpServer server(handler, ServerOptions{.port = 0});
    server.Start();
    test_support::TempFolder data{"analytics-e2e"};

    engine::Settings::Clear();
    // The settings must be in place before the engine's first frame, because the root starts up
    // there and sends its login event unasked.
    engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:" + std::to_string(server.port()));
    engine::Settings::Set("TalkingDataAppKey", "test-key");
    engine::Settings::Set("TalkingDataChannel", "test-channel");
    engine::Settings::Set("PackageIdentifier", "com.example.test");
    engine::Application::SetPersistentDataPath(data.Path());
    engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
    test_support::LogCapture log;
    {
        // The engine lives only inside this block. The file is read after it is gone, when the
        // closing end line is expected to be there.
        engine::EngineBackends backends;
        backends.web = std::make_unique<engine::CurlWeb>();
        engine::Engine engine(engine::EngineOptions{}, std::move(backends));
        Halvard::Core::RegisterStartupScene();
        // An empty scene under the game's name gives the startup scene something to switch to
        // without loading the game itself.
        engine::SceneManager::RegisterScene("Tetherorb/GameMain", [](engine::Scene&) {});
        engine::SceneManager::LoadScene(std::string(Halvard::Core::kStartupScene));
        engine.RunFrame();
        ASSERT_NE(HVMain::Instance(), nullptr);
        auto& icmgr = HVMain::Instance()->ICMgr();
        EXPECT_EQ(&HVMain::Instance()->ICMgr(), &icmgr);
        ASSERT_EQ(icmgr.ICBases().size(), 2u);
        // The manager survives the switch into the game scene.
        engine.Run(60);
        ASSERT_EQ(&HVMain::Instance()->ICMgr(), &icmgr);

        // Runs frames until storage holds at least count rows, or gives up after ten seconds.
        // Surplus rows pass here; the exact total is checked once the session is over.
        auto arrived = [&](int64_t count) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (storage.get()->CountRows("analytics") < count) {
                if (std::chrono::steady_clock::now() > deadline) return false;
                engine.RunFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        };
        // The first row is the root's own GameLogin, so the counts below run one ahead of the
        // events sent here.
        ASSERT_TRUE(arrived(1)) << "GameLogin";
        // A session: play, die, look at the results. Each record is let arrive before the next is sent,
        // since concurrent POSTs may overtake one another.
        icmgr.SendEvent("Play", IcSdkEnum::All);
        ASSERT_TRUE(arrived(2));
        // The form with a single value is stored as a pair under the event's name, here RoleLevel
        // with 3.
        icmgr.SendEvent("RoleLevel", "3", IcSdkEnum::WGR);
        ASSERT_TRUE(arrived(3));
        icmgr.SendEvent(
            "GameOver",
            {{"duration", "41"}, {"energy", "7"}, {"sprint", "2"}, {"coin", "120"}, {"maxscore", "130"}},
            IcSdkEnum::WGR);
        ASSERT_TRUE(arrived(4));
        // Neither of the two back ends is addressed, so Skill must appear in no list below. If it
        // reached the service, it would break the expected names.
        icmgr.SendEvent("Skill", IcSdkEnum::AppsFlyer | IcSdkEnum::FacebookAnalytics);
        icmgr.SendEvent("double", IcSdkEnum::All);
        ASSERT_TRUE(arrived(5));
        // Goes to the file alone, so there is no row to wait for; the service must still hold
        // five.
        icmgr.SendEvent("again", IcSdkEnum::TalkingData);
        engine.Run(5);
    }

    std::vector<AnalyticsRecord> records = storage.get()->AnalyticsSince(0, 0, 100);
    ASSERT_EQ(records.size(), 5u);
    std::vector<json> bodies;
    for (const auto& r : records)
        bodies.push_back(json::parse(r.json));
    const std::string machine = NXBasic::Common::CommonTool::GetMachineID();
    ASSERT_EQ(machine.size(), 32u);
    std::vector<std::string> names;
    for (const json& b : bodies) {
        // Collected in storage order, which matches the sending order because each arrival was
        // awaited.
        names.push_back(b["MainKey"]);
        EXPECT_EQ(b["Machine"], machine);
        EXPECT_EQ(b["TypeID"], 8);
        EXPECT_EQ(b["SubKey"], "");
        EXPECT_EQ(b["PackageName"], "com.example.test");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"GameLogin", "Play", "RoleLevel", "GameOver", "double"}));
    // GameLogin brings three entries of its own, of which only one is checked by name.
    EXPECT_EQ(bodies[0]["Dic"].size(), 3u);
    EXPECT_TRUE(bodies[0]["Dic"].contains("SystemBuild"));
    EXPECT_TRUE(bodies[1]["Dic"].empty());
    EXPECT_EQ(bodies[2]["Dic"], (json{{"RoleLevel", "3"}})) << "the pair goes under the event's own name";
    EXPECT_EQ(
        bodies[3]["Dic"],
        (json{{"duration", "41"}, {"energy", "7"}, {"sprint", "2"}, {"coin", "120"}, {"maxscore", "130"}}));

    std::vector<json> lines;
    // The clock is not replaced here, so the file is looked up under the current day.
    std::ifstream file(talkingdata::TalkingDataGA::DayFile(data.Path(), std::chrono::system_clock::now()));
    for (std::string line; std::getline(file, line);)
        lines.push_back(json::parse(line));
    std::vector<std::string> events;
    for (const json& l : lines)
        events.push_back(l["kind"] == "event" ? l["event"].get<std::string>()
                                              : "<" + l["kind"].get<std::string>() + ">");
    // Play and double were sent to all and show up in both places. RoleLevel and GameOver went to
    // the service alone and are absent here, while again is found only here.
    EXPECT_EQ(events, (std::vector<std::string>{"<start>", "<account>", "<accountType>", "Play", "double",
                                                "again", "<end>"}));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["appKey"], "test-key");
    EXPECT_EQ(lines[0]["channel"], "test-channel");
    EXPECT_EQ(lines[1]["account"], talkingdata::TalkingDataGA::GetDeviceId());
    EXPECT_EQ(lines[2]["type"], "ANONYMOUS");
    EXPECT_TRUE(lines[3]["params"].empty());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    // The server stops before the handler and storage it works on are destroyed; the resets keep
    // this test's settings out of later ones.
    server.Stop();
    engine::Settings::Clear();
    engine::Application::SetPersistentDataPath({});
    NXBasic::Common::XDebug::Reset();
}

} // namespace
