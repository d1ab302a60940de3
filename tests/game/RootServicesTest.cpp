// The game inside the program's root: the events it sends, the ad centre and the leaderboard's country,
// from the start-up scene on, as the program runs them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "datanet/DataNetByteMap.h"
#include "engine/platform/Settings.h"
#include "engine/web/CurlWeb.h"
#include "shell/HVMain.h"
#include "support/GameHarness.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"

namespace {

using engine::PlayerPrefs;
using test_support::GameHarness;
using test_support::GameHarnessOptions;

// The statistics service's record address on a local server, keeping each record as it was sent.
class StatisticsService {
public:
    // Registers the handler before the server starts, then points the game's statistics address at
    // it. A game has to be created after this object to pick the address up.
    StatisticsService() {
        server_.http().Post("/IcWgr/Record", [this](const httplib::Request& q, httplib::Response& r) {
            std::string body = q.body;
            // The body arrives encoded byte by byte, and this table turns it back into JSON text
            // before it is parsed.
            for (char& c : body)
                c = static_cast<char>(Halvard::DataNet::kServiceRecvByteMap[static_cast<uint8_t>(c)]);
            // The handler runs on a server thread while the test reads the records on its own.
            std::lock_guard lock(mutex_);
            // With exceptions off, a body that is not JSON becomes a discarded value. WaitFor
            // skips it through is_object.
            records_.push_back(nlohmann::json::parse(body, nullptr, false));
            r.set_content("{}", "application/json");
        });
        server_.Start();
        // Any trailing slash is cut, so a path that begins with a slash can be appended without
        // doubling it.
        std::string base = server_.Url("");
        engine::Settings::Set("StatisticsServiceUrl",
                              base.substr(0, base.size() - (base.ends_with('/') ? 1 : 0)));
    }
    // Clears the setting so that later tests do not send to a server that is gone.
    ~StatisticsService() { engine::Settings::Clear(); }

    // The first record of this event that arrives while the game runs on, or null after ten seconds.
    nlohmann::json WaitFor(GameHarness& game, const std::string& event) {
        // Real time rather than a frame count, because the record travels over a real connection.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // The lock ends with this block, before the game steps, so the server can store a
                // record in the meantime.
                std::lock_guard lock(mutex_);
                for (const auto& r : records_)
                    if (r.is_object() && r.value("MainKey", "") == event) return r;
            }
            game.Step();
            // Gives the transfer some real time between frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

private:
    test_support::HttpTestServer server_;
    std::mutex mutex_;
    std::vector<nlohmann::json> records_;
};

// Options for a game inside the root. With the default void the harness keeps its own web stack;
// any other type is created by the factory set here.
template <typename Web = void> GameHarnessOptions WithRoot() {
    GameHarnessOptions options;
    options.withRoot = true;
    if constexpr (!std::is_void_v<Web>) options.web = [] { return std::make_unique<Web>(); };
    return options;
}

// A web stack that cannot start anything.
class BrokenWeb final : public engine::WebBackend {
public:
    std::string_view name() const override { return "broken"; }
    std::shared_ptr<engine::WebTransfer> Start(engine::WebRequest) override {
        // This text must reappear at the end of the error that the failed creation step logs.
        throw std::runtime_error("no network stack");
    }
    void Abort(const std::shared_ptr<engine::WebTransfer>&) override {}
    void PollFinished() override {}
    void Shutdown() override {}
};

} // namespace

TEST(RootServices, ANewGradeReachesTheMakersStatisticsServiceAsRoleLevel) {
    // Declared before the game: the address is set before the game starts, and the game is
    // destroyed before the server.
    StatisticsService service;
    GameHarness game(WithRoot<engine::CurlWeb>());
    ASSERT_NE(Halvard::Main::HVMain::Instance(), nullptr);
    const int grade = game.mgr().GetCurGrade();
    const GradeItem* row = game.mgr().tables.GetGradeItemByGrade(grade);
    ASSERT_NE(row, nullptr);
    // One point above the need of the current grade, enough for exactly one new grade.
    game.mgr().AddEXP(row->nextNeedExp + 1);
    for (int i = 0; i < 300 && game.mgr().isUpExp; ++i)
        game.Step();
    ASSERT_EQ(game.mgr().GetCurGrade(), grade + 1);
    nlohmann::json record = service.WaitFor(game, "RoleLevel");
    ASSERT_TRUE(record.is_object()) << "no RoleLevel record arrived";
    // The level is sent as text, not as a number: grade 1 arrives as "1".
    EXPECT_EQ(record["Dic"], (nlohmann::json{{"level", std::to_string(grade + 1)}}));
}

TEST(RootServices, TheCreationStepMakesTheAdCentreAndGivesTheLeaderboardTheCountries) {
    GameHarness game(WithRoot());
    auto* root = Halvard::Main::HVMain::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->ADCenter(), nullptr);
    ASSERT_TRUE(game.mgr().tables.countries);
    // The id is taken from the loaded table, so the test holds when the shipped countries change.
    const int32_t shipped = game.mgr().tables.countries->items.front().ID;
    EXPECT_TRUE(root->RankConnect().KnownCountry(shipped));
    EXPECT_FALSE(root->RankConnect().KnownCountry(100000));
}

TEST(RootServices, AFailedCreationStepIsReportedOnceAndTheSceneIsStillMade) {
    // Opened before the harness, because the error is logged while the game is being created.
    test_support::LogCapture log;
    GameHarness game(WithRoot<BrokenWeb>());
    auto* root = Halvard::Main::HVMain::Instance();
    ASSERT_NE(root, nullptr);
    // The failure leaves the ad centre null, and the exception does not leave the creation step.
    EXPECT_EQ(root->ADCenter(), nullptr);
    const auto errors = log.Errors();
    EXPECT_EQ(
        std::count(errors.begin(), errors.end(), "the game's ad centre could not be made: no network stack"),
        1);
    // The rest of the creation ran: the leaderboard has the countries and a run plays.
    EXPECT_TRUE(root->RankConnect().KnownCountry(game.mgr().tables.countries->items.front().ID));
    game.Arm();
    game.Press();
    game.Step(30);
    EXPECT_FALSE(game.ball().isDie);
    EXPECT_GT(game.ball().transform().position().x, 1.5f);
}
