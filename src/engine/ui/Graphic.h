// The base of everything a canvas draws: a coloured mesh of quads in the object's own space, built again
// only when something it depends on changes (its values, the size or pivot of its rectangle), so a graphic
// that does not change costs only the copy of its quads into the canvas each frame.
//
// Final colours are the mesh colours times the tint (set by selectables: press, disabled) times the alpha of
// the canvas groups above. A graphic with raycastTarget set catches presses on its rectangle, whether it
// draws anything or not (a subclass with an empty mesh is an invisible touch area).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class RectTransform;

// Where a graphic's quads land on the screen: the terms of its world matrix for the drawing plane (z0 and
// z1 the z column times 0, as Matrix4x4::MultiplyPoint3x4 adds them), the tint and the branch's alpha,
// and the clip in screen pixels.
struct ScreenPlacement {
    float m00, m10, z0, m30;
    float m01, m11, z1, m31;
    Color tint;
    float alpha;
    bool clipped;
    Rect clip;
};

struct UILocalVertex {
    Vector2 position; // the object's own space
    Vector2 uv;       // for shapes: the offset from the shape's centre, in the object's units
    Color color;
    UIShape shape = UIShape::None;
    Vector2 half{};   // shapes: half the size, in the object's units
    float radius = 0; // shapes: the corner radius, in the object's units
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color);
    // Multiplies the colour without rebuilding the mesh (selectables' tints).
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    UIMaterial material() const { return material_; }
    void SetMaterial(UIMaterial material) { material_ = material; }
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    // Asks for the mesh to be built again before the next draw.
    void SetVerticesDirty() { dirty_ = true; }

    // The mesh, built first when needed: groups of four vertices (bottom left, bottom right, top right,
    // top left).
    const std::vector<UILocalVertex>& mesh();
    // What the quads sample; both null for plain colour.
    virtual const Texture* mainTexture() const { return nullptr; }
    virtual const GlyphAtlas* glyphAtlas() const { return nullptr; }
    // Whether a point of the object's own space catches a press (default: inside the rectangle).
    virtual bool HitTest(Vector2 localPoint) const;
    // Times the mesh was rebuilt (tests and benchmarks check that steady frames rebuild nothing).
    uint64_t rebuildCount() const { return rebuilds_; }
    // Times its canvas turned the mesh into screen pixels again (the mesh, the world pose, the tint or what
    // the branch above says changed); a canvas reuses the quads of every graphic that did not change.
    uint64_t screenBuildCount() const { return screen_.builds; }

protected:
    // Fills `out` (already empty) with quads in the object's own space.
    virtual void OnPopulateMesh(std::vector<UILocalVertex>& out) = 0;
    // Whether the mesh must be built again beyond the dirty flag and the rectangle (text: the atlas).
    virtual bool MeshStale() const { return false; }
    // A graphic that samples the glyph atlas draws plain textured quads within it: its canvas asks for
    // them in screen pixels in the renderer's textured vertex, built again only when the mesh, the pose,
    // the tint or the branch changed. The default transforms the mesh; a label lays its glyphs out
    // straight into that form.
    virtual void PopulateGlyphQuads(const ScreenPlacement& at, std::vector<TexturedVertex>& out);
    // Adds an axis-aligned quad of one colour.
    static void AddRect(std::vector<UILocalVertex>& out, Rect r, Color color, float u0 = 0, float v0 = 1,
                        float u1 = 1, float v1 = 0);
    // Adds a rectangle with rounded corners drawn by the shape shader (anti-aliased at any scale).
    static void AddRoundedRect(std::vector<UILocalVertex>& out, Rect r, Color color, float radius);

private:
    friend class Canvas;
    // Whether the mesh is out of date (its values, its rectangle, or what MeshStale says); if so, counts a
    // rebuild and leaves the mesh to be written.
    bool Refresh();
    // The mesh in screen pixels as the canvas last built it, and what it was built from.
    struct ScreenQuads {
        std::vector<UIVertex> vertices; // quads wholly outside the clip left out
        // A label's glyph quads (plain quads within the glyph atlas), in the renderer's textured vertex
        // instead; `glyphs` says which of the two holds them.
        std::vector<TexturedVertex> glyphVertices;
        bool glyphs = false;
        bool shapes = false;
        bool valid = false;
        uint64_t meshBuild = 0, transformVersion = 0;
        Color tint;
        float alpha = 0;
        bool clipped = false;
        Rect clip;
        uint64_t builds = 0;
    };

    Color color_ = Color::white();
    Color tint_ = Color::white();
    UIMaterial material_ = UIMaterial::Normal;
    std::vector<UILocalVertex> mesh_;
    Rect builtRect_{};
    bool dirty_ = true;
    bool meshWritten_ = false; // mesh_ holds the vertices of the last rebuild (a label may not need them)
    uint64_t rebuilds_ = 0;
    ScreenQuads screen_;
};

} // namespace engine
