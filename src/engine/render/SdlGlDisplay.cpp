/*
 * Owns the SDL video subsystem, a window and its OpenGL context, and turns SDL events into engine
 * input. Open() builds these in that order, trying a second kind of context if the first fails,
 * and Close() takes them down in reverse. The window and drawable sizes are cached at opening and
 * on resize; pointer conversion and frame readback rely on them. A frame is drawn through the
 * loaded functions, read back if wanted, then shown by Present().
 */
#include "engine/render/SdlGlDisplay.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/input/Input.h"
#include "engine/render/internal/GlApi.h"

namespace engine {

namespace {

// The ranges rely on letters, digits and function keys being consecutive in KeyCode as in SDL:
// SDLK_c becomes A + 2. Left and right modifiers share one code, and unmapped keys give None,
// which PollEvents() drops.
KeyCode ToKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KeyCode::LeftControl;
        default:
            return KeyCode::None;
    }
}

// GetString returns null on failure, and building a std::string from null is undefined.
std::string GlString(render_internal::GlApi& gl, GLenum name) {
    const GLubyte* text = gl.GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

SdlGlDisplay::SdlGlDisplay() = default;

SdlGlDisplay::~SdlGlDisplay() {
    Close();
}

std::unique_ptr<DisplayBackend> SdlGlDisplay::OpenOrHeadless(const DisplayMode& mode, std::string& note) {
    note.clear();
    auto window = std::make_unique<SdlGlDisplay>();
    std::string error;
    if (window->Open(mode, error)) return window;
    // Written before the null display opens, because that call is handed the same error string.
    note = "no window (" + error + "): running headless, nothing is drawn";
    auto null = std::make_unique<NullDisplay>();
    null->Open(mode, error);
    return null;
}

bool SdlGlDisplay::Open(const DisplayMode& mode, std::string& error) {
    // Reopening releases the earlier window and context first.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Recorded at once, so that Close() on a later failure balances this initialisation.
    videoInitialised_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (mode.resizable ? SDL_WINDOW_RESIZABLE : 0);
    // SDL keeps these attributes globally and reads them when the window is created, so they are
    // reset and set before that.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    window_ = SDL_CreateWindow(mode.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode.width,
                               mode.height, flags);
    if (!window_) {
        // The SDL error is copied before Close(), whose own SDL calls could replace it.
        error =
            std::string("no window on the ") + SDL_GetCurrentVideoDriver() + " display: " + SDL_GetError();
        Close();
        return false;
    }
    std::string firstError;
    if (!CreateContext(preferGles_, firstError)) {
        std::string secondError;
        if (!CreateContext(!preferGles_, secondError)) {
            // The attempts run in order of preference, so the messages are matched back to their
            // kind: with preferGles_ set, the first error is the ES one and the second the core
            // one.
            const std::string& coreError = preferGles_ ? secondError : firstError;
            const std::string& esError = preferGles_ ? firstError : secondError;
            error = "no OpenGL 3.3 core (" + coreError + ") nor OpenGL ES 3.0 (" + esError + ")";
            Close();
            return false;
        }
    }
    // The result is ignored: a driver that refuses vsync does not stop the window from opening.
    SetVSync(mode.vsync);
    UpdateSizes();
    return true;
}

// Members are assigned only after every check passes, so a failed attempt leaves nothing behind
// and Open() can try the other kind on the same window.
bool SdlGlDisplay::CreateContext(bool es, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (!context) {
        error = SDL_GetError();
        return false;
    }
    // Creating the context also made it current, which loading and calling its functions needs.
    auto gl = std::make_unique<render_internal::GlApi>();
    std::string missing;
    if (!gl->Load(missing)) {
        error = "the driver has no " + missing;
        // Not yet stored in context_, so Close() would not free it.
        SDL_GL_DeleteContext(context);
        return false;
    }
    // Contexts older than 3.0 do not know this query and leave the value alone; starting from 0
    // makes them fail the check.
    GLint major = 0;
    gl->GetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = "the driver gives version " + GlString(*gl, GL_VERSION);
        SDL_GL_DeleteContext(context);
        return false;
    }
    context_ = context;
    gl_ = std::move(gl);
    gles_ = es;
    renderer_ = GlString(*gl_, GL_RENDERER);
    version_ = GlString(*gl_, GL_VERSION);
    return true;
}

// The context goes before its window and the window before the video subsystem. Each handle is
// tested and then cleared, so calling this twice, or after a half-finished Open(), is harmless.
void SdlGlDisplay::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    gl_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInitialised_ = false;
    windowWidth_ = windowHeight_ = drawableWidth_ = drawableHeight_ = 0;
}

bool SdlGlDisplay::SetVSync(bool on) {
    return context_ && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

// The two sizes differ on high-DPI displays: the window is measured in screen coordinates, the
// drawable in pixels.
void SdlGlDisplay::UpdateSizes() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
}

// Scales by the pixel density and turns y over. With an 800 by 600 window and a 1600 by 1200
// drawable, (100, 50) becomes (200, 1100). An empty window size uses a scale of 1 to avoid
// dividing by zero.
SdlGlDisplay::Point SdlGlDisplay::ToScreen(float windowX, float windowY) const {
    float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / windowWidth_ : 1.0f;
    float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / windowHeight_ : 1.0f;
    return {windowX * sx, (static_cast<float>(windowHeight_) - windowY) * sy};
}

void SdlGlDisplay::PollEvents() {
    if (!window_) return;
    Engine* engine = Engine::Current();
    // Without an engine or input system the queue is still drained and resizes still handled; only
    // the forwarding is skipped.
    InputSystem* input = engine ? engine->FindSystem<InputSystem>() : nullptr;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                if (engine) engine->Quit(0);
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this for resizes by the user and by the program alike, so the cached
                // sizes follow both.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
                if (engine && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    engine->SetApplicationPaused(true);
                if (engine && event.window.event == SDL_WINDOWEVENT_RESTORED)
                    engine->SetApplicationPaused(false);
                break;
            // Touches arrive as mouse events too (SDL's default), so the first finger is the mouse.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (input && event.button.button == SDL_BUTTON_LEFT) {
                    Point p =
                        ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                    if (event.type == SDL_MOUSEBUTTONDOWN)
                        input->QueuePointerDown({p.x, p.y});
                    else
                        input->QueuePointerUp({p.x, p.y});
                }
                break;
            case SDL_MOUSEMOTION:
                if (input) {
                    Point p =
                        ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                    input->QueuePointerMove({p.x, p.y});
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Key releases are queued as they come, while SDL's repeated key-downs are kept
                // apart from the first press.
                if (KeyCode key = ToKeyCode(event.key.keysym.sym); input && key != KeyCode::None) {
                    if (event.type == SDL_KEYUP)
                        input->QueueKeyUp(key);
                    else if (!event.key.repeat)
                        input->QueueKeyDown(key);
                    else
                        input->QueueKeyRepeat(key); // held keys repeat in text fields
                }
                break;
            // Typed text (UTF-8, any script) for the UI's input fields, and the wheel for its scroll views.
            case SDL_TEXTINPUT:
                if (input) input->QueueText(event.text.text);
                break;
            case SDL_MOUSEWHEEL:
                if (input) {
                    const Vector2 wheel{static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
                    input->QueueScroll(wheel);
                }
                break;
            default:
                break;
        }
    }
}

void SdlGlDisplay::Present() {
    if (window_ && context_) SDL_GL_SwapWindow(window_);
}

// Call it after drawing and before Present(), since a swap leaves the back buffer's contents
// undefined. It leaves framebuffer 0 bound and the pack alignment at 1.
bool SdlGlDisplay::ReadFrame(FramePixels& out) {
    out = {};
    if (!context_ || drawableWidth_ <= 0 || drawableHeight_ <= 0) return false;
    int w = drawableWidth_, h = drawableHeight_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    // Older errors are emptied out, so the check after the read reports only this readback.
    while (gl_->GetError() != GL_NO_ERROR) {
    }
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must be tightly packed to fit the buffer: an alignment of 8 would pad a 3-pixel row
    // from 12 bytes to 16.
    gl_->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_->ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (gl_->GetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(bottomUp.size());
    size_t row = static_cast<size_t>(w) * 4;
    // OpenGL returns the bottom row first; with 3 rows, output row 0 comes from row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(h - 1 - y) * row, row);
    return true;
}

} // namespace engine
