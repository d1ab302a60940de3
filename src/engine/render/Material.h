// Shaders and materials.
//
// A Shader is a named GLSL fragment program written so that it compiles both as GLSL 3.30 core and as
// GLSL ES 3.00 (the device adds the version line). Geometry shaders colour the renderers' vertex stream
// (varyings vUv, vColor, vShape; see internal/ShaderSources.cpp); post-effect shaders read the frame from
// "_MainTex" at "vUv". Built-in shaders are found by name:
//   "Sprites/Default"   textures, colours and the shape kinds (circle, rectangles, glow, line edges)
//   "Sprites/Grey"      the same, drawn in grey (disabled pictures)
//   "Hidden/MotionBlur" the blur post-effect: "_IterationNumber" taps stepping by "_Value" towards the
//                       centre ("_Value2", "_Value3") over "_ScreenResolution" (width, height, 0, 0)
//   "Hidden/Blur9"      a 3 x 3 tap blur whose step is "_BlurSize" pixels
//
// A Material is a shader with a colour tint ("_Color"), an optional main texture, a blend mode and named
// float or vector uniforms. Renderers share materials; draws with the same material and texture batch.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShaderKind { Geometry, PostEffect };
enum class BlendMode { Alpha, Additive, Opaque };

class Shader {
public:
    // `texturedVariant`: a cheaper fragment stage for batches of textured quads only (no shapes or lines);
    // empty when the shader has none.
    Shader(std::string name, ShaderKind kind, std::string fragmentSource, std::string texturedVariant = {});
    // A built-in shader by name, or null.
    static std::shared_ptr<Shader> Find(std::string_view name);

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    const std::string& fragmentSource() const { return fragment_; }
    const std::string& texturedVariant() const { return textured_; }

private:
    std::string name_;
    ShaderKind kind_;
    std::string fragment_;
    std::string textured_;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // "Sprites/Default" with a tint, and with a texture.
    static std::shared_ptr<Material> Colour(Color color);
    static std::shared_ptr<Material> Textured(std::shared_ptr<Texture> texture, Color tint = Color::white());

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }
    BlendMode blendMode() const { return blend_; }
    void SetBlendMode(BlendMode mode) { blend_ = mode; }

    // Named uniforms, set on the program before each draw with this material.
    void SetFloat(std::string_view name, float value) { Set(name, {value, 0, 0, 0}, 1); }
    void SetVector(std::string_view name, float x, float y, float z, float w) { Set(name, {x, y, z, w}, 4); }
    bool HasProperty(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    std::array<float, 4> GetVector(std::string_view name) const;

    struct Uniform {
        std::string name;
        std::array<float, 4> value;
        int components; // 1: float, 4: vec4
    };
    const std::vector<Uniform>& uniforms() const { return uniforms_; }

private:
    void Set(std::string_view name, std::array<float, 4> value, int components);
    const Uniform* FindUniform(std::string_view name) const;

    std::shared_ptr<Shader> shader_;
    Color color_ = Color::white();
    std::shared_ptr<Texture> mainTexture_;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Uniform> uniforms_;
};

} // namespace engine
