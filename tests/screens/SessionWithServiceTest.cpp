// A whole session of the bot through the screens, with the game's real HTTP client against the maker's
// service on 127.0.0.1: Play, a run, the death and results screens, "again"; the service's board then
// holds the run's best, the start screen shows the leaders' flags from its answer, and the run's
// analytics events arrive in the order the screens sent them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "HttpServer.h"
#include "OpenStorage.h"
#include "ServiceHandler.h"
#include "ScreensFixture.h"
#include "engine/platform/Settings.h"
#include "engine/web/CurlWeb.h"
#include "game/AutoPlayer.h"
#include "game/RunLoop.h"
#include "screens/ScreenBot.h"
#include "support/TempFolder.h"

using namespace test_support;
namespace svc = tetherorb::services;

namespace {

class Service {
public:
    Service() : storage_(svc::OpenStorage((folder_.Path() / "service.db").string())) {
        handler_ = std::make_unique<svc::ServiceHandler>(*storage_, svc::HandlerOptions{}, [](const std::string&) {});
        svc::ServerOptions options;
        options.port = 0;
        server_ = std::make_unique<svc::HttpServer>(*handler_, options);
        server_->Start();
        engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:" + std::to_string(server_->port()));
    }
    ~Service() {
        server_->Stop();
        engine::Settings::Clear();
    }
    svc::Storage& storage() { return *storage_; }

private:
    TempFolder folder_{"service"};
    std::unique_ptr<svc::Storage> storage_;
    std::unique_ptr<svc::ServiceHandler> handler_;
    std::unique_ptr<svc::HttpServer> server_;
};

// Steps the game until `done`, letting the HTTP worker answer; false after 20 s of waiting.
bool RunUntil(GameHarness& game, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        game.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace

TEST(Session, TheBotPlaysThroughTheScreensAndTheServiceHoldsTheBestTheLeadersAndTheEventsInOrder) {
    Service service;
    service.storage().SubmitScore("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 900000);
    service.storage().SetCountry("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 5);
    service.storage().SubmitScore("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 800000);
    service.storage().SetCountry("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 9);

    std::vector<RunSummary> runs;
    GameHarnessOptions options;
    options.assets = true;
    options.web = [] { return std::make_unique<engine::CurlWeb>(); };
    options.gameSceneLoaded = [&runs](GameHarness&) {
        auto& loop = engine::GameObject::Create("RunLoop").AddComponent<RunLoop>();
        loop.screensTakeTheSteps = true;
        loop.runEnded.Add([&runs](const RunSummary& s) { runs.push_back(s); });
        engine::GameObject::Create("AutoPlayer").AddComponent<AutoPlayer>();
        engine::GameObject::Create("ScreenBot").AddComponent<ScreenBot>();
    };
    ScreensSession s(options);
    OrbitraGameMgr& mgr = s.game.mgr();
    for (int frame = 0; frame < 60000 && runs.empty(); ++frame)
        s.game.Step();
    ASSERT_EQ(runs.size(), 1u) << "the bot finished no run";
    EXPECT_TRUE(mgr.uiBeginView->activeSelf()) << "back on the start screen";

    // The run's score was a new best: the board holds it.
    const int64_t cents = std::llround(static_cast<double>(runs[0].score) * 100.0);
    auto best = [&] {
        auto board = service.storage().Board("", 10);
        return std::any_of(board.top.begin(), board.top.end(),
                           [&](const svc::RankRow& r) { return r.player.bestCents == cents; });
    };
    ASSERT_TRUE(RunUntil(s.game, best)) << "score " << runs[0].score;

    // The start screen asked for the board when it opened again: three leaders, best first.
    UIBeginOBView& view = BeginScreen();
    mgr.ChangeView(3);
    mgr.ChangeView(0);
    ASSERT_TRUE(RunUntil(s.game, [&] { return view.FirsThree[2]->gameObject().activeSelf(); }));
    EXPECT_EQ(view.FirsThree[0]->sprite(), mgr.flags[5]);
    EXPECT_EQ(view.FirsThree[1]->sprite(), mgr.flags[9]);
    EXPECT_EQ(view.FirsThree[2]->sprite(), mgr.flags[static_cast<size_t>(mgr.StoredCountry())]);

    // The events of the run, in the order they were sent.
    std::vector<std::string> keys;
    const std::vector<std::string> expected = {"Play", "GameOver", "Grade" + std::to_string(UIRestGame::ScoreBand(runs[0].score))};
    ASSERT_TRUE(RunUntil(s.game, [&] {
        keys.clear();
        for (const auto& r : service.storage().AnalyticsSince(0, 0, 1000))
            keys.push_back(r.mainKey);
        return std::all_of(expected.begin(), expected.end(), [&](const std::string& e) {
            return std::find(keys.begin(), keys.end(), e) != keys.end();
        });
    })) << ::testing::PrintToString(keys);
    auto at = [&](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    EXPECT_LT(at("Play"), at("GameOver"));
    EXPECT_LT(at("GameOver"), at(expected[2]));
    const bool again = std::find(keys.begin(), keys.end(), "again") != keys.end();
    const bool tripled = std::find(keys.begin(), keys.end(), "ad_reward") != keys.end();
    EXPECT_TRUE(again || tripled) << ::testing::PrintToString(keys);
    if (again) {
        EXPECT_LT(at(expected[2]), at("again"));
    }
}
