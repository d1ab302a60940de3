// Drives the authoring tool's scene headless: an engine with the systems the tool needs, the scene built
// with given map data saving to a given file, and the keyboard as a designer uses it.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"
#include "game/maptool/MapConfigEdit.h"
#include "game/maptool/MapDataFile.h"
#include "game/maptool/MapToolScene.h"
#include "game/maptool/PillItem.h"

namespace maptool_test {

inline std::filesystem::path ShippedMapFile() {
    return std::filesystem::path(TETHERORB_ASSETS_DIR) / "Tetherorb" / "MapData.asset";
}

inline MapData ShippedMap() {
    std::string error;
    auto map = MapDataFile::Read(ShippedMapFile(), &error);
    if (!map) throw std::runtime_error("the shipped map data does not load: " + error);
    return *map;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MapToolHarness {
public:
    explicit MapToolHarness(MapData map = ShippedMap(), std::filesystem::path file = {}, uint32_t seed = 1) {
        engine_.emplace(engine::EngineOptions{.clock = engine::ClockMode::Fixed, .seed = seed, .headless = true},
                        engine::EngineBackends{});
        engine_->AddSystem<engine::InputSystem>();
        engine_->AddSystem<engine::TweenManager>();
        engine_->AddSystem<engine::UISystem>();
        engine_->AddSystem<engine::RenderSystem>();
        auto content = std::make_shared<MapToolContent>();
        content->map = std::move(map);
        content->file = std::move(file);
        RegisterMapToolScene(content);
        engine::SceneManager::LoadScene(std::string(kMapToolScene));
        Step(2);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->RunFrame();
    }
    // A key pressed for one frame and let go in the next.
    void Press(engine::KeyCode key) {
        engine::InputSystem::Get().QueueKeyDown(key);
        Step();
        engine::InputSystem::Get().QueueKeyUp(key);
        Step();
    }
    void Set(engine::Ref<engine::InputField>& field, const std::string& text) { field->SetText(text); }

    MapConfigEdit& tool() { return *engine::FindObjectOfType<MapConfigEdit>(); }
    // The pillars on screen, by list position: (number, x, upper height, lower height).
    struct Pillar {
        int index;
        float x, y, up, down;
    };
    std::vector<Pillar> Pillars() {
        std::vector<Pillar> out;
        for (auto& p : tool().pillItems)
            if (p)
                out.push_back({p->index, p->transform().position().x, p->transform().position().y, p->GetUpY(),
                               p->GetDownY()});
        return out;
    }
    float toolX() { return tool().transform().position().x; }

private:
    std::optional<engine::Engine> engine_;
};

} // namespace maptool_test
