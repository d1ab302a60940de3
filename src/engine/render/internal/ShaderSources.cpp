/*
 * Holds the GLSL of the built-in shaders as text and finishes it into complete sources. The
 * geometry vertex stage feeds one of two fragment stages, which are reached only through
 * GeometryFragment and TexturedFragment, since both splice a caller's statements in before the
 * colour is written. The full-screen vertex stage feeds the effects, which read nothing but its
 * vUv and their uniforms. WithVersion comes last and puts the dialect's header in front of a body.
 */
#include "engine/render/internal/ShaderSources.h"

namespace engine::render_internal {

// With _Projection (0.1, 0.2, 0, 0) the position (10, 5) lands on clip (1, 1), the top right
// corner. aShape is interpolated like the other outputs, so all corners of a primitive must carry
// the same kind in x; the fragment stage adds 0.5 before truncating, so 2.999 still reads as 3.
const char* const kGeometryVertex = R"(
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
in vec4 aShape;
uniform vec4 _Projection;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPosition * _Projection.xy + _Projection.zw, 0.0, 1.0);
}
)";

// Needs no vertex attributes: IDs 0, 1 and 2 give the corners (0, 0), (2, 0) and (0, 2), which
// become clip positions (-1, -1), (3, -1) and (-1, 3) when _FlipY is 1. That triangle covers the
// whole screen, and vUv runs from 0 to 1 over its visible part.
const char* const kPostEffectVertex = R"(
uniform float _FlipY;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner.x * 2.0 - 1.0, (corner.y * 2.0 - 1.0) * _FlipY, 0.0, 1.0);
}
)";

// vShape.x is the kind: 0 a textured quad, 1 circle, 2 rectangle, 3 rounded rectangle, 4 soft glow,
// 5 line segment. For shapes vUv is the position from the centre in world units, vShape.yz the half size
// and vShape.w the corner radius (3) or the solid inner fraction (4); for lines vUv is (distance along the
// line from 0 to 1, distance across it) and vShape.y half the width there.
const char* const kGeometryFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
float edge(float d) { return clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0); }
void main() {
    int kind = int(vShape.x + 0.5);
    vec4 c = vColor * _Color;
    if (kind == 0) {
        c *= texture(_MainTex, vUv);
    } else if (kind == 5) {
        float h = max(vShape.y, 1e-5);
        c *= texture(_MainTex, vec2(vUv.x, 0.5 - vUv.y / (2.0 * h)));
        c.a *= edge(abs(vUv.y) - h);
    } else {
        vec2 h = max(vShape.yz, vec2(1e-5));
        vec2 p = vUv;
        float a;
        if (kind == 1) {
            a = edge((length(p / h) - 1.0) * min(h.x, h.y));
        } else if (kind == 2) {
            vec2 q = abs(p) - h;
            a = edge(length(max(q, 0.0)) + min(max(q.x, q.y), 0.0));
        } else if (kind == 3) {
            float r = min(vShape.w, min(h.x, h.y));
            vec2 q = abs(p) - h + vec2(r);
            a = edge(length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r);
        } else {
            float t = length(p / h);
            a = 1.0 - smoothstep(vShape.w, 1.0, t);
        }
        c *= texture(_MainTex, vec2(0.5 + p.x / (2.0 * h.x), 0.5 - p.y / (2.0 * h.y)));
        c.a *= a;
    }
    // finish
    fragColor = c;
}
)";

// Averages samples on the line from the pixel towards the centre (_Value2, _Value3). Sample i sits
// at 1 - _Value * i of the distance, so 10 taps with _Value 0.01 reach from 1.0 down to 0.91. The
// tap count is held to 1..64, which matches the fixed loop bound and keeps the division away from
// zero.
const char* const kMotionBlur = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _IterationNumber;
uniform float _Value;
uniform float _Value2;
uniform float _Value3;
uniform vec4 _ScreenResolution;
out vec4 fragColor;
void main() {
    vec2 centre = vec2(_Value2, _Value3);
    vec2 towards = vUv - centre;
    int taps = int(clamp(_IterationNumber, 1.0, 64.0));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 64; ++i) {
        if (i >= taps) break;
        sum += texture(_MainTex, centre + towards * (1.0 - _Value * float(i)));
    }
    fragColor = sum / float(taps);
}
)";

// A 3 by 3 kernel weighted 4 in the middle, 2 at the sides and 1 at the corners; these add up to
// the 16 divided by at the end, so brightness is kept. A _BlurSize below 1 counts as one pixel.
const char* const kBlur9 = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _BlurSize;
uniform vec4 _ScreenResolution;
out vec4 fragColor;
void main() {
    vec2 step = max(_BlurSize, 1.0) / max(_ScreenResolution.xy, vec2(1.0));
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            float w = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
            sum += w * texture(_MainTex, vUv + vec2(float(x), float(y)) * step);
        }
    fragColor = sum / 16.0;
}
)";

const char* const kCopy = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv); }
)";

// Gives the same colour as kind 0 of the geometry fragment stage. The finish line must keep its
// exact spelling and indentation, because TexturedFragment searches for it.
const char* const kTexturedFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = vColor * _Color * texture(_MainTex, vUv);
    // finish
    fragColor = c;
}
)";

// `finish` is GLSL working on the vec4 `c`; an empty one simply removes the marker. The marker
// takes its newline with it, so `finish` should end with a newline of its own: a trailing line
// comment without one would swallow the write to fragColor.
std::string TexturedFragment(std::string_view finish) {
    std::string source = kTexturedFragment;
    const std::string_view marker = "    // finish\n";
    // If the marker were not found, find would return npos and replace would throw
    // std::out_of_range.
    source.replace(source.find(marker), marker.size(), finish);
    return source;
}

std::string GeometryFragment(std::string_view finish) {
    std::string source = kGeometryFragment;
    const std::string_view marker = "    // finish\n";
    // Only the marker is replaced, after both branches have set `c`, so `finish` sees the colour
    // with the shape's edge alpha already applied.
    source.replace(source.find(marker), marker.size(), finish);
    return source;
}

// The version directive has to precede all other code, so it can't live in the bodies. The ES
// dialect has no default float precision in fragment shaders, hence the precision lines there.
std::string WithVersion(std::string_view body, bool es) {
    std::string out =
        es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    out += body;
    return out;
}

} // namespace engine::render_internal
