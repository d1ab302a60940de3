#include "datanet/RankConnect.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "datanet/NetMgr.h"
#include "datanet/internal/Guarded.h"
#include "engine/ui/RichText.h"
#include "engine/prefs/PlayerPrefs.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace Halvard::DataNet {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

namespace {

constexpr uint32_t kMain = MessageID::MainID_Game;

// Decodes one UTF-8 sequence at `at`; an invalid byte decodes as U+FFFD of length 1.
char32_t DecodeUtf8(std::string_view s, size_t at, size_t& length) {
    auto lead = static_cast<unsigned char>(s[at]);
    length = 1;
    if (lead < 0x80) return lead;
    // The number of continuation bytes follows from the lead byte. 0xC0 and 0xC1 could only begin
    // overlong forms, and leads above 0xF4 would pass U+10FFFF, so both count as invalid.
    int extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        extra = 2;
    else if (lead >= 0xF0 && lead <= 0xF4)
        extra = 3;
    else
        return 0xFFFD;
    // The last continuation byte must lie inside the text: a three-byte lead at 4 in a text of 6
    // bytes needs index 6 and is refused.
    if (at + static_cast<size_t>(extra) >= s.size()) return 0xFFFD;
    // The mask keeps the payload bits of the lead: 5, 4 or 3 bits for 1, 2 or 3 continuation
    // bytes. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        auto c = static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (c & 0x3F);
    }
    // The smallest code point that needs each length. E0 80 80 has well-formed bytes but gives 0,
    // below 0x800, so it is refused as overlong; surrogates are refused too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    // Set only on success. After a failure the length stays 1, so the caller moves on by one byte
    // and decodes the rest afresh.
    length = static_cast<size_t>(extra) + 1;
    return cp;
}

// Does not check cp; it relies on DecodeUtf8, which yields neither surrogates nor values above
// U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A name worth storing: present and not empty.
bool HasName(const std::optional<std::string>& name) {
    return name && !name->empty();
}

} // namespace

RankConnect::RankConnect(NetMgr& rankNetMgr) : net_(rankNetMgr) {
    // The lambdas capture this, which is why the destructor must unregister them before the object
    // goes away.
    net_.RegisterListener(
        kMain, MessageID::SubID_RankQuest,
        [this](std::optional<std::vector<uint8_t>> b) { RankQuestCallBack(std::move(b)); },
        "RankConnect.RankQuestCallBack");
    net_.RegisterListener(
        kMain, MessageID::SubID_RankSendCountryID,
        [this](std::optional<std::vector<uint8_t>> b) { CountryBack(std::move(b)); },
        "RankConnect.CountryBack");
    net_.RegisterListener(
        kMain, MessageID::SubID_ChangeName,
        [this](std::optional<std::vector<uint8_t>> b) { ChangeNameBack(std::move(b)); },
        "RankConnect.ChangeNameBack");
    // Nothing is retried; the player keeps what the screens showed, and the log says why nothing changed.
    errorToken_ = net_.ResisterErrorListener([](const std::string& error) {
        XDebug::LogWarning("RankConnect: no answer from the leaderboard service: " + error, LogHelper::Net);
    });
}

RankConnect::~RankConnect() {
    net_.UnResisterErrorListener(errorToken_);
    net_.UnRegisterListener(kMain, MessageID::SubID_RankQuest);
    net_.UnRegisterListener(kMain, MessageID::SubID_RankSendCountryID);
    net_.UnRegisterListener(kMain, MessageID::SubID_ChangeName);
}

std::string RankConnect::NickName() const {
    return engine::PlayerPrefs::GetString(kNickNameKey);
}

// Raises no event; the answer callbacks invoke changeName themselves after this call.
void RankConnect::SetNickName(const std::string& value) {
    engine::PlayerPrefs::SetString(kNickNameKey, value);
    nickName = value;
}

int32_t RankConnect::CountryID() const {
    return engine::PlayerPrefs::GetInt(kCountryKey);
}

std::optional<std::string> RankConnect::Machine() const {
    if (!machine_) return std::nullopt;
    return machine_();
}

// The name is cut before it is sent, and nothing is stored here. The stored name changes once
// ChangeNameBack accepts the answer.
void RankConnect::ChangeName(const std::optional<std::string>& name) {
    std::string cut = name ? CutNickName(*name) : std::string();
    if (cut.empty()) {
        XDebug::LogWarning("RankConnect.ChangeName: an empty name is not sent", LogHelper::Net);
        return;
    }
    ChangeNameQuest quest;
    quest.Machine = Machine();
    quest.NickName = std::move(cut);
    net_.Quest(quest);
}

void RankConnect::SendCountryID(int32_t countryId) {
    GameRankCountry quest;
    quest.Machine = Machine();
    quest.CountryID = countryId;
    net_.Quest(quest);
}

// With questnew the event follows when the answer arrives. Without it, the cached list is
// delivered at once, before this call returns, and no request is made.
void RankConnect::SendQuest(bool questnew) {
    if (questnew) {
        PlayerRankDataQuest quest;
        quest.Machine = Machine();
        quest.rankType = static_cast<int32_t>(rankType);
        net_.Quest(quest);
        return;
    }
    afterGetResult.Invoke(allRankData);
}

// Sent one-way, so no callback follows. The name comes from the preferences, and the score is
// rounded so that the record carries at most two decimals.
void RankConnect::SendRequest(float value, Halvard::DataNet::RankType type) {
    GameRank rank;
    rank.Machine = Machine();
    rank.NickName = NickName();
    rank.RankType = static_cast<int32_t>(type);
    rank.Num = TwoDecimals(value);
    net_.Send(rank);
}

void RankConnect::RankQuestCallBack(std::optional<std::vector<uint8_t>> bytes) {
    auto answer = JsonMessage::Deserialize<GameRankList>(bytes);
    if (!answer) {
        XDebug::LogError("RankConnect: a leaderboard answer without a record changes nothing",
                         LogHelper::Net);
        return;
    }
    int unknown = 0;
    // Ids are corrected inside the answer before the list is moved out, so listeners never see an
    // unknown one. An absent list stays none, which differs from an empty list.
    if (answer->list)
        for (GameRankListInfo& entry : *answer->list)
            if (!KnownCountry(entry.CountryID)) entry.CountryID = 0, ++unknown;
    if (!KnownCountry(answer->UserCountryID)) answer->UserCountryID = 0, ++unknown;
    if (unknown > 0)
        XDebug::LogWarning("RankConnect: " + std::to_string(unknown) +
                               " country ids of the leaderboard are not in the country table; shown as 0",
                           LogHelper::Net);

    allRankData = std::move(answer->list);
    M_Data own;
    own.m_contry = answer->UserCountryID;
    own.m_name = answer->UserNickName.value_or("");
    own.m_Num = answer->UserNum;
    own.m_rankType = answer->RankType;
    own.m_rank = answer->UserRank;
    m_Data = std::move(own);
    // Without a name in the answer, m_Data holds an empty name while the stored nickname stays and
    // changeName is not raised.
    if (HasName(answer->UserNickName)) {
        SetNickName(*answer->UserNickName);
        changeName.Invoke(*answer->UserNickName);
    }
    // Raised last, so its listeners find allRankData, m_Data and the nickname from the same
    // answer.
    afterGetResult.Invoke(allRankData);
}

void RankConnect::ChangeNameBack(std::optional<std::vector<uint8_t>> bytes) {
    // The record must be qualified, because inside this class the plain name means the method.
    auto answer = JsonMessage::Deserialize<Halvard::DataNet::ChangeNameBack>(bytes);
    if (!answer || !HasName(answer->NickName)) {
        XDebug::LogError("RankConnect: a nickname answer without a name changes nothing", LogHelper::Net);
        return;
    }
    SetNickName(*answer->NickName);
    changeName.Invoke(*answer->NickName);
}

void RankConnect::CountryBack(std::optional<std::vector<uint8_t>> bytes) {
    auto answer = JsonMessage::Deserialize<Halvard::DataNet::CountryBack>(bytes);
    if (!answer) {
        XDebug::LogError("RankConnect: a country answer without a record changes nothing", LogHelper::Net);
        return;
    }
    if (!KnownCountry(answer->CountryID)) {
        XDebug::LogError("RankConnect: the country id " + std::to_string(answer->CountryID) +
                             " is not in the country table; the stored country stays",
                         LogHelper::Net);
        return;
    }
    engine::PlayerPrefs::SetInt(kCountryKey, answer->CountryID);
    changeCountry.Invoke(answer->CountryID);
}

std::string RankConnect::CutNickName(std::string_view name) {
    // Counts UTF-16 units: a code point from U+10000 up takes two. The lower bound of 1 in the
    // clamp pads nothing; an empty name skips both loops and stays empty.
    int total = 0;
    for (size_t at = 0, len = 0; at < name.size(); at += len)
        total += DecodeUtf8(name, at, len) >= 0x10000 ? 2 : 1;
    int limit = std::clamp(total, 1, kMaxNickNameUnits);
    std::string out;
    int units = 0;
    for (size_t at = 0, len = 0; at < name.size(); at += len) {
        char32_t cp = DecodeUtf8(name, at, len);
        int width = cp >= 0x10000 ? 2 : 1;
        // Five letters and one emoji make 7 units, so the limit is 6. After the letters 5 + 2
        // exceeds 6, and the result is the five letters.
        if (units + width > limit) break; // never half of a surrogate pair
        units += width;
        AppendUtf8(out, cp);
    }
    return out;
}

// Rounds the decimal text instead of multiplying by 100, so binary error in the product cannot tip
// a tie. 1.125 gives digits 1125 and exponent -3; one digit is dropped, 112 becomes 113, and the
// result is 1.13. NaN and infinities are returned as they are.
float RankConnect::TwoDecimals(float value) {
    if (!std::isfinite(value)) return value;
    // The shortest text as sign, digits and a power of ten: value = digits x 10^exponent.
    std::string text = JsonMessage::FloatText(value);
    bool negative = text[0] == '-';
    std::string digits;
    int exponent = 0;
    bool afterPoint = false;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c == 'e' || c == 'E') {
            exponent += std::stoi(text.substr(i + 1));
            break;
        } else {
            digits += c;
            // Each digit after the point lowers the power of ten by one, so digits x 10^exponent
            // keeps the value.
            if (afterPoint) --exponent;
        }
    }
    if (exponent >= -2) return value; // two decimals or fewer already
    size_t drop = static_cast<size_t>(-2 - exponent);
    // When every digit is dropped, 0 remains to be rounded: digits 6 with exponent -3 give 0 and a
    // first dropped digit of 6, hence 0.01.
    std::string kept = drop < digits.size() ? digits.substr(0, digits.size() - drop) : "0";
    char first = drop <= digits.size() ? digits[digits.size() - drop] : '0';
    if (first >= '5') { // half away from zero: the magnitude goes up
        // The carry runs left through the nines. For 9.996 the kept 999 becomes 000 and gains a
        // leading 1, so 1000e-2 reads back as 10.
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[i] == '9'; --i)
            kept[i] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    std::string rounded = (negative ? "-" : "") + kept + "e-2";
    float result = 0.0f;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    return result;
}

std::string RankConnect::EscapeMarkup(std::string_view name) {
    return engine::RichText::Escape(name);
}

} // namespace Halvard::DataNet
