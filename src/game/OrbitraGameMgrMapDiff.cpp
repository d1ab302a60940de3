// The death record: the last three death difficulties, kept as three digits, and how often each
// difficulty's groups repeat in the map's next sequence.
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"

using engine::PlayerPrefs;

namespace {
bool ThreeDigits(const std::string& s) {
    return s.size() == 3 && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1])) && std::isdigit(static_cast<unsigned char>(s[2]));
}
} // namespace

// Value 9 marks an unused place and never counts as a repeat: {9, 2, 2} gives 2, while {9, 9, 2}
// gives 0. A result of 0 stands both for no repeat and for a repeated 0.
int OrbitraGameMgr::GetArraySameValue(const std::vector<int>& array) {
    for (size_t i = 1; i < array.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (array[i] == array[j] && array[i] != 9) return array[i];
    return 0;
}

void OrbitraGameMgr::ChangeMapDif(int dieDiff) {
    std::string record = PlayerPrefs::GetString(MAPDIFFCREATECIG);
    // Anything but three digits (a record written by something else) starts over as "999".
    if (!ThreeDigits(record)) {
        if (!record.empty())
            engine::Debug::LogWarning("the saved death record \"" + record +
                                      "\" is unreadable; it starts again");
        record = "999";
        PlayerPrefs::SetString(MAPDIFFCREATECIG, record);
    }
    // The oldest digit drops out on the left and the new one joins on the right: "999" becomes
    // "992", then "922" after two deaths at 2. A dieDiff outside 0 to 9 would break the
    // three-digit form, and the next call would start over.
    record = record.substr(1, 2) + std::to_string(dieDiff);
    PlayerPrefs::SetString(MAPDIFFCREATECIG, record);
    std::vector<int>& digits = recordDigits_;
    digits.clear();
    for (size_t i = 0; i < 3 && i < record.size(); ++i)
        digits.push_back(record[i] - '0');
    const int a = GetArraySameValue(digits);
    if (!mapCon) return;
    auto& show = mapCon->showDiffMap;
    // The repeated difficulty gains one pass, up to 3, and the others lose one, down to 1. With a
    // = 2, counts 3, 1, 2 become 2, 1, 3.
    for (int i = 0; i < 6; ++i) {
        if (i != a && show[static_cast<size_t>(i)] >= 2) --show[static_cast<size_t>(i)];
        if (i == a && show[static_cast<size_t>(i)] <= 2) ++show[static_cast<size_t>(i)];
    }
    // Only the first four difficulties count: one pass of each, with the header's lengths, gives
    // 116 + 119 + 80 + 64 = 379.
    lastDiff = 0;
    for (int i = 0; i < 4; ++i)
        lastDiff += levelMapCount[static_cast<size_t>(i)] * show[static_cast<size_t>(i)];
}

std::string OrbitraGameMgr::GetMapDiffData(int index) const {
    std::string record = PlayerPrefs::GetString(MAPDIFFCREATECIG);
    if (index == -1) return record;
    if (index < 0 || index >= static_cast<int>(record.size())) return "";
    return record.substr(static_cast<size_t>(index), 1);
}
