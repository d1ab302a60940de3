// The game scene headless with its screens attached as the program attaches them (the start screen and
// the panels its buttons open), the click sounds and the analytics events it sends recorded, and named
// stand-in pictures to tell which picture a widget shows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/IcSdkEnum.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "screens/Panels.h"
#include "ScreensFixture.h"
#include "support/GameHarness.h"

namespace screens_test {

struct SentEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    InformationCollection::IcSdkEnum target;
};

// A picture with a name and no pixels.
inline std::shared_ptr<engine::Sprite> Named(const std::string& name) {
    return std::make_shared<engine::Sprite>(nullptr, engine::TextureRect{0, 0, 40, 40}, engine::Vector2{0.5f, 0.5f},
                                            100.0f, name);
}

// The name of the picture an image shows ("" for none).
inline std::string Shown(const engine::Image* image) {
    return image && image->sprite() ? image->sprite()->name() : std::string();
}

class PanelsGame {
public:
    explicit PanelsGame(test_support::GameHarnessOptions options = {},
                        GameContent content = test_support::ShippedContent())
        : game(test_support::WithScreens(std::move(options)), std::move(content)) {
        UIBeginOBView& begin = test_support::BeginScreen();
        panels = {begin.uiShop, begin.rankUI, begin.countrySelect, begin.uiSet, {}};
        if (engine::Transform* close = panels.set->transform().Find("Panel/Close"))
            panels.setClose = engine::Ref<engine::Button>(close->gameObject().GetComponent<engine::Button>());
        OrbitraGameMgr& mgr = game.mgr();
        mgr.playSound = [this](const std::string& path, GameSoundKind) { sounds.push_back(path); };
        mgr.eventSent.Add([this](const std::string& name, const std::map<std::string, std::string>& parameters,
                                 InformationCollection::IcSdkEnum target) {
            events.push_back({name, parameters, target});
        });
    }

    // The click sounds played so far.
    int Clicks() const {
        int n = 0;
        for (const std::string& s : sounds)
            n += s == OrbitraGameMgr::ClickBtnAudio;
        return n;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const SentEvent& e : events)
            names.push_back(e.name);
        return names;
    }

    test_support::GameHarness game;
    StartPanels panels;
    std::vector<std::string> sounds;
    std::vector<SentEvent> events;
};

} // namespace screens_test
