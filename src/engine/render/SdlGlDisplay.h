// The windowed display: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is all the
// platform has), its events queued into the input state, and the drawn frame read back for screenshots.
//
// Works under X11, Wayland and SDL's "offscreen" video driver, which gives an EGL context without any
// display server (SDL_VIDEODRIVER=offscreen), so screenshots also work on a machine with no screen.
// OpenOrHeadless() is what a program's main calls: a window when there is one, otherwise one line saying
// why and the null display, never a crash.
#pragma once

#include <memory>
#include <string>

#include "engine/core/DisplayBackend.h"

struct SDL_Window;

namespace engine {

namespace render_internal {
struct GlApi;
}

class SdlGlDisplay final : public DisplayBackend {
public:
    SdlGlDisplay();
    ~SdlGlDisplay() override;
    SdlGlDisplay(const SdlGlDisplay&) = delete;
    SdlGlDisplay& operator=(const SdlGlDisplay&) = delete;

    // A window when the platform has a display and OpenGL 3.3 (or ES 3.0); otherwise the null display,
    // with the reason and the fallback in `note` (one line). `note` is empty when the window opened.
    static std::unique_ptr<DisplayBackend> OpenOrHeadless(const DisplayMode& mode, std::string& note);

    std::string_view name() const override { return "sdl2-gl"; }
    bool drawable() const override { return context_ != nullptr; }
    bool Open(const DisplayMode& mode, std::string& error) override;
    void Close() override;
    int width() const override { return drawableWidth_; }
    int height() const override { return drawableHeight_; }
    void PollEvents() override;
    void Present() override;
    bool ReadFrame(FramePixels& out) override;

    // The driver's names: "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6".
    const std::string& rendererName() const { return renderer_; }
    const std::string& versionName() const { return version_; }
    // True when the context is OpenGL ES (shaders are then compiled as GLSL ES 3.00).
    bool gles() const { return gles_; }
    // The loaded functions; only while drawable().
    render_internal::GlApi& gl() { return *gl_; }
    // Asks Open() for OpenGL ES 3.0 first (what phones have); by default OpenGL 3.3 core comes first.
    void PreferGles(bool prefer) { preferGles_ = prefer; }
    // Toggles vsync; false when the driver refuses.
    bool SetVSync(bool on);

private:
    bool CreateContext(bool es, std::string& error);
    void UpdateSizes();
    // Window coordinates (origin top left) to drawable pixels with the origin at the bottom left.
    struct Point {
        float x, y;
    };
    Point ToScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
    std::unique_ptr<render_internal::GlApi> gl_;
    bool videoInitialised_ = false;
    bool gles_ = false;
    bool preferGles_ = false;
    std::string renderer_, version_;
    int windowWidth_ = 0, windowHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
};

} // namespace engine
