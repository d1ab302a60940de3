// Rendering: 500 or 2,000 textured 64 x 64 sprites from one atlas and 50 labels of 12 glyphs at 720 x 1280,
// vsync off, drawn by the engine (SpriteRenderer components and engine::Text labels on a canvas, through the
// UI system and RenderSystem::Render) and by a raw twin written straight on SDL2, SDL_ttf and OpenGL 3.3 (one
// vertex array, one streamed buffer, one draw for the sprites and one for the glyphs from a glyph atlas).
// Each is measured twice: the CPU work alone (building vertices and issuing the GL calls) and the whole frame
// (the same, then glFinish, so that llvmpipe's rasterising is counted). The ratios engine / twin are printed
// at the end, with the GL renderer and llvmpipe's thread count (LP_NUM_THREADS).
//
// Runs without a display: SDL's offscreen driver is used when DISPLAY is not set.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlGlDisplay.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280, kMaxSprites = 2000, kCell = 64, kAtlas = 256;
// kLabels * kGlyphs = 600 glyph quads, more than the 500 sprites, so the labels set the size of
// the twin's index buffer. kGlyphs must equal the length of the strings LabelText returns.
constexpr int kLabels = 50, kGlyphs = 12, kFontSize = 28, kGlyphAtlas = 256;
// Set at the end of a successful RawTwin::Open and printed by main; it stays empty when the twin
// never opened.
std::string g_renderer;

// Label i in a frame: twelve visible glyphs, no blanks; the number changes from frame to frame.
std::string LabelText(int i, int frame = 0) {
    char text[16];
    std::snprintf(text, sizeof text, "Orb%02d-%06d", i, 100000 + (i * 7919 + frame * 37) % 900000);
    return text;
}

// The twin's vertex is the engine's textured one, so that both build and upload the same bytes: position,
// texture coordinates as 16-bit fractions and a packed colour. The engine draws its sprites and its labels'
// glyphs (a canvas batch of textured quads only) with it, so the twin does too.
struct TwinSpriteVertex {
    float x, y;
    uint16_t u, v;
    uint32_t color;
};
static_assert(sizeof(TwinSpriteVertex) == sizeof(engine::TexturedVertex) &&
                  offsetof(TwinSpriteVertex, u) == offsetof(engine::TexturedVertex, u) &&
                  offsetof(TwinSpriteVertex, color) == offsetof(engine::TexturedVertex, color),
              "the twin uploads the engine's textured vertex");
constexpr GLsizei kSpriteStride = sizeof(TwinSpriteVertex);

// A texture coordinate from 0 to 1 as the 16-bit fraction the textured vertex holds.
uint16_t Unorm16(float t) {
    return static_cast<uint16_t>(t * 65535.0f + 0.5f);
}
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Where label i's rectangle has its top left, in pixels from the screen's top left: two columns.
void LabelPlace(int i, float& x, float& y) {
    // The parity of i picks the column and the integer half picks the row. Label 3 lands at (400,
    // 70), and the last row, for labels 48 and 49, starts at y = 1220, still on the 1280 pixel
    // screen.
    x = 40.0f + static_cast<float>(i % 2) * 360.0f;
    y = 20.0f + static_cast<float>(i / 2) * 50.0f;
}

// The atlas: 4 x 4 cells of 64 x 64, each its own colour with a lighter border.
std::vector<uint8_t> AtlasPixels() {
    std::vector<uint8_t> rgba(kAtlas * kAtlas * 4);
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            // Cells are numbered along the rows from the first row of pixels. Pixel (70, 130) is
            // in column 1 of row 2, so cell 9. Both renderers cut cells out by this numbering.
            int cell = (y / kCell) * 4 + x / kCell;
            // Only the first four columns and the first four rows of a cell are border, so a
            // flipped or wrongly cut cell shows.
            bool border = x % kCell < 4 || y % kCell < 4;
            uint8_t* p = &rgba[(y * kAtlas + x) * 4];
            // With cell at most 15 the three channels reach 235, 65 and 195 at the far end, so the
            // casts to a byte lose nothing.
            p[0] = static_cast<uint8_t>(border ? 255 : 40 + cell * 13);
            p[1] = static_cast<uint8_t>(border ? 255 : 200 - cell * 9);
            p[2] = static_cast<uint8_t>(border ? 255 : 90 + cell * 7);
            p[3] = 255;
        }
    return rgba;
}

// Where sprite i sits, in pixels from the centre: a grid of 500 over the whole screen, each further 500 a
// few pixels lower.
void SpritePlace(int i, float& x, float& y) {
    x = -330.0f + static_cast<float>(i % 20) * 34.0f;
    y = -600.0f + static_cast<float>(i % 500 / 20) * 48.0f - static_cast<float>(i / 500) * 5.0f;
}

// ---- the raw twin: SDL2 + OpenGL 3.3, nothing of ours ----

struct RawGl {
    PFNGLCLEARCOLORPROC ClearColor;
    PFNGLCLEARPROC Clear;
    PFNGLVIEWPORTPROC Viewport;
    PFNGLENABLEPROC Enable;
    PFNGLBLENDFUNCPROC BlendFunc;
    PFNGLGENTEXTURESPROC GenTextures;
    PFNGLBINDTEXTUREPROC BindTexture;
    PFNGLTEXIMAGE2DPROC TexImage2D;
    PFNGLTEXPARAMETERIPROC TexParameteri;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    PFNGLBUFFERSUBDATAPROC BufferSubData;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLDRAWELEMENTSPROC DrawElements;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORM2FPROC Uniform2f;
    PFNGLFINISHPROC Finish;
    PFNGLGETSTRINGPROC GetString;

    template <typename F> static void Get(F& f, const char* name) {
        // F is deduced from the member passed in, so each pointer gets its own type without a cast
        // at the call.
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    }
    // Needs a current GL context, so RawTwin::Open calls it after creating one and before its
    // first GL call.
    void Load() {
        Get(ClearColor, "glClearColor");
        Get(Clear, "glClear");
        Get(Viewport, "glViewport");
        Get(Enable, "glEnable");
        Get(BlendFunc, "glBlendFunc");
        Get(GenTextures, "glGenTextures");
        Get(BindTexture, "glBindTexture");
        Get(TexImage2D, "glTexImage2D");
        Get(TexParameteri, "glTexParameteri");
        Get(GenBuffers, "glGenBuffers");
        Get(BindBuffer, "glBindBuffer");
        Get(BufferData, "glBufferData");
        Get(BufferSubData, "glBufferSubData");
        Get(GenVertexArrays, "glGenVertexArrays");
        Get(BindVertexArray, "glBindVertexArray");
        Get(EnableVertexAttribArray, "glEnableVertexAttribArray");
        Get(VertexAttribPointer, "glVertexAttribPointer");
        Get(DrawElements, "glDrawElements");
        Get(CreateShader, "glCreateShader");
        Get(ShaderSource, "glShaderSource");
        Get(CompileShader, "glCompileShader");
        Get(CreateProgram, "glCreateProgram");
        Get(AttachShader, "glAttachShader");
        Get(BindAttribLocation, "glBindAttribLocation");
        Get(LinkProgram, "glLinkProgram");
        Get(UseProgram, "glUseProgram");
        Get(GetUniformLocation, "glGetUniformLocation");
        Get(Uniform1i, "glUniform1i");
        Get(Uniform2f, "glUniform2f");
        Get(Finish, "glFinish");
        Get(GetString, "glGetString");
    }
};

class RawTwin {
public:
    bool Open(int sprites, std::string& error) {
        sprites_ = sprites;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("raw twin", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        gl.Load();
        const char* vs = "#version 330 core\nin vec2 p; in vec2 t; in vec4 k; out vec2 uv; out vec4 tint;\n"
                         "uniform vec2 s;\n"
                         "void main() { uv = t; tint = k; gl_Position = vec4(p * s, 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\nin vec2 uv; in vec4 tint; out vec4 c; uniform sampler2D tex;\n"
                         "void main() { c = texture(tex, uv) * tint; }\n";
        GLuint program = gl.CreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = gl.CreateShader(type);
            gl.ShaderSource(s, 1, &src, nullptr);
            gl.CompileShader(s);
            gl.AttachShader(program, s);
        }
        gl.BindAttribLocation(program, 0, "p");
        gl.BindAttribLocation(program, 1, "t");
        gl.BindAttribLocation(program, 2, "k");
        gl.LinkProgram(program);
        gl.UseProgram(program);
        gl.Uniform1i(gl.GetUniformLocation(program, "tex"), 0);
        gl.Uniform2f(gl.GetUniformLocation(program, "s"), 2.0f / kWidth, 2.0f / kHeight);

        gl.GenTextures(1, &spriteTexture_);
        gl.BindTexture(GL_TEXTURE_2D, spriteTexture_);
        std::vector<uint8_t> atlas = AtlasPixels();
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlas, kAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        GLuint vao, ibo;
        gl.GenVertexArrays(1, &vao);
        gl.BindVertexArray(vao);
        gl.GenBuffers(1, &spriteBuffer_);
        gl.GenBuffers(1, &ibo);
        gl.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        std::vector<uint32_t> indices;
        for (uint32_t q = 0; q < static_cast<uint32_t>(std::max(kMaxSprites, kLabels * kGlyphs)); ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(q * 4 + k);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                      GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(1);
        gl.EnableVertexAttribArray(2);
        SpriteAttributes();
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.Viewport(0, 0, kWidth, kHeight);
        vertices_.resize(static_cast<size_t>(sprites) * 4);
        if (!OpenGlyphs(error)) return false;
        glyphVertices_.resize(kLabels * kGlyphs * 4);
        g_renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
        return true;
    }
    // Each distinct character of the labels, drawn once by SDL_ttf into one glyph atlas with its metrics.
    bool OpenGlyphs(std::string& error) {
        if (TTF_Init() != 0) {
            error = TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
        TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", kFontSize);
        if (!font) {
            error = TTF_GetError();
            return false;
        }
        std::vector<uint8_t> atlas(kGlyphAtlas * kGlyphAtlas * 4, 0);
        int penX = 0, penY = 0, rowHeight = 0;
        std::string characters = "0123456789"; // every number a changing label can show
        for (int i = 0; i < kLabels; ++i)
            characters += LabelText(i);
        for (char c : characters) {
            Glyph& g = glyphs_[static_cast<unsigned char>(c)];
            if (g.ready) continue;
            int minX, maxX, minY, maxY, advance;
            TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance);
            SDL_Surface* drawn =
                TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), {255, 255, 255, 255});
            SDL_Surface* rgba =
                drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
            SDL_FreeSurface(drawn);
            if (!rgba) {
                TTF_CloseFont(font);
                error = SDL_GetError();
                return false;
            }
            if (penX + rgba->w > kGlyphAtlas) {
                penX = 0;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            for (int y = 0; y < rgba->h && penY + y < kGlyphAtlas; ++y)
                std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                            &atlas[((penY + y) * kGlyphAtlas + penX) * 4]);
            // The rendered surface spans the font's whole line height; its top is the line's top.
            g = {true,
                 static_cast<float>(advance),
                 static_cast<float>(rgba->w),
                 static_cast<float>(rgba->h),
                 static_cast<float>(penX) / kGlyphAtlas,
                 static_cast<float>(penY) / kGlyphAtlas,
                 static_cast<float>(penX + rgba->w) / kGlyphAtlas,
                 static_cast<float>(penY + rgba->h) / kGlyphAtlas};
            penX += rgba->w + 1;
            rowHeight = std::max(rowHeight, rgba->h);
            SDL_FreeSurface(rgba);
        }
        TTF_CloseFont(font);
        gl.GenTextures(1, &glyphTexture_);
        gl.BindTexture(GL_TEXTURE_2D, glyphTexture_);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kGlyphAtlas, kGlyphAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      atlas.data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.GenBuffers(1, &glyphBuffer_);
        return true;
    }

    // Also runs after an Open that stopped halfway, hence the checks. The context goes before the
    // window it was made for.
    ~RawTwin() {
        if (ttfStarted_) TTF_Quit();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The attribute layout of the buffer bound to GL_ARRAY_BUFFER.
    void SpriteAttributes() {
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kSpriteStride, nullptr);
        gl.VertexAttribPointer(1, 2, GL_UNSIGNED_SHORT, GL_TRUE, kSpriteStride,
                               reinterpret_cast<const void*>(8));
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kSpriteStride,
                               reinterpret_cast<const void*>(12));
    }
    // labelFrame: the frame whose label texts are drawn (always 0 for labels that do not change).
    __attribute__((noinline)) void Draw(int labelFrame) {
        gl.ClearColor(0.08f, 0.1f, 0.23f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        TwinSpriteVertex* v = vertices_.data();
        for (int i = 0; i < sprites_; ++i) {
            float x, y;
            SpritePlace(i, x, y);
            int cell = i % 16;
            float u0 = static_cast<float>(cell % 4 * kCell) / kAtlas,
                  v0 = static_cast<float>(cell / 4 * kCell) / kAtlas;
            float u1 = u0 + static_cast<float>(kCell) / kAtlas, v1 = v0 + static_cast<float>(kCell) / kAtlas;
            const float h = kCell / 2.0f;
            const uint16_t s0 = Unorm16(u0), s1 = Unorm16(u1), t0 = Unorm16(v0), t1 = Unorm16(v1);
            v[i * 4 + 0] = {x - h, y - h, s0, t1, kWhite};
            v[i * 4 + 1] = {x + h, y - h, s1, t1, kWhite};
            v[i * 4 + 2] = {x + h, y + h, s1, t0, kWhite};
            v[i * 4 + 3] = {x - h, y + h, s0, t0, kWhite};
        }
        GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(TwinSpriteVertex));
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
        gl.DrawElements(GL_TRIANGLES, sprites_ * 6, GL_UNSIGNED_INT, nullptr);
        DrawLabels(labelFrame);
    }

    // The labels' glyph quads, laid out from the cached metrics every frame (the texts made anew, as a game
    // makes them from its numbers), in one draw.
    void DrawLabels(int labelFrame) {
        TwinSpriteVertex* v = glyphVertices_.data();
        for (int i = 0; i < kLabels; ++i) {
            float left, top;
            LabelPlace(i, left, top);
            float pen = left;
            const float y1 = kHeight / 2.0f - top;
            for (char c : LabelText(i, labelFrame)) {
                const Glyph& g = glyphs_[static_cast<unsigned char>(c)];
                const float x0 = pen - kWidth / 2.0f, y0 = y1 - g.height;
                const uint16_t s0 = Unorm16(g.u0), s1 = Unorm16(g.u1), t0 = Unorm16(g.v0), t1 = Unorm16(g.v1);
                *v++ = {x0, y0, s0, t1, kWhite};
                *v++ = {x0 + g.width, y0, s1, t1, kWhite};
                *v++ = {x0 + g.width, y1, s1, t0, kWhite};
                *v++ = {x0, y1, s0, t0, kWhite};
                pen += g.advance;
            }
        }
        gl.BindTexture(GL_TEXTURE_2D, glyphTexture_);
        gl.BindBuffer(GL_ARRAY_BUFFER, glyphBuffer_);
        SpriteAttributes();
        GLsizeiptr bytes = static_cast<GLsizeiptr>(glyphVertices_.size() * sizeof(TwinSpriteVertex));
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, glyphVertices_.data());
        gl.DrawElements(GL_TRIANGLES, kLabels * kGlyphs * 6, GL_UNSIGNED_INT, nullptr);
        // Back to the sprites' texture and buffer for the next frame.
        gl.BindTexture(GL_TEXTURE_2D, spriteTexture_);
        gl.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
        SpriteAttributes();
    }

    RawGl gl{};

private:
    struct Glyph {
        bool ready = false;
        float advance = 0, width = 0, height = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ttfStarted_ = false;
    int sprites_ = 0;
    std::vector<TwinSpriteVertex> vertices_;
    std::vector<TwinSpriteVertex> glyphVertices_;
    GLuint spriteTexture_ = 0, spriteBuffer_ = 0, glyphTexture_ = 0, glyphBuffer_ = 0;
    // Indexed by character code, so label text must stay within ASCII.
    Glyph glyphs_[128];
};

// ---- the engine ----

struct EngineScene {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* render = nullptr;
    engine::UISystem* ui = nullptr;
    PFNGLFINISHPROC finish = nullptr;
    std::vector<engine::Text*> labels;

    bool Open(int sprites, std::string& error) {
        auto display = std::make_unique<engine::SdlGlDisplay>();
        engine::DisplayMode mode;
        mode.vsync = false;
        if (!display->Open(mode, error)) return false;
        engine::EngineBackends backends;
        backends.display = std::move(display);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.clock = engine::ClockMode::Manual},
                                                  std::move(backends));
        ui = &engine->AddSystem<engine::UISystem>();
        render = &engine->AddSystem<engine::RenderSystem>();
        finish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));

        engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.SetOrthographicSize(6.4f);
        camera.SetBackgroundColor({0.08f, 0.1f, 0.23f, 1});
        auto atlas = std::make_shared<engine::Texture>("atlas", kAtlas, kAtlas, AtlasPixels());
        std::vector<std::shared_ptr<engine::Sprite>> cells;
        for (int c = 0; c < 16; ++c)
            cells.push_back(std::make_shared<engine::Sprite>(
                atlas,
                engine::TextureRect{float(c % 4 * kCell), float(c / 4 * kCell), float(kCell), float(kCell)}));
        for (int i = 0; i < sprites; ++i) {
            float x, y;
            SpritePlace(i, x, y);
            engine::GameObject& object = engine::GameObject::Create("Sprite");
            object.transform().SetPosition({x / 100.0f, y / 100.0f, 0});
            object.AddComponent<engine::SpriteRenderer>().SetSprite(cells[static_cast<size_t>(i % 16)]);
        }
        engine::GameObject& canvas = engine::GameObject::CreateUI("Canvas");
        canvas.AddComponent<engine::CanvasScaler>();
        canvas.AddComponent<engine::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            float x, y;
            LabelPlace(i, x, y);
            engine::GameObject& object = engine::GameObject::CreateUI("Label");
            engine::RectTransform& rt = *object.rectTransform();
            rt.SetParent(&canvas.transform(), false);
            rt.SetAnchors({0, 1}, {0, 1});
            rt.SetPivot({0, 1});
            rt.SetSizeDelta({300, 40});
            rt.SetAnchoredPosition({x, -y});
            auto& text = object.AddComponent<engine::Text>();
            text.SetFontSize(kFontSize);
            text.SetText(LabelText(i));
            labels.push_back(&text);
        }
        return true;
    }

    // A frame's drawing: the labels' texts when they change, the UI's step (fitting, layout, each canvas's
    // geometry), then the renderer's.
    __attribute__((noinline)) void Draw(int labelFrame) {
        if (labelFrame != 0)
            for (int i = 0; i < kLabels; ++i)
                labels[static_cast<size_t>(i)]->SetText(LabelText(i, labelFrame));
        ui->PrepareCanvases();
        ui->BuildGeometry();
        render->Render();
    }
};

// Arguments: whole frame (0: the CPU work only; 1: with glFinish), labels changing every frame (0 or 1), the
// number of sprites.
template <typename Setup, typename Draw, typename Finish>
void Measure(benchmark::State& state, Setup&& setup, Draw&& draw, Finish&& finish) {
    const bool wholeFrame = state.range(0) == 1, changing = state.range(1) == 1;
    std::string error;
    if (!setup(static_cast<int>(state.range(2)), error)) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    int frame = 0;
    draw(0);
    finish();
    for (auto _ : state) {
        // Under callgrind (--instr-atstart=no) only the frames' drawing is counted, not the set-up.
        CALLGRIND_START_INSTRUMENTATION;
        draw(changing ? ++frame : 0);
        CALLGRIND_STOP_INSTRUMENTATION;
        if (wholeFrame) {
            finish();
        } else {
            state.PauseTiming();
            finish(); // the rasteriser's work stays out of the CPU figure
            state.ResumeTiming();
        }
    }
}

void BM_RawTwin(benchmark::State& state) {
    RawTwin twin;
    Measure(
        state, [&](int sprites, std::string& e) { return twin.Open(sprites, e); },
        [&](int frame) { twin.Draw(frame); }, [&] { twin.gl.Finish(); });
}

void BM_Engine(benchmark::State& state) {
    EngineScene scene;
    Measure(
        state, [&](int sprites, std::string& e) { return scene.Open(sprites, e); },
        [&](int frame) { scene.Draw(frame); }, [&] { scene.finish(); });
    if (scene.render) state.counters["draw_calls"] = scene.render->lastFrame().drawCalls;
}

BENCHMARK(BM_RawTwin)
    ->ArgsProduct({{0, 1}, {0, 1}, {500, kMaxSprites}})
    ->ArgNames({"frame", "changing", "sprites"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Engine)
    ->ArgsProduct({{0, 1}, {0, 1}, {500, kMaxSprites}})
    ->ArgNames({"frame", "changing", "sprites"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Remembers each run's time per iteration, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads && !*threads) threads = nullptr;
    std::printf(
        "\nrenderer: %s; llvmpipe threads: %s\n", g_renderer.empty() ? "(none)" : g_renderer.c_str(),
        threads ? threads
                : ("default (" + std::to_string(std::thread::hardware_concurrency()) + " cores)").c_str());
    auto ratio = [&](const char* what, const std::string& engineName, const std::string& twinName) {
        // With repetitions the median is used (a repetition slowed by the shared machine moves it least),
        // otherwise the single run.
        auto find = [&](const std::string& name) {
            auto it = reporter.times.find(name + "_median");
            return it != reporter.times.end() ? it : reporter.times.find(name);
        };
        auto e = find(engineName), t = find(twinName);
        if (e == reporter.times.end() || t == reporter.times.end() || t->second <= 0) return;
        std::printf("%s: engine %.3f ms, raw twin %.3f ms, ratio %.2f\n", what, e->second * 1e3,
                    t->second * 1e3, e->second / t->second);
    };
    for (const char* sprites : {"500", "2000"})
        for (const char* changing : {"0", "1"}) {
            const std::string labels = std::string(changing) == "1" ? ", labels changing" : ", labels steady";
            for (const char* frame : {"0", "1"}) {
                const std::string args = std::string("/frame:") + frame + "/changing:" + changing +
                                         "/sprites:" + sprites + "/real_time";
                ratio((std::string(sprites) + " sprites, " +
                       (std::string(frame) == "1" ? "whole frame (with glFinish)"
                                                  : "CPU work (vertices and GL calls)") +
                       labels)
                          .c_str(),
                      "BM_Engine" + args, "BM_RawTwin" + args);
            }
        }
    benchmark::Shutdown();
    return 0;
}
