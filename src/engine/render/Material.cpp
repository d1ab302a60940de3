/*
 * Builds the fixed set of named shaders and keeps the named uniform values of a material. The
 * factories chain: Textured calls Colour, which finds the default shader by name and hands it to
 * the constructor. Uniforms sit in a plain vector searched by name, where Set keeps names unique
 * and the getters read through FindUniform. The tint and the main texture are separate members, so
 * setting them does not make HasProperty true.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/internal/ShaderSources.h"

namespace engine {

using namespace render_internal;

Shader::Shader(std::string name, ShaderKind kind, std::string fragmentSource, std::string texturedVariant)
    : name_(std::move(name)), kind_(kind), fragment_(std::move(fragmentSource)),
      textured_(std::move(texturedVariant)) {}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    // Built-ins are made once and never change; materials share them.
    static const std::string grey = "    c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));\n";
    // Built on the first call, from the grey snippet above. Its weights add up to 1, so white
    // stays white, while pure green becomes a grey of 0.587.
    static const std::vector<std::shared_ptr<Shader>> builtIns = {
        std::make_shared<Shader>("Sprites/Default", ShaderKind::Geometry, GeometryFragment(""),
                                 TexturedFragment("")),
        std::make_shared<Shader>("Sprites/Grey", ShaderKind::Geometry, GeometryFragment(grey),
                                 TexturedFragment(grey)),
        std::make_shared<Shader>("Hidden/MotionBlur", ShaderKind::PostEffect, kMotionBlur),
        std::make_shared<Shader>("Hidden/Blur9", ShaderKind::PostEffect, kBlur9),
        std::make_shared<Shader>("Hidden/Copy", ShaderKind::PostEffect, kCopy),
    };
    for (const auto& shader : builtIns)
        if (shader->name() == name) return shader;
    return nullptr;
}

Material::Material(std::shared_ptr<Shader> shader)
    : shader_(shader ? std::move(shader) : Shader::Find("Sprites/Default")) {}

std::shared_ptr<Material> Material::Colour(Color color) {
    auto material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    material->SetColor(color);
    return material;
}

std::shared_ptr<Material> Material::Textured(std::shared_ptr<Texture> texture, Color tint) {
    auto material = Colour(tint);
    material->SetMainTexture(std::move(texture));
    return material;
}

// The result points into uniforms_, so it must not be kept across a Set that may append a new
// name.
const Material::Uniform* Material::FindUniform(std::string_view name) const {
    auto it =
        std::find_if(uniforms_.begin(), uniforms_.end(), [&](const Uniform& u) { return u.name == name; });
    return it == uniforms_.end() ? nullptr : &*it;
}

void Material::Set(std::string_view name, std::array<float, 4> value, int components) {
    for (Uniform& u : uniforms_)
        if (u.name == name) {
            // Replaces the type along with the value: a name first set as a float becomes a vec4
            // after SetVector.
            u.value = value;
            u.components = components;
            return;
        }
    uniforms_.push_back({std::string(name), value, components});
}

bool Material::HasProperty(std::string_view name) const {
    return FindUniform(name) != nullptr;
}

// A missing name reads as 0, just like a stored 0; HasProperty tells the two apart. For a vector
// this is its first component.
float Material::GetFloat(std::string_view name) const {
    const Uniform* u = FindUniform(name);
    return u ? u->value[0] : 0.0f;
}

std::array<float, 4> Material::GetVector(std::string_view name) const {
    const Uniform* u = FindUniform(name);
    return u ? u->value : std::array<float, 4>{};
}

} // namespace engine
