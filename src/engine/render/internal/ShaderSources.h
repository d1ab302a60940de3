// GLSL of the built-in shaders, without the version line: the device prefixes "#version 330 core" or
// "#version 300 es" with default precisions, so every source here must be valid in both dialects.
#pragma once

#include <string>
#include <string_view>

namespace engine::render_internal {

// The geometry vertex stage: world positions through "_Projection" (scale xy, offset zw).
extern const char* const kGeometryVertex;
// The post-effect vertex stage: one full-screen triangle from gl_VertexID; "_FlipY" mirrors the output.
extern const char* const kPostEffectVertex;

// The geometry fragment stage, with `finish` run on the colour `c` before it is written.
std::string GeometryFragment(std::string_view finish);
// The same for textured quads only: no shape edges to compute.
std::string TexturedFragment(std::string_view finish);
extern const char* const kMotionBlur;
extern const char* const kBlur9;
extern const char* const kCopy;

// The source with its version line and precisions for the dialect.
std::string WithVersion(std::string_view body, bool es);

} // namespace engine::render_internal
