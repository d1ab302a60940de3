/*
 * Fills one leaderboard row with its flag, place, name and score. SetData compares the entry's
 * machine id with the player's to choose a colour, and Show wraps each text in that colour's tag,
 * building it in the reused line_. The shorter SetData looks up the own id on each call; UIRank
 * passes it in instead.
 */
#include "screens/UIRankItem.h"

#include <charconv>

#include "base/CommonTool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/OrbitraGameMgr.h"
#include "screens/PanelLook.h"
#include "shell/HVMain.h"

namespace {

std::string_view Trimmed(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(kSpace);
    // An all-blank text ends here, because npos is no valid start for substr. For " Ann " first is
    // 1 and the last match 3, so the length is 3 - 1 + 1 = 3. The result is a view into the
    // caller's characters.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

} // namespace

void UIRankItem::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
}

std::string UIRankItem::ChangeTxtColor(std::string_view content, std::string_view color) {
    std::string out;
    // The 16 is the fixed part of the tags: 7 for "<color=", 1 for ">" and 8 for "</color>".
    out.reserve(content.size() + color.size() + 16);
    out.append("<color=").append(color).append(">").append(content).append("</color>");
    return out;
}

std::string UIRankItem::OwnMachineId() {
    // With a root, the client's id is used, or an empty one if it has none; CommonTool is asked
    // only when there is no root.
    if (auto* root = Halvard::Main::HVMain::Instance()) return root->RankConnect().Machine().value_or("");
    return NXBasic::Common::CommonTool::GetMachineID();
}

void UIRankItem::SetData(std::string_view name, float num, int rank, int contryId, std::string_view machineID) {
    SetData(name, num, rank, contryId, machineID, OwnMachineId());
}

void UIRankItem::Show(engine::Text& label, std::string_view content, std::string_view color, bool escape) {
    line_.clear();
    line_.append("<color=").append(color).append(">");
    // Names are escaped so that markup typed into one shows as text; the numbers formatted here
    // contain none.
    if (escape)
        engine::RichText::AppendEscaped(line_, content);
    else
        line_.append(content);
    line_.append("</color>");
    label.SetText(line_);
}

void UIRankItem::SetData(std::string_view name, float num, int rank, int contryId, std::string_view machineID,
                         std::string_view ownMachineID) {
    if (nationalFlag && orbitraGameMgr) nationalFlag->SetSprite(panel_look::Flag(*orbitraGameMgr, contryId));
    const bool own = Trimmed(machineID) == ownMachineID;
    const std::string_view c = own ? kOwnColor : kOtherColor;
    // Fits the longest score: 39 digits, a point, two decimals and a sign make 43. to_chars writes
    // no terminator, so lengths come from r.ptr.
    char number[64];
    if (rank >= 1 && rank <= 3) {
        if (rankImage) {
            rankImage->gameObject().SetActive(true);
            // Ranks 1 to 3 map to sprites 0 to 2.
            rankImage->SetSprite(rankSprite[static_cast<size_t>(rank - 1)]);
        }
        if (_rank) _rank->gameObject().SetActive(false);
    } else {
        // Rows are reused, so each branch also undoes the other: a row going from rank 3 to 4 must
        // lose its picture and regain its number.
        if (rankImage) rankImage->gameObject().SetActive(false);
        if (_rank) {
            _rank->gameObject().SetActive(true);
            const auto r = std::to_chars(number, number + sizeof number, rank);
            Show(*_rank, std::string_view(number, static_cast<size_t>(r.ptr - number)), c, false);
        }
    }
    if (_name) Show(*_name, Trimmed(name), c, true);
    if (_score) {
        // Two decimals with '.', as the game's "F2".
        const auto r = std::to_chars(number, number + sizeof number, static_cast<double>(num),
                                     std::chars_format::fixed, 2);
        Show(*_score, std::string_view(number, static_cast<size_t>(r.ptr - number)), c, false);
    }
}
