/*
 * Turns draw lists into OpenGL calls and owns the GL objects this takes: vertex arrays, buffers,
 * compiled programs and the queue of texture names waiting for deletion. Draw uploads a list's
 * vertices, then sets program, material, texture, blending and clipping for each batch before
 * drawing it. Programs are compiled and textures uploaded on first use, through ProgramFor and
 * Prepare. Post-effects go through Ensure, CopyScreenTo and ApplyEffect, which draw into whichever
 * framebuffer is bound at the time. All of it needs the GL context to be current, the destructor
 * included.
 */
#include "engine/render/internal/GlDevice.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Debug.h"
#include "engine/render/internal/ShaderSources.h"

namespace engine::render_internal {

namespace {

// These slots are used for the vertex arrays below and bound by name in Compile, so one vertex
// array fits every geometry program.
constexpr GLuint kPosition = 0, kUv = 1, kColor = 2, kShape = 3;

} // namespace

// Describes both vertex layouts once, so that drawing later needs no more than binding the right
// vertex array. Vertices and indices get their storage later, in Upload and EnsureIndices.
GlDevice::GlDevice(GlApi& gl, bool es) : gl_(gl), es_(es) {
    gl_.GenVertexArrays(1, &vertexArray_);
    gl_.GenVertexArrays(1, &emptyArray_);
    gl_.GenBuffers(1, &vertexBuffer_);
    gl_.GenBuffers(1, &indexBuffer_);
    gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The index buffer binding is recorded in the bound vertex array, so this must come after
    // BindVertexArray.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(DrawVertex);
    gl_.EnableVertexAttribArray(kPosition);
    gl_.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    gl_.EnableVertexAttribArray(kUv);
    gl_.VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
    gl_.EnableVertexAttribArray(kColor);
    // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0.
    gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(DrawVertex, color)));
    gl_.EnableVertexAttribArray(kShape);
    gl_.VertexAttribPointer(kShape, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(DrawVertex, kind)));
    // Textured quads: no shape fields (the shader reads kind 0 from the attribute's default).
    gl_.GenVertexArrays(1, &texturedArray_);
    gl_.GenBuffers(1, &texturedBuffer_);
    gl_.BindVertexArray(texturedArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, texturedBuffer_);
    // Both arrays share one index buffer, so indices grown while either is bound serve both.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei compact = sizeof(TexturedVertex);
    gl_.EnableVertexAttribArray(kPosition);
    gl_.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, compact,
                            reinterpret_cast<const void*>(offsetof(TexturedVertex, x)));
    gl_.EnableVertexAttribArray(kUv);
    // Normalised 16-bit coordinates: 0 becomes 0.0 and 65535 becomes 1.0, so this layout cannot
    // express coordinates outside that range.
    gl_.VertexAttribPointer(kUv, 2, GL_UNSIGNED_SHORT, GL_TRUE, compact,
                            reinterpret_cast<const void*>(offsetof(TexturedVertex, u)));
    gl_.EnableVertexAttribArray(kColor);
    gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, compact,
                            reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
    gl_.BindVertexArray(0);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
}

// BeginFrame runs first to delete the texture names still queued. Programs that failed to compile
// have id 0 and are passed over.
GlDevice::~GlDevice() {
    BeginFrame();
    for (auto& [key, program] : programs_)
        if (program.id) gl_.DeleteProgram(program.id);
    gl_.DeleteBuffers(1, &vertexBuffer_);
    gl_.DeleteBuffers(1, &indexBuffer_);
    gl_.DeleteBuffers(1, &texturedBuffer_);
    gl_.DeleteVertexArrays(1, &vertexArray_);
    gl_.DeleteVertexArrays(1, &texturedArray_);
    gl_.DeleteVertexArrays(1, &emptyArray_);
}

// Deletes the names of textures freed since the last call. They are queued because a texture can
// lose its last reference anywhere, while GL calls need the context.
void GlDevice::BeginFrame() {
    if (!garbage_->textures.empty()) {
        gl_.DeleteTextures(static_cast<GLsizei>(garbage_->textures.size()), garbage_->textures.data());
        garbage_->textures.clear();
    }
}

void GlDevice::BindScreen(int width, int height) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(0, 0, width, height);
    viewportWidth_ = width;
    viewportHeight_ = height;
}

void GlDevice::Bind(const RenderTarget& target) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_.Viewport(0, 0, target.width, target.height);
    viewportWidth_ = target.width;
    viewportHeight_ = target.height;
}

void GlDevice::Clear(Color c) {
    // Clearing obeys the scissor test, so a clip left on would clear just its own rectangle.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ClearColor(c.r, c.g, c.b, c.a);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
}

// Builds a program from the shader's sources, returning 0 with the stage or link log in `error` on
// failure. Each failing path deletes the GL objects created before it.
uint32_t GlDevice::Compile(const Shader& shader, bool texturedVariant, std::string& error) {
    bool post = shader.kind() == ShaderKind::PostEffect;
    auto stage = [&](GLenum type, const std::string& source) -> GLuint {
        GLuint id = gl_.CreateShader(type);
        const char* text = source.c_str();
        gl_.ShaderSource(id, 1, &text, nullptr);
        gl_.CompileShader(id);
        GLint ok = GL_FALSE;
        gl_.GetShaderiv(id, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl_.GetShaderInfoLog(id, sizeof log, nullptr, log);
            error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log;
            gl_.DeleteShader(id);
            return 0;
        }
        return id;
    };
    GLuint vs = stage(GL_VERTEX_SHADER, WithVersion(post ? kPostEffectVertex : kGeometryVertex, es_));
    if (!vs) return 0;
    GLuint fs = stage(GL_FRAGMENT_SHADER,
                      WithVersion(texturedVariant ? shader.texturedVariant() : shader.fragmentSource(), es_));
    if (!fs) {
        gl_.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl_.CreateProgram();
    gl_.AttachShader(program, vs);
    gl_.AttachShader(program, fs);
    // Slots take effect at link time, so they must be bound before LinkProgram. Post-effects skip
    // this because they are drawn without vertex attributes.
    if (!post) {
        gl_.BindAttribLocation(program, kPosition, "aPosition");
        gl_.BindAttribLocation(program, kUv, "aUv");
        gl_.BindAttribLocation(program, kColor, "aColor");
        gl_.BindAttribLocation(program, kShape, "aShape");
    }
    gl_.LinkProgram(program);
    // Once attached, the stages are just marked for deletion here and go when the program is
    // deleted.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint linked = GL_FALSE;
    gl_.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        gl_.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Finds or compiles the program for a shader, returning null when there is no shader or it does
// not compile. Failures are cached too, so a broken shader is compiled and logged once rather than
// on each draw.
GlDevice::Program* GlDevice::ProgramFor(const std::shared_ptr<Shader>& shader, bool texturedVariant) {
    if (!shader) return nullptr;
    // A shader without a textured variant falls back to its plain program, under the same key, so
    // it is not compiled twice.
    texturedVariant = texturedVariant && !shader->texturedVariant().empty();
    auto key = std::make_pair(shader.get(), texturedVariant);
    auto it = programs_.find(key);
    if (it != programs_.end() && it->second.shader.expired()) {
        // Another shader now lives at the address of one that died.
        if (it->second.id) gl_.DeleteProgram(it->second.id);
        programs_.erase(it);
        it = programs_.end();
    }
    if (it == programs_.end()) {
        Program program;
        // The cached reference must stay weak, as the check for expiry above relies on it to
        // notice a dead shader.
        program.shader = shader;
        std::string error;
        program.id = Compile(*shader, texturedVariant, error);
        if (!program.id) {
            program.failed = true;
            Debug::LogError("Shader '" + shader->name() + "' does not compile (" + error +
                            "): its draws are skipped");
        } else {
            program.projection = gl_.GetUniformLocation(program.id, "_Projection");
            program.mainTex = gl_.GetUniformLocation(program.id, "_MainTex");
            program.color = gl_.GetUniformLocation(program.id, "_Color");
            program.flipY = gl_.GetUniformLocation(program.id, "_FlipY");
            program.screenResolution = gl_.GetUniformLocation(program.id, "_ScreenResolution");
        }
        it = programs_.emplace(key, std::move(program)).first;
    }
    return it->second.failed ? nullptr : &it->second;
}

// Makes the program current and sends the material's values. UseProgram has to come first, since
// uniform calls write to the current program.
void GlDevice::UseMaterial(Program& program, const Material& material) {
    gl_.UseProgram(program.id);
    if (program.mainTex >= 0) gl_.Uniform1i(program.mainTex, 0);
    Color c = material.color();
    if (program.color >= 0) gl_.Uniform4f(program.color, c.r, c.g, c.b, c.a);
    for (const Material::Uniform& u : material.uniforms()) {
        auto it = program.locations.find(u.name);
        // Locations are looked up once per program and name. A name the shader lacks is stored as
        // -1, which also spares asking the driver again.
        if (it == program.locations.end())
            it = program.locations.emplace(u.name, gl_.GetUniformLocation(program.id, u.name.c_str())).first;
        if (it->second < 0) continue;
        // Any component count other than 1 is sent as four floats, so the shader must declare such
        // a uniform as a vec4.
        if (u.components == 1)
            gl_.Uniform1f(it->second, u.value[0]);
        else
            gl_.Uniform4f(it->second, u.value[0], u.value[1], u.value[2], u.value[3]);
    }
}

void GlDevice::SetBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            gl_.Disable(GL_BLEND);
            return;
        case BlendMode::Additive:
            gl_.Enable(GL_BLEND);
            // Adds the source colour, weighted by its alpha, to what is there and leaves the
            // destination's alpha alone. Source 0.4 at alpha 0.5 over 0.3 gives 0.5.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            return;
        case BlendMode::Alpha:
            gl_.Enable(GL_BLEND);
            // Alpha has factors of its own so that coverage builds up correctly: source alpha 0.5
            // over 1.0 gives 0.5 + 1.0 * 0.5 = 1.0. With the colour factors it would drop to 0.75
            // and leave an opaque target partly transparent.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            return;
    }
}

// Brings the GPU copy up to date and leaves the texture bound to the active unit, which Draw,
// Ensure and ApplyEffect rely on. Returns 0 for an unloaded texture without binding anything.
uint32_t GlDevice::Prepare(const Texture& constTexture) {
    // Uploading changes only the GPU side, which the texture keeps for the device.
    Texture& texture = const_cast<Texture&>(constTexture);
    if (!texture.loaded_) return 0;
    if (texture.glId_ == 0) {
        gl_.GenTextures(1, &texture.glId_);
        texture.garbage_ = garbage_;
        texture.samplingDirty_ = true;
        // A texture without pixels has nothing to upload. For render targets, Ensure allocates the
        // storage itself right after this call.
        texture.dirty_ = !texture.pixels_.empty();
    }
    gl_.BindTexture(GL_TEXTURE_2D, texture.glId_);
    if (texture.dirty_) {
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width_, texture.height_, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, texture.pixels_.data());
        texture.pixels_ = {};
        texture.dirty_ = false;
    }
    // Kept apart from the pixels, so a change of filter or wrap needs no new upload. The first
    // pass must set the minifying filter: GL's default expects mipmaps, and none are made here.
    if (texture.samplingDirty_) {
        GLint filter = texture.filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = texture.wrap_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        texture.samplingDirty_ = false;
    }
    return texture.glId_;
}

// Grows the shared index buffer to cover at least `quads` quads, at least doubling so that growth
// stays rare. A vertex array holding that buffer must be bound, as Draw sees to.
void GlDevice::EnsureIndices(size_t quads) {
    if (quads <= indexQuads_) return;
    size_t grown = std::max(quads, indexQuads_ * 2);
    indices_.resize(grown * 6);
    for (size_t q = 0; q < grown; ++q) {
        uint32_t v = static_cast<uint32_t>(q * 4);
        uint32_t* i = &indices_[q * 6];
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 starts at vertex 4
        // and gets 4, 5, 6 and 4, 6, 7.
        i[0] = v;
        i[1] = v + 1;
        i[2] = v + 2;
        i[3] = v;
        i[4] = v + 2;
        i[5] = v + 3;
    }
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                   indices_.data(), GL_STATIC_DRAW);
    indexQuads_ = grown;
}

void GlDevice::Upload(const DrawList& list) {
    // Orphaning the old storage lets the driver keep drawing from it while we fill the new one.
    auto upload = [this](uint32_t buffer, size_t& capacity, const void* data, size_t bytes) {
        if (bytes == 0) return;
        gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
        // With a capacity of 1000 bytes, a need of 1200 grows it to 2000 and a need of 2500 to
        // 2500.
        if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
        // Reallocating keeps the buffer's name, so the attribute pointers set in the constructor
        // stay valid.
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    };
    const std::span<const DrawVertex> full = list.vertices();
    const std::span<const TexturedVertex> textured = list.texturedVertices();
    upload(vertexBuffer_, vertexCapacity_, full.data(), full.size_bytes());
    upload(texturedBuffer_, texturedCapacity_, textured.data(), textured.size_bytes());
}

// Draws the batches in list order, which blending depends on, and returns the number of draw calls
// made. A batch whose program is missing or broken is skipped and not counted. `fallback` stands
// in for a missing material and `white` for a missing or unloaded texture.
int GlDevice::Draw(const DrawList& list, const Camera::Projection& p, const Material& fallback,
                   const Texture& white) {
    if (list.batches().empty()) return 0;
    // Must precede EnsureIndices, which writes to the index buffer of the bound vertex array.
    gl_.BindVertexArray(vertexArray_);
    Upload(list);
    EnsureIndices(list.quadCount());
    gl_.ActiveTexture(GL_TEXTURE0);

    int draws = 0;
    uint32_t boundArray = vertexArray_;
    for (size_t b = 0; b < list.batches().size(); ++b) {
        const DrawList::Batch& batch = list.batches()[b];
        const Material& material = batch.material ? *batch.material : fallback;
        // A batch containing shapes needs the plain program, since the compact layout carries no
        // shape fields.
        Program* program = ProgramFor(material.shader(), !batch.shapes);
        if (!program) continue;
        UseMaterial(*program, material);
        if (program->projection >= 0)
            gl_.Uniform4f(program->projection, p.scaleX, p.scaleY, p.offsetX, p.offsetY);
        if (!Prepare(batch.texture ? *batch.texture : white)) Prepare(white);
        SetBlend(material.blendMode());
        if (batch.clip) {
            gl_.Enable(GL_SCISSOR_TEST);
            // GL measures this rectangle in pixels from the bottom left of the framebuffer.
            gl_.Scissor(batch.clip->x, batch.clip->y, batch.clip->width, batch.clip->height);
        } else {
            gl_.Disable(GL_SCISSOR_TEST);
        }
        const uint32_t array = batch.full ? vertexArray_ : texturedArray_;
        if (array != boundArray) {
            gl_.BindVertexArray(array);
            boundArray = array;
        }
        // The last argument is a byte offset into the index buffer: a batch starting at quad 10
        // begins at 10 * 6 * 4 = 240.
        gl_.DrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstQuad) * 6 * sizeof(uint32_t)));
        ++draws;
    }
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.BindVertexArray(0);
    return draws;
}

// Makes the target match the requested size, at least 1 x 1, and reuses it when it already does.
// On failure it returns false with the target released. After a rebuild the screen's framebuffer
// is bound, so bind the target before drawing into it.
bool GlDevice::Ensure(RenderTarget& target, int width, int height, const std::string& name) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (target.framebuffer && target.width == width && target.height == height) return true;
    Release(target);
    // The size-only constructor is private to Texture and its friends, so make_shared could not
    // call it.
    target.texture = std::shared_ptr<Texture>(new Texture(name, width, height));
    uint32_t id = Prepare(*target.texture);
    // Works on the texture Prepare just bound; the null data reserves storage with undefined
    // contents.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl_.GenFramebuffers(1, &target.framebuffer);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    target.width = width;
    target.height = height;
    if (!complete) {
        Debug::LogError("The driver refuses an off-screen target of " + std::to_string(width) + " x " +
                        std::to_string(height) + ": post-effects are skipped");
        Release(target);
    }
    return complete;
}

// Empties the target, and does nothing harmful to one that is already empty. Ensure calls it both
// before rebuilding and after a refused framebuffer.
void GlDevice::Release(RenderTarget& target) {
    if (target.framebuffer) gl_.DeleteFramebuffers(1, &target.framebuffer);
    target.framebuffer = 0;
    // A texture that game code still holds keeps its picture; it is freed with the last reference.
    target.texture.reset();
    target.width = target.height = 0;
}

// Copies the screen's colours into the target, scaling with linear filtering if the sizes differ,
// and leaves the screen bound. The scissor test would cut the copy, so it has to be off, as Draw
// leaves it.
void GlDevice::CopyScreenTo(const RenderTarget& target, int screenWidth, int screenHeight) {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    gl_.BlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, target.width, target.height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Runs a post-effect over the bound framebuffer with `source` as its input texture. If the shader
// does not compile, nothing is drawn and the framebuffer keeps its contents.
void GlDevice::ApplyEffect(const Material& effect, const Texture& source, bool flipY) {
    Program* program = ProgramFor(effect.shader());
    if (!program) return;
    UseMaterial(*program, effect);
    if (program->flipY >= 0) gl_.Uniform1f(program->flipY, flipY ? -1.0f : 1.0f);
    // The resolution passed is that of the source picture, which may differ from the framebuffer
    // drawn into.
    if (program->screenResolution >= 0)
        gl_.Uniform4f(program->screenResolution, static_cast<float>(source.width()),
                      static_cast<float>(source.height()), 0, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    Prepare(source);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_SCISSOR_TEST);
    // A core context refuses to draw without a vertex array, even though these three vertices read
    // no attributes.
    gl_.BindVertexArray(emptyArray_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    gl_.BindVertexArray(0);
}

} // namespace engine::render_internal
