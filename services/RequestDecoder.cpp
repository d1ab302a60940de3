/*
 * Turns a raw request into a checked record, or into an HTTP status with a reason. The path picks
 * the endpoint and key first, then the method is checked, and then the body is mapped byte by byte
 * into JSON text and parsed. Machine is checked for both kinds of keyed record and for analytics,
 * after which each endpoint checks its own members. The first failed check ends the decoding, and
 * ok is set only once the last one has passed. No state is kept between calls.
 */
#include "RequestDecoder.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "datanet/DataNetByteMap.h"

namespace tetherorb::services {

namespace {

using nlohmann::json;

// Starts from a fresh record, so members read before the failure do not travel with the refusal.
DecodedRequest Refuse(unsigned status, std::string why) {
    DecodedRequest r;
    r.status = status;
    r.refusal = std::move(why);
    return r;
}

// PgStorage::CommitScores puts machine ids unquoted into an array literal and relies on this
// check. Letting in a comma, brace or quote here would break that statement.
bool IsMachine(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Code points that draw nothing: spaces of every width, zero-width characters and joiners, direction
// marks, embeddings, overrides and isolates, fillers. A name of these alone shows as a blank.
bool Invisible(char32_t cp) {
    // These may still appear inside a name: one code point outside this set is enough to make the
    // whole name visible.
    return cp == 0x20 || cp == 0xA0 || cp == 0xAD || cp == 0x34F || cp == 0x61C || cp == 0x115F ||
           cp == 0x1160 || cp == 0x17B4 || cp == 0x17B5 || cp == 0x180E || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0x3164 ||
           cp == 0xFEFF || cp == 0xFFA0 || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// UTF-16 units of valid UTF-8 text without control characters; -1 when it is not that. `visible` tells
// whether any code point draws something.
int Utf16Units(std::string_view s, bool& visible) {
    visible = false;
    int units = 0;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes. 0xC0 and 0xC1 could only start
        // overlong forms and 0xF5 upwards lies past U+10FFFF, so they fail here, as does a stray
        // continuation byte.
        int extra = c < 0x80                   ? 0
                    : (c >= 0xC2 && c <= 0xDF) ? 1
                    : (c >= 0xE0 && c <= 0xEF) ? 2
                    : (c >= 0xF0 && c <= 0xF4) ? 3
                                               : -1;
        // Refuses a sequence cut off by the end of the text: with size 3, i = 1 and extra = 2, the
        // last byte would be at index 3. For a single byte the bound is one higher, so the test
        // never fires.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1u : 0u)) return -1;
        // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // extra bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) return -1;
            cp = cp << 6 | (n & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The smallest value for each length rules out overlong forms: E0 80 80 decodes to 0,
        // below 0x800. Surrogates are refused because they are not characters in UTF-8.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return -1;
        visible = visible || !Invisible(cp);
        // Code points from 0x10000 up take a surrogate pair in UTF-16, so U+1F600 counts as 2
        // towards the nickname limit.
        units += cp >= 0x10000 ? 2 : 1;
        i += static_cast<size_t>(extra) + 1;
    }
    return units;
}

// A member of the exact kind, or a refusal text.
const json* Member(const json& o, const char* name, json::value_t kind, std::string& why) {
    // The returned pointer points into `o` and is good only while that object lives unchanged.
    // `why` is written only on failure.
    auto it = o.find(name);
    if (it == o.end()) {
        why = std::string("the record has no ") + name;
        return nullptr;
    }
    // Asking for a float also accepts an integer, since JSON may write a whole score as 5. Asking
    // for an integer does not accept 5.0.
    bool fits = kind == json::value_t::number_integer ? it->is_number_integer()
                : kind == json::value_t::number_float ? it->is_number()
                                                      : it->type() == kind;
    if (!fits) {
        why = std::string(name) + " is not of the right kind";
        return nullptr;
    }
    return &*it;
}

bool Int32Member(const json& o, const char* name, int32_t& out, std::string& why) {
    const json* m = Member(o, name, json::value_t::number_integer, why);
    if (!m) return false;
    // The parser stores non-negative integers as unsigned. They are compared as such because
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
    if (m->is_number_unsigned() ? m->get<uint64_t>() > 2147483647u
                                : (m->get<int64_t>() < INT32_MIN || m->get<int64_t>() > INT32_MAX)) {
        why = std::string(name) + " is out of range";
        return false;
    }
    out = static_cast<int32_t>(m->get<int64_t>());
    return true;
}

// The key's digits after a path prefix.
std::optional<uint32_t> KeyAfter(std::string_view target, std::string_view prefix) {
    if (!target.starts_with(prefix)) return std::nullopt;
    std::string_view digits = target.substr(prefix.size());
    // Five digits at most means the value cannot overflow. from_chars must also consume them all,
    // so "2000x" is no key and the request ends as 404, whereas a well-formed key out of range
    // gets 400.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    uint32_t key = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return key;
}

bool StatisticsKey(uint32_t key) {
    return key == 10001 || key == 10002 || (key >= 20001 && key <= 20004);
}

} // namespace

DecodedRequest DecodeRequest(std::string_view method, std::string_view target, std::string_view body,
                             const DecodeLimits& limits) {
    if (target == kAdRulesPath) {
        if (method != "GET") return Refuse(405, "the ad rule file is read with GET");
        DecodedRequest r;
        r.ok = true;
        r.endpoint = Endpoint::AdRules;
        return r;
    }
    DecodedRequest r;
    if (auto key = KeyAfter(target, kLeaderboardPath)) {
        if (*key < 20005 || *key > 20008)
            return Refuse(400, "leaderboard key " + std::to_string(*key) + " out of range");
        r.endpoint = Endpoint::Leaderboard;
        r.key = *key;
    } else if (auto skey = KeyAfter(target, kStatisticsPath)) {
        if (!StatisticsKey(*skey))
            return Refuse(400, "statistics key " + std::to_string(*skey) + " out of range");
        r.endpoint = Endpoint::Statistics;
        r.key = *skey;
    } else if (target == kAnalyticsPath) {
        r.endpoint = Endpoint::Analytics;
    } else {
        return Refuse(404, "no such endpoint");
    }
    // Tested after the path, so an unknown path is 404 and a bad key 400 whatever the method.
    if (method != "POST") return Refuse(405, "records are sent with POST");

    r.json.resize(body.size());
    // The cast to uint8_t matters: a plain char may be signed, and a byte of 0x80 or more would
    // then index before the table.
    for (size_t i = 0; i < body.size(); ++i)
        r.json[i] = static_cast<char>(Halvard::DataNet::kServiceRecvByteMap[static_cast<uint8_t>(body[i])]);
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    json o = json::parse(r.json, nullptr, false);
    if (o.is_discarded() || !o.is_object()) return Refuse(400, "the body is not a scrambled JSON object");

    std::string why;
    const json* machine = Member(o, "Machine", json::value_t::string, why);
    if (!machine) return Refuse(400, why);
    r.machine = machine->get<std::string>();
    if (!IsMachine(r.machine)) return Refuse(400, "Machine is not 32 lower-case hex digits");

    if (r.endpoint == Endpoint::Analytics) {
        // Each lookup runs only if the one before it succeeded, so `why` names the first member
        // that failed. TypeID must be present and fit 32 bits, but its value is not kept.
        const json* mainKey = Member(o, "MainKey", json::value_t::string, why);
        const json* subKey = mainKey ? Member(o, "SubKey", json::value_t::string, why) : nullptr;
        const json* package = subKey ? Member(o, "PackageName", json::value_t::string, why) : nullptr;
        const json* dic = package ? Member(o, "Dic", json::value_t::object, why) : nullptr;
        int32_t typeId = 0;
        if (!dic || !Int32Member(o, "TypeID", typeId, why)) return Refuse(400, why);
        if (mainKey->get_ref<const std::string&>().empty()) return Refuse(400, "MainKey is empty");
        for (const auto& [k, v] : dic->items())
            if (!v.is_string()) return Refuse(400, "Dic." + k + " is not a string");
        r.mainKey = mainKey->get<std::string>();
        r.ok = true;
        return r;
    }

    int32_t kind = 0;
    if (!Int32Member(o, "KindID", kind, why)) return Refuse(400, why);
    if (kind != 8) return Refuse(400, "KindID " + std::to_string(kind) + " is not this game's");
    if (r.endpoint == Endpoint::Statistics) {
        int32_t typeId = 0;
        if (!Int32Member(o, "TypeID", typeId, why)) return Refuse(400, why);
        r.ok = true;
        return r;
    }

    // Needs no default: the range check on the leaderboard path lets through only 20005 to 20008.
    switch (r.key) {
        case 20005: {
            int32_t rankType = 0;
            if (!Int32Member(o, "RankType", rankType, why)) return Refuse(400, why);
            if (rankType != 1) return Refuse(400, "RankType " + std::to_string(rankType) + " is not a board");
            const json* num = Member(o, "Num", json::value_t::number_float, why);
            if (!num) return Refuse(400, why);
            double value = num->get<double>();
            // The game's score is never negative; 1e9 points keeps hundredths far inside 64 bits.
            if (!std::isfinite(value) || value < 0 || value > 1e9) return Refuse(422, "Num is out of range");
            // Rounds instead of truncating because decimals are inexact in binary: 0.29 * 100.0 is
            // 28.999999999999996, which must become 29. The cap below is in hundredths as well.
            r.cents = std::llround(value * 100.0);
            if (limits.maxCents && r.cents > *limits.maxCents)
                return Refuse(422, "Num is above the highest score taken here");
            break;
        }
        case 20006: {
            int32_t rankType = 0;
            // Member names are case-sensitive: this record spells it "rankType", while 20005 uses
            // "RankType".
            if (!Int32Member(o, "rankType", rankType, why)) return Refuse(400, why);
            if (rankType != 1) return Refuse(400, "rankType " + std::to_string(rankType) + " is not a board");
            break;
        }
        case 20007:
            if (!Int32Member(o, "CountryID", r.country, why)) return Refuse(400, why);
            if (r.country < 0 || r.country > limits.maxCountry)
                return Refuse(422, "CountryID " + std::to_string(r.country) + " is not a country");
            break;
        case 20008: {
            const json* name = Member(o, "NickName", json::value_t::string, why);
            if (!name) return Refuse(400, why);
            r.nickName = name->get<std::string>();
            bool visible = false;
            // A negative count has to be told apart before the length test, or malformed text
            // would be reported as a wrong length. A name of spaces passes the length test and is
            // stopped by the visibility test.
            int units = Utf16Units(r.nickName, visible);
            if (units < 0) return Refuse(422, "NickName holds control characters or is not UTF-8");
            if (units == 0 || units > limits.maxNickNameUnits)
                return Refuse(422, "NickName must be 1 to " + std::to_string(limits.maxNickNameUnits) +
                                       " characters");
            if (!visible) return Refuse(422, "NickName has no visible character");
            break;
        }
    }
    r.ok = true;
    return r;
}

} // namespace tetherorb::services
