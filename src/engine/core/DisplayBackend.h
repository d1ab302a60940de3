// What the engine needs of a display: a window with a drawing surface, its platform events, and the
// drawn frame read back for screenshots. The SDL2 + OpenGL backend implements it for windowed play; the
// null backend (NullBackends.h) has no window and draws nothing, which is what headless mode is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DisplayMode {
    int width = 720; // window size in screen pixels; portrait by default
    int height = 1280;
    std::string title = "Tetherorb";
    bool resizable = true;
    bool vsync = true; // where the driver offers it
};

// A picture read back from the drawing surface: RGBA, 8 bits a channel, rows from the top.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual std::string_view name() const = 0;
    // False when there is nothing to draw on: the null backend, or a window that failed to open.
    virtual bool drawable() const = 0;

    // Opens the window; false with the reason in `error` when the platform has no display.
    virtual bool Open(const DisplayMode& mode, std::string& error) = 0;
    virtual void Close() = 0;
    // The drawing surface in pixels (0 x 0 when closed).
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Frame step 1: platform events into the running engine's input state; a window closed by the user
    // asks the engine to quit.
    virtual void PollEvents() = 0;
    // After rendering: shows the frame.
    virtual void Present() = 0;
    // The frame drawn so far (call before Present); false when nothing can be read.
    virtual bool ReadFrame(FramePixels& out) = 0;
};

} // namespace engine
