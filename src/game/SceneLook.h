// What the game scene's objects carry for drawing: world sprites, the line, HUD texts, bars, pictures and
// the animators of the level scenery. These hold values only; the renderer and the UI toolkit draw them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A picture in the world: a sprite name (or a plain shape when empty), a tint and a size in world units.
class GameSprite final : public engine::Component {
public:
    std::string sprite;
    engine::Color color = engine::Color::white();
    engine::Vector2 size{1, 1};
    engine::Vector2 offset{}; // of the picture's centre from the object, in its local units
    int sortingOrder = 0;
};

// A line through points in world space.
class GameLine final : public engine::Component {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
    void SetPosition(int index, engine::Vector3 p) {
        if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
    }
    engine::Vector3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)]
                                                     : engine::Vector3{};
    }
    std::string sortingLayerName;
    engine::Color color = engine::Color::white();
    float width = 0.1f;

private:
    std::vector<engine::Vector3> positions_;
};

// A text label of the HUD.
class GameText final : public engine::Component {
public:
    std::string text;
    engine::Color color = engine::Color::white();
    int fontSize = 32;
};

// A bar of the HUD: value within [minValue, maxValue], clamped as a slider widget clamps it.
class GameSlider final : public engine::Component {
public:
    float value() const { return value_; }
    void SetValue(float v) { value_ = engine::Mathf::Clamp(v, minValue, maxValue); }
    float minValue = 0.0f, maxValue = 1.0f;

private:
    float value_ = 0.0f;
};

// A UI picture: sprite name, tint and fill amount.
class GamePicture final : public engine::Component {
public:
    engine::Color color() const { return color_; }
    void SetColor(engine::Color c) { color_ = c; }
    std::string sprite;
    float fillAmount = 1.0f;

private:
    engine::Color color_ = engine::Color::white();
};

// Plays named states; keeps the last state played and how many plays there were.
class GameAnimator final : public engine::Component {
public:
    std::vector<std::string> states;
    void Play(const std::string& state) {
        current = state;
        ++plays;
    }
    std::string current;
    int plays = 0;
};
