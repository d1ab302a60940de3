// Helpers for the renderer's tests: a headless engine with the render system, and a real window on SDL's
// offscreen (EGL) driver whose frames the tests read back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlGlDisplay.h"

namespace render_test {

// Packed colour of the first vertex of each quad, in draw order, whichever vertex its batch holds.
inline std::vector<uint32_t> QuadColours(const engine::DrawList& list) {
    std::vector<uint32_t> out;
    for (const engine::DrawList::Batch& batch : list.batches())
        for (size_t q = 0; q < batch.quadCount; ++q)
            out.push_back(list.Corner(batch, q, 0).color);
    return out;
}

struct Rgba {
    int r, g, b, a;
};
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline engine::Camera& AddCamera(float size, engine::Color background = engine::Color::black()) {
    engine::GameObject& object = engine::GameObject::Create("Camera");
    object.transform().SetPosition({0, 0, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(size);
    camera.SetBackgroundColor(background);
    return camera;
}

// A window of `width` x `height` pixels drawn by llvmpipe through EGL, without any display server.
class OffscreenWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200, kHeight = 400;

    void SetUp() override { Open(false); }
    void Open(bool gles) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto display = std::make_unique<engine::SdlGlDisplay>();
        display->PreferGles(gles);
        engine::DisplayMode mode;
        mode.width = kWidth;
        mode.height = kHeight;
        mode.vsync = false;
        std::string error;
        // A machine that cannot open this window fails the test: the screenshots of CI depend on it.
        ASSERT_TRUE(display->Open(mode, error)) << error;
        window_ = display.get();
        engine::EngineBackends backends;
        backends.display = std::move(display);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.clock = engine::ClockMode::Manual},
                                                   std::move(backends));
        render_ = &engine_->AddSystem<engine::RenderSystem>();
    }
    void TearDown() override { engine_.reset(); }

    // Runs one frame and gives what it drew.
    engine::FramePixels Frame() {
        engine::FramePixels out;
        render_->RequestFrame([&](const engine::FramePixels& frame) { out = frame; });
        engine_->RunFrame();
        return out;
    }
    // x from the left, y from the top.
    static Rgba At(const engine::FramePixels& frame, int x, int y) {
        const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(Rgba got, Rgba want, int tolerance = 3) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* render_ = nullptr;
    engine::SdlGlDisplay* window_ = nullptr;
};

} // namespace render_test
