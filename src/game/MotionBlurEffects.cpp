/*
 * Keeps one blur material and lends it to single frame captures. Start picks the shader and
 * disables the component where nothing can be drawn; Capture then refreshes the material's
 * uniforms and hands it to the renderer.
 */
#include "game/MotionBlurEffects.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

void MotionBlurEffects::Start() {
    CurShader = shaderIn;
    ChangeValue = Intensity;
    ChangeValue2 = OffsetX;
    ChangeValue3 = OffsetY;
    ChangeValue4 = IterationNumber;
    if (gameObject().engine().options().headless || !gameObject().engine().FindSystem<engine::RenderSystem>())
        SetEnabled(false);
}

engine::Material* MotionBlurEffects::material() {
    if (!CurShader) return nullptr;
    if (!CurMaterial) CurMaterial = std::make_shared<engine::Material>(CurShader);
    ScreenResolution = {static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height()), 0, 0};
    // Written on every call, so changed fields or a resized screen reach the next capture.
    CurMaterial->SetFloat("_IterationNumber", IterationNumber);
    CurMaterial->SetFloat("_Value", Intensity);
    CurMaterial->SetFloat("_Value2", OffsetX);
    CurMaterial->SetFloat("_Value3", OffsetY);
    CurMaterial->SetVector("_ScreenResolution", ScreenResolution[0], ScreenResolution[1], 0, 0);
    return CurMaterial.get();
}

std::shared_ptr<engine::FrameCapture> MotionBlurEffects::Capture(int downscale) {
    if (!enabled()) return nullptr;
    auto* render = gameObject().engine().FindSystem<engine::RenderSystem>();
    if (!render) return nullptr;
    // Called for its effect on CurMaterial, which stays null without a shader and makes the
    // capture a plain copy.
    material();
    return render->CaptureFrame(CurMaterial, downscale);
}

void MotionBlurEffects::OnDisable() {
    CurMaterial.reset();
}
