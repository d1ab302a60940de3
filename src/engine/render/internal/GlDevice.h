// Everything the renderer does with OpenGL: programs compiled on first use, one vertex array with a
// streamed vertex buffer and a shared quad index buffer, textures uploaded once, render targets, post-effect
// passes. Needs the display's context to be current for its whole life.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/GlApi.h"
#include "engine/render/internal/GpuGarbage.h"

namespace engine::render_internal {

// An off-screen colour buffer with its texture.
struct RenderTarget {
    std::shared_ptr<Texture> texture;
    uint32_t framebuffer = 0;
    int width = 0, height = 0;
};

class GlDevice {
public:
    GlDevice(GlApi& gl, bool es);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Frees what died since the last frame.
    void BeginFrame();
    // Draws into the window (framebuffer 0) or a target, over the whole of it.
    void BindScreen(int width, int height);
    void Bind(const RenderTarget& target);
    void Clear(Color color);
    // Draws every batch of the list; a null material in a batch falls back to `fallback`.
    int Draw(const DrawList& list, const Camera::Projection& projection, const Material& fallback,
             const Texture& white);

    // (Re)creates the target at this size; false when the driver refuses the framebuffer.
    bool Ensure(RenderTarget& target, int width, int height, const std::string& name);
    void Release(RenderTarget& target);
    // Copies the window's picture into the target, scaled to its size.
    void CopyScreenTo(const RenderTarget& target, int screenWidth, int screenHeight);
    // Draws `source` through the effect into what is bound now; `flipY` turns the picture upside down
    // (into a texture whose first row is the top, as textures from files are).
    void ApplyEffect(const Material& effect, const Texture& source, bool flipY);

    // The GPU name of a texture, uploading it first if needed.
    uint32_t Prepare(const Texture& texture);
    void Finish() { gl_.Finish(); }

private:
    struct Program {
        std::weak_ptr<Shader> shader;
        uint32_t id = 0;
        bool failed = false;
        int projection = -1, mainTex = -1, color = -1, flipY = -1, screenResolution = -1;
        std::map<std::string, int, std::less<>> locations;
    };
    Program* ProgramFor(const std::shared_ptr<Shader>& shader, bool texturedVariant = false);
    uint32_t Compile(const Shader& shader, bool texturedVariant, std::string& error);
    void UseMaterial(Program& program, const Material& material);
    void SetBlend(BlendMode mode);
    void EnsureIndices(size_t quads);
    // Uploads the list's full and textured vertices, each as they are.
    void Upload(const DrawList& list);

    GlApi& gl_;
    bool es_;
    std::shared_ptr<GpuGarbage> garbage_ = std::make_shared<GpuGarbage>();
    std::map<std::pair<const Shader*, bool>, Program> programs_;
    uint32_t vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, emptyArray_ = 0;
    uint32_t texturedArray_ = 0, texturedBuffer_ = 0;  // the 16-byte vertices of textured batches
    size_t vertexCapacity_ = 0, texturedCapacity_ = 0; // bytes
    size_t indexQuads_ = 0;
    std::vector<uint32_t> indices_;
    int viewportWidth_ = 0, viewportHeight_ = 0;
};

} // namespace engine::render_internal
