// One row of the leaderboard: the flag, the place (a medal for places 1 to 3, the number below them), the
// nickname and the score, in the own colour "#FFEB5EFF" when the row's machine id is the one this client
// sends, else "#FFFEE1FF". Nicknames are escaped, so a name is always shown as it was typed.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class OrbitraGameMgr;

class UIRankItem final : public engine::Component {
public:
    static constexpr std::string_view kOwnColor = "#FFEB5EFF", kOtherColor = "#FFFEE1FF";

    engine::Ref<engine::Text> _name, _score, _rank;
    std::array<std::shared_ptr<engine::Sprite>, 3> rankSprite; // medals of places 1, 2, 3
    engine::Ref<engine::Image> rankImage;
    engine::Ref<engine::Image> nationalFlag;
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;

    void SetData(std::string_view name, float num, int rank, int contryId, std::string_view machineID);
    // The same with the machine id this client sends already at hand (a list fills its rows with one).
    void SetData(std::string_view name, float num, int rank, int contryId, std::string_view machineID,
                 std::string_view ownMachineID);
    static std::string ChangeTxtColor(std::string_view content, std::string_view color);
    // The machine id that this client's leaderboard records carry.
    static std::string OwnMachineId();

protected:
    void Awake() override;

private:
    // Sets the label to `content` in colour markup, built in a buffer kept from row to row.
    void Show(engine::Text& label, std::string_view content, std::string_view color, bool escape);
    std::string line_;
};
