// The camera's blur: the built-in "Hidden/MotionBlur" post-effect with its named uniforms
// ("_IterationNumber", "_Value", "_Value2", "_Value3", "_ScreenResolution"). A screen that opens over the
// world asks for one blurred capture of the frame (Capture) and shows it as its backdrop: the blur runs
// once per opening, never every frame. Without a renderer that draws (headless) it switches itself off.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

class MotionBlurEffects final : public engine::Component {
public:
    std::shared_ptr<engine::Shader> shaderIn = engine::Shader::Find("Hidden/MotionBlur");
    std::shared_ptr<engine::Shader> CurShader;
    std::shared_ptr<engine::Material> CurMaterial;
    float IterationNumber = 15;
    float Intensity = 0.02f;
    float OffsetX = 0.5f;
    float OffsetY = 0.5f;
    std::array<float, 4> ScreenResolution{}; // the source's width and height, 0, 0
    static inline float ChangeValue = 0, ChangeValue2 = 0, ChangeValue3 = 0, ChangeValue4 = 0;

    // One capture of this frame's world through the blur (a plain copy without a shader); null when off.
    std::shared_ptr<engine::FrameCapture> Capture(int downscale = 2);
    // The material with the uniforms of now, made on first use.
    engine::Material* material();

protected:
    void Start() override;
    void OnDisable() override;
};
