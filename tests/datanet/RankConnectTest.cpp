/*
 * Checks the leaderboard client against a local HTTP server, from the text it prepares to what it
 * stores and announces when an answer comes. Plain tests call its static helpers. Some fixture
 * tests go the whole way, from a request through frames to an answer dispatched by the key in
 * front of it; others hand answer bytes straight to the callbacks. The server's handler records
 * each request and replies with what Answer last set, so Answer has to come before the request.
 */
#include <mutex>

#include "DataNetFixture.h"
#include "datanet/NetMgr.h"
#include "datanet/RankConnect.h"
#include "engine/ui/RichText.h"

using namespace Halvard::DataNet;
using namespace datanet_test;

namespace {

constexpr const char* kMachine = "0123456789abcdef0123456789abcdef";

class RankConnectTest : public DataNetTest {
protected:
    RankConnectTest() {
        // Runs on a server thread while the test runs frames, hence the lock around both the
        // record and the answer.
        server_.http().Post(R"(/rank/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            // The prefix "/rank/" is six characters long, so "/rank/20005" is recorded as "20005"
            // followed by the unscrambled body.
            requests_.push_back(q.path.substr(6) + " " + ServiceRead(q.body));
            r.set_content(answer_, "application/octet-stream");
        });
        server_.Start();
        net_ = std::make_unique<NetMgr>(server_.Url("/rank/"));
        rank_ = std::make_unique<RankConnect>(*net_);
        // Answers are only handled when the manager is ticked, so it joins the ticks that Frame
        // runs after each engine frame.
        ticks_.push_back([this] { net_->OnUpdate(); });
        rank_->SetMachineSource([] { return std::string(kMachine); });
        // Ids 0 to 39 are known, which makes 77, 99, 4000 and -1 in the tests below unknown ones.
        rank_->SetCountryTable([](int32_t id) { return id >= 0 && id < 40; });
    }
    ~RankConnectTest() override {
        // The client was built on a reference to the net manager, so it has to go first.
        rank_.reset();
        net_.reset();
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void Answer(uint32_t key, const std::string& payload) {
        std::lock_guard lock(mutex_);
        answer_ = ServiceAnswer(key, payload);
    }
    // Waits for both kinds of traffic, the pooled requests and the one-way ones, because either
    // may finish last. False means that 10 s passed first.
    bool Settle() {
        return RunUntil(
            [&] { return net_->webchannel().ssPool().empty() && net_->webchannel().oneWayInFlight() == 0; });
    }

    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::string answer_;
    std::unique_ptr<NetMgr> net_;
    std::unique_ptr<RankConnect> rank_;
};

// The limit counts UTF-16 units, not bytes or characters: an emoji takes two, so three of them
// fill all six. The invalid-byte case is written as two literals because a B directly after \xff
// would be read as another hex digit.
TEST(RankConnectText, NamesAreCutToOneToSixUtf16UnitsWithoutSplittingAPair) {
    struct Case {
        const char* name;
        const char* sent;
    } cases[] = {
        {"ABCDEFGH", "ABCDEF"},
        {"AB", "AB"},
        {"", ""},
        {"中华人民共和国", "中华人民共和"},
        {"ABCDE😀", "ABCDE"}, // the emoji's two units would end at 7
        {"ABCD😀Z", "ABCD😀"}, // exactly six units
        {"😀😀😀😀", "😀😀😀"},
        {"A\xff"
         "B",
         "A\xEF\xBF\xBD"
         "B"}, // an invalid byte is a replacement character
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankConnect::CutNickName(c.name), c.sent) << c.name;
}

// 1.005f is stored slightly below 1.005 and must still give 1.01, so the half is judged by the
// decimal value. The comparison is exact: the result has to be the very float that the two-decimal
// literal gives.
TEST(RankConnectText, ScoresAreBroughtToTwoDecimalsHalfAwayFromZero) {
    struct Case {
        float value;
        float sent;
    } cases[] = {{1.125f, 1.13f},    {1.005f, 1.01f}, {-1.005f, -1.01f},        {1.004f, 1.0f},
                 {2.0f, 2.0f},       {0.005f, 0.01f}, {0.0049f, 0.0f},          {99.995f, 100.0f},
                 {1234.5f, 1234.5f}, {1e-7f, 0.0f},   {123456.789f, 123456.79f}};
    for (const Case& c : cases)
        EXPECT_EQ(RankConnect::TwoDecimals(c.value), c.sent) << c.value;
}

TEST(RankConnectText, ColourMarkupInANameIsEscapedSoThatALabelShowsItAsTyped) {
    const std::string name = "a</color><color=#00FF00FF>&lt;b";
    EXPECT_EQ(RankConnect::EscapeMarkup(name), "a&lt;/color&gt;&lt;color=#00FF00FF&gt;&amp;lt;b");
    std::vector<engine::RichTextRun> runs;
    engine::RichText::Parse("<color=#FFEB5EFF>" + RankConnect::EscapeMarkup(name) + "</color>",
                            engine::Color::white(), runs);
    // A tag that got through would split the text or end the outer colour early, so a single run
    // holding the typed name shows that all the markup was neutralised. The name's own "&lt;"
    // tests that ampersands are escaped too.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, name);
}

TEST_F(RankConnectTest, TheFourRecordsGoOutAsTheServiceExpects) {
    engine::PlayerPrefs::SetString("PLAYERNAME", "Ann");
    rank_->SendRequest(10.125f, RankType::Score);
    rank_->SendQuest(true);
    rank_->SendCountryID(7);
    rank_->ChangeName("ABCDEFGH");
    // Neither an empty name nor a missing one is sent, so six calls lead to four requests.
    rank_->ChangeName("");
    rank_->ChangeName(std::nullopt);
    ASSERT_TRUE(Settle());
    auto seen = Requests();
    // The requests may arrive in any order. Each record starts with its id, so sorting puts them
    // in the order 20005 to 20008.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), 4u);
    std::string m = std::string("\"Machine\":\"") + kMachine + "\"";
    EXPECT_EQ(seen[0], "20005 {\"KindID\":8," + m + ",\"NickName\":\"Ann\",\"RankType\":1,\"Num\":10.13}");
    EXPECT_EQ(seen[1], "20006 {\"KindID\":8," + m + ",\"rankType\":1}");
    EXPECT_EQ(seen[2], "20007 {\"KindID\":8," + m + ",\"CountryID\":7}");
    EXPECT_EQ(seen[3], "20008 {\"KindID\":8," + m + ",\"NickName\":\"ABCDEF\"}");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OBCountry"), 0) << "nothing is stored before the answer";
}

TEST_F(RankConnectTest, AScoreSentBeforeAnyNameCarriesTheEmptyName) {
    rank_->SendRequest(3.0f, RankType::Score);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_NE(Requests()[0].find("\"NickName\":\"\""), std::string::npos) << Requests()[0];
}

TEST_F(RankConnectTest, RedeliveryBeforeTheFirstAnswerGivesAnEmptyListAndSendsNothing) {
    std::vector<RankConnect::RankList> got;
    rank_->afterGetResult.Add([&](const RankConnect::RankList& l) { got.push_back(l); });
    rank_->SendQuest(false);
    // No frame has run yet, so the list must have been delivered inside the SendQuest call itself.
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_TRUE(got[0]->empty());
    EXPECT_FALSE(rank_->m_Data);
    // Gives a request that should not exist time to reach the server before the record is checked.
    RunFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(RankConnectTest, ALeaderboardAnswerFillsTheListTheOwnEntryAndTheName) {
    Answer(20006, R"({"list":[{"Rank":1,"NickName":"Bo","Num":9.5,"CountryID":3,"Machine":"x"},)"
                  R"({"Rank":2,"NickName":"Cy","Num":8,"CountryID":99,"Machine":"y"}],)"
                  R"("UserRank":0,"UserNickName":"Ann","UserNum":1.5,"UserCountryID":77,"RankType":1})");
    std::vector<std::string> names;
    std::vector<size_t> sizes;
    rank_->changeName.Add([&](const std::string& n) { names.push_back(n); });
    rank_->afterGetResult.Add([&](const RankConnect::RankList& l) { sizes.push_back(l ? l->size() : 0); });
    rank_->SendQuest(true);
    rank_->SendQuest(true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2})) << "two requests, two deliveries";
    ASSERT_TRUE(rank_->m_Data);
    EXPECT_EQ(rank_->m_Data->m_rank, 0);
    EXPECT_EQ(rank_->m_Data->m_name, "Ann");
    EXPECT_EQ(rank_->m_Data->m_Num, 1.5f);
    EXPECT_EQ(rank_->m_Data->m_contry, 0) << "77 is not in the country table";
    EXPECT_EQ((*rank_->AllRankData())[0].CountryID, 3);
    EXPECT_EQ((*rank_->AllRankData())[1].CountryID, 0);
    EXPECT_EQ(rank_->NickName(), "Ann");
    // The event follows each answer that carries a name, even when the name has not changed.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Ann"}));
}

TEST_F(RankConnectTest, AnswersWithoutANameKeepTheStoredName) {
    rank_->SetNickName("Kept");
    int renamed = 0;
    rank_->changeName.Add([&](const std::string&) { ++renamed; });
    rank_->RankQuestCallBack(Bytes(R"({"list":[],"UserRank":4})"));
    rank_->ChangeNameBack(Bytes(R"({"KindID":8})"));
    rank_->ChangeNameBack(Bytes(R"({"NickName":""})"));
    EXPECT_EQ(rank_->NickName(), "Kept");
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(rank_->m_Data->m_rank, 4);
    rank_->RankQuestCallBack(Bytes(R"({"UserRank":4})"));
    EXPECT_FALSE(rank_->AllRankData()) << "a list that is missing is none";
}

TEST_F(RankConnectTest, AnswersThatHoldNoRecordAreLoggedAndChangeNothing) {
    rank_->SetNickName("Kept");
    engine::PlayerPrefs::SetInt("OBCountry", 5);
    int events = 0;
    rank_->changeName.Add([&](const std::string&) { ++events; });
    rank_->changeCountry.Add([&](int32_t) { ++events; });
    rank_->afterGetResult.Add([&](const RankConnect::RankList&) { ++events; });
    for (const char* payload : {"", "null", "{", "[]"}) {
        log_.Clear();
        std::optional<std::vector<uint8_t>> bytes;
        // The empty entry in the list stands for an answer without any bytes, passed as an empty
        // optional; the others are real but unusable JSON.
        if (*payload) bytes = Bytes(payload);
        rank_->RankQuestCallBack(bytes);
        rank_->ChangeNameBack(bytes);
        rank_->CountryBack(bytes);
        // At least one error from each of the three callbacks.
        EXPECT_GE(log_.Errors().size(), 3u) << payload;
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(rank_->NickName(), "Kept");
    EXPECT_EQ(rank_->CountryID(), 5);
    EXPECT_FALSE(rank_->m_Data);
}

TEST_F(RankConnectTest, OnlyCountriesOfTheTableAreStored) {
    std::vector<int32_t> confirmed;
    rank_->changeCountry.Add([&](int32_t id) { confirmed.push_back(id); });
    rank_->CountryBack(Bytes(R"({"CountryID":12})"));
    rank_->CountryBack(Bytes(R"({"CountryID":4000})"));
    rank_->CountryBack(Bytes(R"({"CountryID":-1})"));
    EXPECT_EQ(rank_->CountryID(), 12);
    // The two unknown ids neither replaced the stored one nor raised the event.
    EXPECT_EQ(confirmed, (std::vector<int32_t>{12}));

    rank_->SetCountryTable(nullptr);
    rank_->CountryBack(Bytes(R"({"CountryID":3})"));
    EXPECT_EQ(rank_->CountryID(), 12) << "without a table no id is known";
}

TEST_F(RankConnectTest, ANicknameAnswerNobodyAskedForStillRenamesThePlayer) {
    // The key in front of the answer, not the request that was sent, decides which callback
    // handles it: 20008 goes to the nickname handler although a leaderboard was asked for.
    Answer(20008, R"({"KindID":8,"NickName":"Srv"})");
    std::vector<std::string> names;
    rank_->changeName.Add([&](const std::string& n) { names.push_back(n); });
    rank_->SendQuest(true); // a leaderboard request answered with a nickname record
    ASSERT_TRUE(Settle());
    EXPECT_EQ(names, (std::vector<std::string>{"Srv"}));
    EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYERNAME"), "Srv");
}

} // namespace
