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
#include "ScreensFixture.h"
#include "ServiceHandler.h"
#include "analytics/ICMgr.h"
#include "analytics/IcWgrMgr.h"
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
        handler_ = std::make_unique<svc::ServiceHandler>(*storage_, svc::HandlerOptions{},
                                                         [](const std::string&) {});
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

// The maker's statistics back end of the running analytics manager, or null.
const IC::IcWgr::IcWgrMgr* Statistics() {
    auto* ic = InformationCollection::ICMgr::Instance();
    if (!ic) return nullptr;
    for (const auto& backEnd : ic->ICBases())
        if (auto* wgr = dynamic_cast<const IC::IcWgr::IcWgrMgr*>(backEnd.get())) return wgr;
    return nullptr;
}

// One frame, then the wait until the records it sent have reached the service: the sender posts up to 64
// records at once, so only records of different frames arrive in the order they were sent.
void PacedStep(GameHarness& game) {
    game.Step();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const IC::IcWgr::IcWgrMgr* wgr = Statistics();
         wgr && (wgr->message().inFlight() || wgr->message().waiting()) &&
         std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        game.Step();
    }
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
        // It looks at the start screen longer than the session's first half second, in which the test types.
        engine::GameObject::Create("ScreenBot").AddComponent<ScreenBot>().thinkTime = 1.0f;
    };
    ScreensSession s(options);
    OrbitraGameMgr& mgr = s.game.mgr();
    // A nickname typed before Play goes to the service when the run's first touch closes the screen.
    ASSERT_FALSE(mgr.setOver);
    BeginScreen().changeName->SetText("Orbit");
    for (int frame = 0; frame < 60000 && runs.empty(); ++frame)
        PacedStep(s.game);
    ASSERT_EQ(runs.size(), 1u) << "the bot finished no run";
    EXPECT_TRUE(mgr.uiBeginView->activeSelf()) << "back on the start screen";

    // The run's score was a new best: the board holds it, under the nickname.
    const int64_t cents = std::llround(static_cast<double>(runs[0].score) * 100.0);
    auto best = [&] {
        auto board = service.storage().Board("", 10);
        return std::any_of(board.top.begin(), board.top.end(), [&](const svc::RankRow& r) {
            return r.player.bestCents == cents && r.player.nickName == "Orbit";
        });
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

    // The events of the run: Play, then (in one frame, as the death screen goes on to the results or its
    // ring runs out) the report and its score band, then later the results' way out.
    const std::string band = "Grade" + std::to_string(UIRestGame::ScoreBand(runs[0].score));
    std::vector<std::string> keys;
    auto arrived = [&](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    ASSERT_TRUE(RunUntil(s.game, [&] {
        keys.clear();
        for (const auto& r : service.storage().AnalyticsSince(0, 0, 1000))
            keys.push_back(r.mainKey);
        return arrived("Play") && arrived("GameOver") && arrived(band) &&
               (arrived("ad_death") || arrived("ad_reward"));
    })) << ::testing::PrintToString(keys);
    auto first = [&](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    auto last = [&](const std::string& key) {
        return keys.rend() - std::find(keys.rbegin(), keys.rend(), key) - 1;
    };
    EXPECT_LT(first("Play"), first("GameOver"));
    EXPECT_LT(first("Play"), first(band));
    if (arrived("ad_death")) {
        // "again" on the results screen, with the video that follows it.
        EXPECT_LT(first("GameOver"), last("again")) << ::testing::PrintToString(keys);
        EXPECT_LT(first(band), last("ad_death")) << ::testing::PrintToString(keys);
    } else {
        EXPECT_LT(first("GameOver"), first("double")) << ::testing::PrintToString(keys);
        EXPECT_LT(first("double"), first("ad_reward")) << ::testing::PrintToString(keys);
    }
}
