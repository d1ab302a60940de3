// The whole road: the game's root and leaderboard client, over the engine's HTTP client, to the service on
// 127.0.0.1 and back.
#include <chrono>
#include <thread>

#include "HttpServer.h"
#include "ServiceHandler.h"
#include "ServiceTestSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/web/CurlWeb.h"
#include "logging/XDebug.h"
#include "shell/HVMain.h"
#include "shell/StartupScene.h"
#include "support/LogCapture.h"

using namespace tetherorb::services;
using namespace services_test;
using Halvard::Main::HVMain;

namespace {

const std::string kPlayer = "00112233445566778899aabbccddeeff";
const std::string kRival = "ffeeddccbbaa99887766554433221100";

// Builds storage, service and engine afresh for each test and each storage back end, then starts
// the game's root so that its leaderboard client talks to the local server.
class GameToServiceTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        storage_ = std::make_unique<TestStorage>(GetParam());
        // A skip leaves the later members null, and TearDown still runs.
        if (!storage_->get()) GTEST_SKIP() << storage_->skipReason();
        handler_ =
            std::make_unique<ServiceHandler>(*storage_->get(), HandlerOptions{}, [](const std::string&) {});
        ServerOptions options;
        options.port = 0;
        server_ = std::make_unique<HttpServer>(*handler_, options);
        server_->Start();

        // Set before the engine exists, so the root finds the local address when it starts.
        engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:" + std::to_string(server_->port()));
        engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
        // Saved preferences outlast an engine, so a name or best from an earlier test has to be
        // cleared.
        engine::PlayerPrefs::DeleteAll();
        engine::EngineBackends backends;
        backends.web = std::make_unique<engine::CurlWeb>();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{}, std::move(backends));
        Halvard::Core::RegisterStartupScene();
        engine::SceneManager::RegisterScene("Tetherorb/GameMain", [](engine::Scene&) {});
        engine::SceneManager::LoadScene(std::string(Halvard::Core::kStartupScene));
        engine_->RunFrame();
        ASSERT_NE(HVMain::Instance(), nullptr);
        rank_ = &HVMain::Instance()->RankConnect();
        // A fixed id lets the tests look the player up in storage under kPlayer.
        rank_->SetMachineSource([] { return kPlayer; });
        // Ids 0 to 39 count as known countries, which covers the 12 used below.
        rank_->SetCountryTable([](int32_t id) { return id >= 0 && id < 40; });
    }
    void TearDown() override {
        // The client side goes first, while the server can still answer; the server then stops
        // before its handler and storage are destroyed.
        engine_.reset();
        engine::Settings::Clear();
        NXBasic::Common::XDebug::Reset();
        // Null after a skip, and also when a test has already taken the server down.
        if (server_) server_->Stop();
        server_.reset();
    }
    // The condition is asked before each frame, so one that already holds costs no frame. After
    // ten seconds the answer is false.
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine_->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Declared in order of dependence: the handler refers to the storage and the server to the
    // handler, and members are destroyed in reverse.
    std::unique_ptr<TestStorage> storage_;
    std::unique_ptr<ServiceHandler> handler_;
    std::unique_ptr<HttpServer> server_;
    std::unique_ptr<engine::Engine> engine_;
    // Borrowed from the root, not owned.
    Halvard::DataNet::RankConnect* rank_ = nullptr;
};

TEST_P(GameToServiceTest, RenameCountryChangeAndANewBestThatAppearsInTheList) {
    std::vector<std::string> names;
    std::vector<int32_t> countries;
    Halvard::DataNet::RankConnect::RankList delivered;
    int lists = 0;
    rank_->changeName.Add([&](const std::string& n) { names.push_back(n); });
    rank_->changeCountry.Add([&](int32_t id) { countries.push_back(id); });
    rank_->afterGetResult.Add([&](const Halvard::DataNet::RankConnect::RankList& l) {
        delivered = l;
        ++lists;
    });

    // Nine characters go in and six come back, and both the event and NickName() must give the
    // shortened form.
    rank_->ChangeName("小明ABCDEFG");
    ASSERT_TRUE(RunUntil([&] { return !names.empty(); }));
    EXPECT_EQ(names.back(), "小明ABCD");
    EXPECT_EQ(rank_->NickName(), "小明ABCD");

    rank_->SendCountryID(12);
    ASSERT_TRUE(RunUntil([&] { return !countries.empty(); }));
    EXPECT_EQ(rank_->CountryID(), 12);

    // The rival's 5000 cents are written straight to storage, giving the list a second entry below
    // the player's.
    storage_->get()->SubmitScore(kRival, 5000);
    // 77.125 is 7712.5 cents and must be stored as 7713; cutting off the fraction would give 7712.
    rank_->SendRequest(77.125f, Halvard::DataNet::RankType::Score);
    ASSERT_TRUE(RunUntil([&] { return storage_->get()->Player(kPlayer).bestCents == 7713; }));
    // Worth 1000 cents, so the stored best must still be 7713 at the end of the test.
    rank_->SendRequest(10.0f, Halvard::DataNet::RankType::Score); // lower: the best stays

    rank_->SendQuest(true);
    ASSERT_TRUE(RunUntil([&] { return lists == 1; }));
    ASSERT_TRUE(delivered);
    ASSERT_EQ(delivered->size(), 2u);
    const auto& first = (*delivered)[0];
    EXPECT_EQ(first.Rank, 1);
    EXPECT_EQ(first.Machine, kPlayer);
    EXPECT_EQ(first.NickName, "小明ABCD");
    // Exact comparison works because 7713 cents must come back as the very float that 77.13f
    // denotes.
    EXPECT_EQ(first.Num, 77.13f);
    EXPECT_EQ(first.CountryID, 12);
    EXPECT_EQ((*delivered)[1].Rank, 2);
    // The client also keeps the player's own entry apart from the list, and it has to agree with
    // the first row.
    ASSERT_TRUE(rank_->m_Data);
    EXPECT_EQ(rank_->m_Data->m_rank, 1);
    EXPECT_EQ(rank_->m_Data->m_Num, 77.13f);
    EXPECT_EQ(rank_->m_Data->m_contry, 12);
    EXPECT_EQ(storage_->get()->Player(kPlayer).bestCents, 7713);
}

TEST_P(GameToServiceTest, WithoutTheServiceTheGameGoesOnAndNothingChanges) {
    test_support::LogCapture log;
    // With the server gone before any request is sent, both calls below must fail.
    server_->Stop();
    server_.reset();
    rank_->SetNickName("Kept");
    bool delivered = false;
    rank_->afterGetResult.Add([&](const auto&) { delivered = true; });
    rank_->SendQuest(true);
    rank_->ChangeName("New");
    // No event reports a failure to the test, so it waits for the pool of requests to empty before
    // checking that nothing changed.
    ASSERT_TRUE(RunUntil([&] { return HVMain::Instance()->RankNetMgr().webchannel().ssPool().empty(); }));
    EXPECT_FALSE(delivered);
    EXPECT_EQ(rank_->NickName(), "Kept");
    EXPECT_TRUE(log.HasPart("[net]RankConnect: no answer from the leaderboard service: "))
        << ::testing::PrintToString(log.Texts());
}

// Where a back end is not available, SetUp skips its runs instead of failing them.
INSTANTIATE_TEST_SUITE_P(Backends, GameToServiceTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

} // namespace
