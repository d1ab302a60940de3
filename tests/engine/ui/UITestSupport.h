// A headless engine with input, tweens and the UI system, and helpers to build UI objects and press.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace ui_test {

class UIFixture : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::InputSystem& input = engine.AddSystem<engine::InputSystem>();
    engine::TweenManager& tweens = engine.AddSystem<engine::TweenManager>();
    engine::UISystem& ui = engine.AddSystem<engine::UISystem>();

    engine::NullDisplay& display() { return static_cast<engine::NullDisplay&>(engine.display()); }

    // A root canvas with a scaler for 720 x 1280 matching at 0.5.
    engine::Canvas& MakeCanvas(int sortingOrder = 0, bool scaler = true) {
        engine::GameObject& o = engine::GameObject::CreateUI("Canvas");
        if (scaler) o.AddComponent<engine::CanvasScaler>();
        auto& c = o.AddComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    // A UI object placed by its bottom left corner, in the parent's units from the parent's bottom left.
    static engine::RectTransform& Place(engine::Transform& parent, const std::string& name, float x, float y,
                                        float w, float h) {
        engine::GameObject& o = engine::GameObject::CreateUI(name);
        engine::RectTransform& rt = *o.rectTransform();
        rt.SetParent(&parent, false);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        return rt;
    }
    static engine::Image& Picture(engine::Transform& parent, const std::string& name, float x, float y,
                                  float w, float h) {
        return Place(parent, name, x, y, w, h).gameObject().AddComponent<engine::Image>();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // A press and its release a frame later, at a screen point.
    void Tap(engine::Vector2 at) {
        input.QueuePointerDown(at);
        input.QueuePointerUp(at);
        Frames(2);
    }
};

} // namespace ui_test
