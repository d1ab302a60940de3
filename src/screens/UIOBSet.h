// The settings panel: the sound and vibration toggles. Each flips its stored int ("OBVOLOUM",
// "OBVIBRATION": 0 on, 1 off) and shows its picture; the click sounds with the setting read before the
// flip, so turning the sound off still clicks. Only a stored 1 shows "off": any other value shows "on"
// (and a press stores 0 for anything but 0).
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
}

class OrbitraGameMgr;

class UIOBSet final : public engine::Component {
public:
    engine::Ref<engine::Button> vibration, voloum; // each one's first child shows its state
    std::array<std::shared_ptr<engine::Sprite>, 2> vibrations, voloums; // on (0), off (1)
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;

    void ToggleVoloum();
    void ToggleVibration();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Toggle(std::string_view key, engine::Button* button,
                const std::array<std::shared_ptr<engine::Sprite>, 2>& pictures);
    static void Show(engine::Button* button, const std::array<std::shared_ptr<engine::Sprite>, 2>& pictures,
                     int value);
};
