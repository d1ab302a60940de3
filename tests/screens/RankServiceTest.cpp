// The leaderboard panel against the real service on 127.0.0.1: the list and the own entry that the start
// screen's request brings back are the panel's rows.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HttpServer.h"
#include "OpenStorage.h"
#include "ServiceHandler.h"
#include "PanelsFixture.h"
#include "base/CommonTool.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/web/CurlWeb.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "screens/BtnAction.h"
#include "screens/UIRank.h"
#include "screens/UISelectCountry.h"
#include "screens/UIRankItem.h"
#include "shell/HVMain.h"
#include "support/TempFolder.h"

namespace {

using namespace tetherorb::services;

// Runs the real service over a fresh database for one test and enters its address in the settings.
// Tests declare it before the game, so the address is set when the game starts, and the game is
// destroyed before the server it talks to.
class Service {
public:
    Service() : storage_(OpenStorage((folder_.Path() / "services.db").string())) {
        handler_ = std::make_unique<ServiceHandler>(*storage_, HandlerOptions{}, [](const std::string&) {});
        ServerOptions options;
        // Port 0 lets the system pick a free port, so the address can only be put together after
        // Start, from port().
        options.port = 0;
        server_ = std::make_unique<HttpServer>(*handler_, options);
        server_->Start();
        engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:" + std::to_string(server_->port()));
    }
    ~Service() {
        engine::Settings::Clear();
        server_->Stop();
    }
    Storage& storage() { return *storage_; }

private:
    // The order of these members matters. Each one is built from those above it, and destruction
    // runs backwards: server, handler, storage, and last the folder with the database file.
    test_support::TempFolder folder_{"rank-service"};
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ServiceHandler> handler_;
    std::unique_ptr<HttpServer> server_;
};

// Joins the texts of the parsed runs, which drops the colour markup and leaves what a player
// reads. A check on the colour itself has to look at text() instead.
std::string Shown(const engine::Text& label) {
    std::vector<engine::RichTextRun> runs;
    engine::RichText::Parse(label.text(), engine::Color::white(), runs);
    std::string s;
    for (const auto& r : runs)
        s += r.text;
    return s;
}

// Runs frames until `done` or ten seconds (a guard against a hang, not a measure).
bool RunUntil(test_support::GameHarness& game, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        game.Step();
        // The answer comes from a real server in real time, so the loop gives up a millisecond per
        // frame instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(RankService, ThePanelShowsTheServicesListAndTheOwnEntryFromIt) {
    Service service;
    NXBasic::Common::CommonTool::ResetMachineID();
    // The service must hold the player's row under the id the game will send, so the id is read
    // before any score is stored.
    const std::string own = NXBasic::Common::CommonTool::GetMachineID();
    const std::string rival = "ffeeddccbbaa99887766554433221100", third = "0123456789abcdef0123456789abcdef";
    // Scores are stored in hundredths: 90000 is shown as 900.00 and 51234 as 512.34. The own score
    // lies between 90000 and 1000, which makes it place 2 of 3.
    service.storage().SubmitScore(rival, 90000);
    // A nickname that looks like markup: it has to come out letter by letter, not turn the row
    // bold.
    service.storage().SetNickName(rival, "<b>R&D");
    service.storage().SetCountry(rival, 3);
    service.storage().SubmitScore(third, 1000);
    service.storage().SubmitScore(own, 51234);
    service.storage().SetNickName(own, "Me");

    test_support::GameHarnessOptions options;
    options.withRoot = true;
    options.web = [] { return std::make_unique<engine::CurlWeb>(); };
    screens_test::PanelsGame p(options);
    Halvard::DataNet::RankConnect& client = Halvard::Main::HVMain::Instance()->RankConnect();
    // The start screen asked for the list when it opened.
    ASSERT_TRUE(RunUntil(p.game, [&] { return client.allRankData && client.allRankData->size() == 3; }));

    // The panel is opened only once the client holds all three rows, so the checks don't depend on
    // how fast the answer came.
    p.panels.rank->SetActive(true);
    p.game.Step();
    UIRank& rank = *p.panels.rank->GetComponent<UIRank>();
    ASSERT_EQ(rank.uIRankItems.size(), 3u);
    EXPECT_FALSE(rank.noList->activeSelf());
    EXPECT_EQ(Shown(*rank.uIRankItems[0]->_name), "<b>R&D") << "the name as it was typed";
    EXPECT_EQ(Shown(*rank.uIRankItems[0]->_score), "900.00");
    EXPECT_EQ(rank.uIRankItems[0]->nationalFlag->sprite(), p.game.mgr().flags[3]);
    EXPECT_EQ(Shown(*rank.uIRankItems[1]->_name), "Me");
    // The raw text is searched here because Shown would strip the colour.
    EXPECT_NE(rank.uIRankItems[1]->_name->text().find(UIRankItem::kOwnColor), std::string::npos)
        << "the service's row of this player has the own colour";
    EXPECT_NE(rank.uIRankItems[0]->_name->text().find(UIRankItem::kOtherColor), std::string::npos);
    ASSERT_TRUE(rank.data);
    EXPECT_EQ(rank.data->m_rank, 2);
    EXPECT_EQ(Shown(*rank.myRank->_score), "512.34");
    EXPECT_FALSE(rank.myRank->_rank->gameObject().activeSelf()) << "place 2 has its medal";
}

} // namespace

namespace {

// Follows one choice all the way round: button, close, request, the service's storage, the answer,
// the stored preference and the flag on the start screen.
TEST(RankService, ClosingThePickerSendsTheChoiceAndTheServicesAnswerStoresIt) {
    Service service;
    NXBasic::Common::CommonTool::ResetMachineID();
    const std::string own = NXBasic::Common::CommonTool::GetMachineID();
    test_support::GameHarnessOptions options;
    options.withRoot = true;
    options.web = [] { return std::make_unique<engine::CurlWeb>(); };
    screens_test::PanelsGame p(options);
    p.panels.country->SetActive(true);
    p.game.Step();
    auto& picker = *p.panels.country->GetComponent<UISelectCountry>();
    picker.ClickContinent("Oceania");
    // The wait below ends when the preference equals this ID, and an unset preference reads as 0,
    // so the test only proves something with a country whose ID is not 0.
    const int chosen = p.game.mgr().GetCountryByContinent("Oceania")[1]->ID;
    // The list may hold empty entries and hidden buttons, so only a visible button with the chosen
    // id is pressed.
    for (auto& b : picker.listBtn)
        if (b && b->gameObject().activeSelf() && b->gameObject().GetComponent<BtnAction>()->id == chosen)
            b->onClick.Invoke();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OBCountry"), 0) << "nothing is stored before the answer";
    picker.close->onClick.Invoke();
    ASSERT_TRUE(RunUntil(p.game, [&] { return engine::PlayerPrefs::GetInt("OBCountry") == chosen; }));
    EXPECT_EQ(service.storage().Player(own).country, chosen);
    EXPECT_EQ(test_support::BeginScreen().img_selfhead->sprite(), p.game.mgr().flags[static_cast<size_t>(chosen)])
        << "the start screen shows the new flag";
}

} // namespace
