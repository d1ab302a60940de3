/*
 * Feeds requests straight to the decoder, with no server or storage, and checks the decoded fields
 * or the status and reason of the refusal. Small helpers build a JSON body and scramble it the way
 * the decoder expects, so that a case states only the fields it is about. One test covers accepted
 * records, a table covers refusals, and the last walks the edges of scores and names.
 */
#include <gtest/gtest.h>

#include "RequestDecoder.h"
#include "datanet/NetMgr.h"

using namespace tetherorb::services;

namespace {

// Has the form the decoder demands, 32 lower-case hex digits, so that other fields decide the
// result.
const std::string kMachine = "0123456789abcdef0123456789abcdef";

// A body as the game sends it: JSON scrambled with the client's send table.
std::string Scrambled(std::string json) {
    // Scrambles in place; json is taken by value, so the caller's string is not changed.
    Halvard::DataNet::NetMgr::MapperBuffer(std::span(reinterpret_cast<uint8_t*>(json.data()), json.size()));
    return json;
}

// The fields must begin with a comma and leave the object open, because the closing brace is added
// here. Event differs: its fields start without a comma and bring their own closing brace.
std::string Rank(const std::string& fields) {
    return Scrambled(R"({"KindID":8,"Machine":")" + kMachine + "\"" + fields + "}");
}

// An analytics record with these fields after its machine id and type id.
std::string Event(const std::string& fields) {
    return Scrambled(R"({"Machine":")" + kMachine + R"(","TypeID":8,)" + fields);
}

TEST(RequestDecoder, ReadsEachRecordOfTheGame) {
    auto score = DecodeRequest("POST", "/gamestatic.asmx/GameStaticData20005",
                               Rank(R"(,"NickName":"Ann","RankType":1,"Num":10.13)"));
    ASSERT_TRUE(score.ok) << score.refusal;
    // The amount becomes whole cents: 10.13 gives 1013. An exact comparison catches a conversion
    // that ends one cent off.
    EXPECT_EQ(score.cents, 1013);
    EXPECT_EQ(score.machine, kMachine);
    auto name =
        DecodeRequest("POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"中华人民共和")"));
    // Six characters but 18 bytes in UTF-8, so the limit of six cannot be counting bytes.
    ASSERT_TRUE(name.ok) << name.refusal;
    EXPECT_EQ(name.nickName, "中华人民共和");
    auto country = DecodeRequest("POST", "/gamestatic.asmx/GameStaticData20007", Rank(R"(,"CountryID":12)"));
    ASSERT_TRUE(country.ok);
    EXPECT_EQ(country.country, 12);
    auto stat =
        DecodeRequest("POST", "/GameStatic.asmx/GameStaticData20001", Rank(R"(,"TypeID":1,"ButtonID":3)"));
    ASSERT_TRUE(stat.ok) << stat.refusal;
    EXPECT_EQ(stat.endpoint, Endpoint::Statistics);
    // Analytics records carry no KindID, and an empty SubKey is accepted, while the table below
    // shows that an empty MainKey is not.
    auto event =
        DecodeRequest("POST", "/IcWgr/Record",
                      Scrambled(R"({"PackageName":"p","Machine":")" + kMachine +
                                R"(","TypeID":8,"MainKey":"GameLogin","SubKey":"","Dic":{"a":"b"}})"));
    ASSERT_TRUE(event.ok) << event.refusal;
    EXPECT_EQ(event.mainKey, "GameLogin");
    // A GET of the rule file needs no body, so the empty one is not refused as unscrambled.
    EXPECT_TRUE(DecodeRequest("GET", "/Config/8/1/ADRuleCfg_Android.json", "").ok);
}

TEST(RequestDecoder, RefusesWhatItCannotTrustWithAStatusAndAReason) {
    // One refusal: the request, the expected status and a part of the reason. In the table 404
    // stands for an unknown path, 405 for a wrong method, 400 for a body, key or field of the
    // wrong form, and 422 for a well-formed value that is not acceptable.
    struct Case {
        const char* method;
        std::string target;
        std::string body;
        unsigned status;
        // Only a fragment of the refusal text, enough to prove which check refused the request.
        // Without it, a case could pass because some other check gave the same status.
        const char* reason;
    } cases[] = {
        {"POST", "/nowhere", "", 404, "no such endpoint"},
        {"POST", "/gamestatic.asmx/GameStaticData20004", Rank(""), 400, "leaderboard key 20004 out of range"},
        {"POST", "/gamestatic.asmx/GameStaticData2000x", Rank(""), 404, "no such endpoint"},
        {"POST", "/GameStatic.asmx/GameStaticData20006", Rank(""), 400, "statistics key 20006 out of range"},
        {"GET", "/gamestatic.asmx/GameStaticData20006", "", 405, "records are sent with POST"},
        {"POST", "/Config/8/1/ADRuleCfg_Android.json", "", 405, "the ad rule file is read with GET"},
        {"POST", "/gamestatic.asmx/GameStaticData20006", R"({"KindID":8})", 400,
         "not a scrambled JSON object"},
        {"POST", "/gamestatic.asmx/GameStaticData20006", Scrambled("[1]"), 400,
         "not a scrambled JSON object"},
        {"POST", "/gamestatic.asmx/GameStaticData20006",
         Scrambled(R"({"KindID":8,"Machine":"ABC","rankType":1})"), 400,
         "Machine is not 32 lower-case hex digits"},
        {"POST", "/gamestatic.asmx/GameStaticData20006",
         Scrambled(R"({"KindID":7,"Machine":")" + kMachine + R"(","rankType":1})"), 400, "KindID 7"},
        {"POST", "/gamestatic.asmx/GameStaticData20006", Rank(R"(,"rankType":"1")"), 400,
         "rankType is not of"},
        {"POST", "/gamestatic.asmx/GameStaticData20005", Rank(R"(,"RankType":1,"Num":1e300)"), 422,
         "Num is out"},
        {"POST", "/gamestatic.asmx/GameStaticData20005", Rank(R"(,"RankType":1,"Num":-0.01)"), 422,
         "Num is out"},
        {"POST", "/gamestatic.asmx/GameStaticData20005", Rank(R"(,"RankType":1,"Num":-5)"), 422,
         "Num is out"},
        {"POST", "/gamestatic.asmx/GameStaticData20007", Rank(R"(,"CountryID":-1)"), 422, "is not a country"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"")"), 422, "1 to 6 characters"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"ABCDEFG")"), 422, "1 to 6"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"ABCD😀😀")"), 422, "1 to 6"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"a\u0007")"), 422, "control"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"\u200b\u200b")"), 422,
         "no visible character"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"\u202e\u2066 \ufeff")"), 422,
         "no visible character"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":"\u3000\u3164")"), 422,
         "no visible character"},
        {"POST", "/gamestatic.asmx/GameStaticData20008", Rank(R"(,"NickName":null)"), 400,
         "NickName is not of"},
        {"POST", "/IcWgr/Record", Event(R"("MainKey":"Play","Dic":{}})"), 400, "SubKey"},
        {"POST", "/IcWgr/Record", Event(R"("MainKey":"Play","SubKey":"","PackageName":1,"Dic":{}})"), 400,
         "PackageName"},
        {"POST", "/IcWgr/Record", Event(R"("MainKey":"","SubKey":"","PackageName":"p","Dic":{}})"), 400,
         "MainKey is empty"},
        {"POST", "/IcWgr/Record", Event(R"("MainKey":"Play","SubKey":"","PackageName":"p","Dic":{"n":1}})"),
         400, "Dic.n is not a string"},
        {"POST", "/IcWgr/Record", Event(R"("MainKey":"Play","SubKey":"","PackageName":"p","Dic":[]})"), 400,
         "Dic"},
    };
    // The name of four letters and two emoji is six code points but eight UTF-16 units, and it is
    // refused: code points are not what the limit counts. The names made of zero-width, direction
    // or blank characters are short enough and fail only for showing nothing.
    for (const Case& c : cases) {
        DecodedRequest r = DecodeRequest(c.method, c.target, c.body);
        EXPECT_FALSE(r.ok) << c.target << " " << c.reason;
        EXPECT_EQ(r.status, c.status) << c.target << " " << r.refusal;
        EXPECT_NE(r.refusal.find(c.reason), std::string::npos) << r.refusal;
    }
}

TEST(RequestDecoder, TakesScoresFromZeroToTheOperatorsLimitAndNamesWithSomethingVisible) {
    // The number is passed as JSON text and closes the field list, so a test controls exactly how
    // it is written. Without limits, the default DecodeLimits apply.
    auto score = [](const std::string& num, const DecodeLimits& limits = {}) {
        return DecodeRequest("POST", "/gamestatic.asmx/GameStaticData20005",
                             Rank(R"(,"NickName":"","RankType":1,"Num":)" + num), limits);
    };
    EXPECT_TRUE(score("0").ok);
    EXPECT_TRUE(score("999999.99").ok) << "no limit unless the operator sets one";
    DecodeLimits limited;
    // 500000 cents is 5000.00 and the limit itself is allowed: 5000 passes, while 5000.01, or
    // 500001 cents, gets 422.
    limited.maxCents = 500000;
    EXPECT_TRUE(score("5000", limited).ok);
    auto over = score("5000.01", limited);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.status, 422u);
    for (const char* name : {R"(" A")", R"("\u200bA")", R"("A\u202e")", R"("中")"}) {
        auto r = DecodeRequest("POST", "/gamestatic.asmx/GameStaticData20008",
                               Rank(std::string(R"(,"NickName":)") + name));
        EXPECT_TRUE(r.ok) << name << ": " << r.refusal;
    }
}

} // namespace
