/*
 * Routes each request to pictures, the browser build's files or the decoder, and turns a decoded
 * request into storage calls and a scrambled answer. Handle does this in one go; HandleThen does
 * the same through a callback, and hands a score to the storage's background commit when the
 * storage offers one. Both end in Decoded for refusals, so logging and status text stay the same
 * on either path. SubmitsInTheBackground and ReadsInPlace look at the target alone, before
 * anything is decoded. A StorageError thrown below Decoded becomes a logged 503.
 */
#include "ServiceHandler.h"

#include "PictureRoute.h"
#include "SiteRoute.h"

#include <fstream>
#include <sstream>

#include "datanet/DataNetByteMap.h"
#include "datanet/JsonMessage.h"
#include "datanet/RankRecords.h"

namespace tetherorb::services {

using namespace Halvard::DataNet;

namespace {

// Hundredths to points: 12345 gives 123.45. The division runs in double because a float holds
// whole numbers exactly only up to 16777216, so larger cent counts would be rounded before
// dividing.
float Points(int64_t cents) {
    return static_cast<float>(static_cast<double>(cents) / 100.0);
}

ServiceResponse Text(unsigned status, const std::string& text) {
    return {status, "text/plain; charset=utf-8", text + "\n"};
}

} // namespace

// refusals_ is built from the members log_ and options_, since both parameters have been moved
// from by then. This relies on those members being declared before refusals_ in the class.
ServiceHandler::ServiceHandler(Storage& storage, HandlerOptions options, LogLine log)
    : storage_(storage), options_(std::move(options)), log_(std::move(log)),
      refusals_(log_, options_.refusalLinesPerSecond) {}

std::string ServiceHandler::Answer(uint32_t key, const std::string& payload) {
    std::string out;
    out.reserve(4 + payload.size());
    // Lowest byte first: key 20005 is 0x4E25, so the bytes are 25 4E 00 00 before scrambling.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(key >> (8 * i) & 0xff);
    out += payload;
    // The key bytes go through the table along with the payload. The cast to uint8_t keeps bytes
    // of 0x80 and above from becoming negative indexes.
    for (char& c : out)
        c = static_cast<char>(kServiceSendByteMap[static_cast<uint8_t>(c)]);
    return out;
}

ServiceResponse ServiceHandler::Handle(std::string_view method, std::string_view target,
                                       std::string_view body) {
    // The order decides who answers: pictures, then the site, then the decoder, which refuses what
    // it doesn't know.
    if (PictureRoute::Matches(target)) return PictureRoute::Serve(options_.picturesFolder, method, target);
    // Without a web folder, "/" and other site names fall through to the decoder.
    if (!options_.webFolder.empty() && SiteRoute::Matches(target))
        return SiteRoute::Serve(options_.webFolder, method, target);
    return Decoded(DecodeRequest(method, target, body, options_.limits), method, target);
}

namespace {

constexpr uint32_t kSubmitKey = 20005;

// The key must be the whole rest of the target: "20005" matches, while "200055" or "20005?x" does
// not. The prefix is compared case-sensitively, which keeps the statistics path, spelled with
// capitals, apart.
bool IsLeaderboard(std::string_view target, std::string_view key) {
    return target.starts_with(kLeaderboardPath) && target.substr(kLeaderboardPath.size()) == key;
}

} // namespace

bool ServiceHandler::SubmitsInTheBackground(std::string_view target) const {
    return storage_.CommitsInTheBackground() && IsLeaderboard(target, "20005");
}

bool ServiceHandler::ReadsInPlace(std::string_view target) const {
    return storage_.ReadsWithoutWaiting() && IsLeaderboard(target, "20006");
}

// The storage's own error text goes to the log, while the client gets a fixed sentence. The caller
// passes a target that is already fit for the log.
ServiceResponse ServiceHandler::StorageFailed(const std::string& printableTarget, const std::string& error) {
    log_("failed " + printableTarget + ": 503 " + error);
    return Text(503, "the service's storage failed");
}

void ServiceHandler::HandleThen(std::string_view method, std::string_view target, std::string_view body,
                                Reply reply) {
    // Everything but a background score submission is answered here, on the calling thread.
    if (!SubmitsInTheBackground(target)) return reply(Handle(method, target, body));
    DecodedRequest r = DecodeRequest(method, target, body, options_.limits);
    // Decoded logs the refusal and builds its answer, as it does for Handle.
    if (!r.ok) return reply(Decoded(r, method, target));
    // The callback may run after this call has returned, so it captures neither `method` nor
    // `target`, which are views into the caller's memory. It does capture `this`, so the handler
    // must outlive submissions still waiting for their commit.
    storage_.SubmitScoreThen(r.machine, r.cents,
                             [this, reply = std::move(reply)](bool, const std::string& error) {
                                 // The flag passed along with the error is ignored: a score that
                                 // was no new best gets the same answer as one that was.
                                 if (error.empty())
                                     return reply({200, "application/octet-stream", Answer(kSubmitKey, "")});
                                 // The target is rebuilt from constants, as the view of the
                                 // original may be gone.
                                 reply(StorageFailed(std::string(kLeaderboardPath).append("20005"), error));
                             });
}

ServiceResponse ServiceHandler::Decoded(const DecodedRequest& r, std::string_view method,
                                        std::string_view target) {
    if (!r.ok) {
        refusals_.Refused("refused " + RefusalLog::Printable(method) + " " + RefusalLog::Printable(target) +
                          ": " + std::to_string(r.status) + " " + RefusalLog::Printable(r.refusal));
        return Text(r.status, r.refusal);
    }
    // Only StorageError is turned into a 503 here; other exceptions pass on to the caller.
    try {
        switch (r.endpoint) {
            case Endpoint::AdRules:
                return AdRules();
            case Endpoint::Leaderboard:
                return Leaderboard(r);
            case Endpoint::Statistics:
                storage_.StoreStatistic(r.key, r.machine, r.json);
                return {200, "application/octet-stream", Answer(r.key, "")};
            case Endpoint::Analytics:
                storage_.StoreAnalytics(r.machine, r.mainKey, r.json);
                return {200, "application/octet-stream", ""};
        }
    } catch (const StorageError& e) {
        return StorageFailed(RefusalLog::Printable(target), e.what());
    }
    // Reached only by an endpoint value outside the enum, as each case above returns.
    return Text(500, "unhandled endpoint");
}

ServiceResponse ServiceHandler::Leaderboard(const DecodedRequest& r) {
    switch (r.key) {
        case 20005:
            storage_.SubmitScore(r.machine, r.cents);
            return {200, "application/octet-stream", Answer(20005, "")};
        case 20006: {
            RankBoard board = storage_.Board(r.machine, options_.listSize);
            GameRankList list;
            // The list is optional: it must exist before push_back, and a board without rows then
            // still carries an empty list.
            list.list.emplace();
            for (const RankRow& row : board.top) {
                GameRankListInfo info;
                info.Rank = row.rank;
                info.NickName = row.player.nickName.value_or("");
                info.Num = Points(row.player.bestCents.value_or(0));
                info.CountryID = row.player.country;
                info.Machine = row.player.machine;
                list.list->push_back(std::move(info));
            }
            // The player's own row is filled even when it is not among the top rows. Without a
            // best score, UserNum is 0.
            list.UserRank = board.own.rank;
            list.UserNickName = board.own.player.nickName;
            list.UserNum = Points(board.own.player.bestCents.value_or(0));
            list.UserCountryID = board.own.player.country;
            list.RankType = 1;
            return {200, "application/octet-stream", Answer(20006, JsonMessage::SerializeText(list))};
        }
        case 20007: {
            PlayerRecord p = storage_.SetCountry(r.machine, r.country);
            Halvard::DataNet::CountryBack back;
            back.KindID = 8;
            back.Machine = p.machine;
            back.CountryID = p.country;
            return {200, "application/octet-stream", Answer(20007, JsonMessage::SerializeText(back))};
        }
        // Stands for 20008, and also makes every path return. A new leaderboard key needs its own
        // case above, or it would set a nickname.
        default: {
            PlayerRecord p = storage_.SetNickName(r.machine, r.nickName);
            Halvard::DataNet::ChangeNameBack back;
            back.KindID = 8;
            back.Machine = p.machine;
            back.NickName = p.nickName;
            return {200, "application/octet-stream", Answer(20008, JsonMessage::SerializeText(back))};
        }
    }
}

ServiceResponse ServiceHandler::AdRules() {
    // The file is opened anew for each request, so a changed rule file is served without a
    // restart. No file configured is a 404 and isn't logged here; a configured file that can't be
    // opened is a logged 503.
    if (options_.adRulesFile.empty())
        return Text(404, "no ad rule file is served (start with --ad-rules FILE)");
    std::ifstream in(options_.adRulesFile, std::ios::binary);
    if (!in) {
        log_("failed the ad rule file: 503 cannot read " + options_.adRulesFile.string());
        return Text(503, "the ad rule file cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return {200, "application/json", text.str()};
}

} // namespace tetherorb::services
