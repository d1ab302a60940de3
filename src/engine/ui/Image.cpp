#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

// Positive degrees turn counter-clockwise, with y up.
Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Where a ray from `c` (inside or on the rectangle) in direction `d` leaves it.
Vector2 Exit(const Rect& r, Vector2 c, Vector2 d) {
    // The nearest edge ahead wins: from (50, 25) in a 100 x 50 rectangle at the origin, direction
    // (0.71, 0.71) meets the top before the right side and leaves at (75, 50). The 1e-6 limits
    // matter when `c` lies on an edge and `d` runs along it: rounding in Rotate can leave a tiny
    // component across the edge, which would give t = 0 and collapse the point onto `c`.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    return c + d * t;
}

// In -180 to 180 degrees, so differences of two angles must be wrapped before they are compared.
float AngleOf(Vector2 v) {
    return std::atan2(v.y, v.x) * Mathf::Rad2Deg;
}

} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}
void Image::SetType(Type type) {
    type_ = type;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    fillOrigin_ = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool clockwise) {
    fillClockwise_ = clockwise;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image rebuilds nothing.
    amount = Mathf::Clamp01(amount);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
    preserveAspect_ = on;
    SetVerticesDirty();
}
void Image::SetCornerRadius(float radius) {
    cornerRadius_ = std::max(0.0f, radius);
    SetVerticesDirty();
}

Vector2 Image::NativeSize() const {
    return sprite_ ? sprite_->nativeSize() : Vector2{};
}

void Image::SetNativeSize() {
    // Without a sprite the rectangle keeps its size rather than shrinking to 0 x 0.
    if (!sprite_) return;
    RectTransform& rt = rectTransform();
    rt.SetSizeWithCurrentAnchors(0, sprite_->nativeSize().x);
    rt.SetSizeWithCurrentAnchors(1, sprite_->nativeSize().y);
}

// The pointer does not own the texture; sprite_ keeps the sprite itself alive.
const Texture* Image::mainTexture() const {
    return sprite_ ? sprite_->texture().get() : nullptr;
}

Rect Image::DrawRect() const {
    Rect r = rectTransform().rect();
    const Vector2 native = NativeSize();
    // A sprite or rectangle without area has no usable aspect, and returning early also avoids
    // dividing by zero.
    if (!preserveAspect_ || native.x <= 0 || native.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = native.x / native.y;
    const Vector2 pivot = rectTransform().pivot();
    // The rectangle is too wide for the sprite: a 200 x 100 sprite in 300 x 100 is drawn 200 wide,
    // and with a pivot of 0.5 half of the spare 100 goes on the left. The other branch does the
    // same for the height.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::OnPopulateMesh(std::vector<UILocalVertex>& out) {
    const Rect r = DrawRect();
    if (r.width <= 0 || r.height <= 0) return;
    const Color c = color();
    // Texture coordinates of the sprite: (u0, v0) at its top left, (u1, v1) at its bottom right.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite_) {
        const Sprite::Uv uv = sprite_->uv();
        u0 = uv.u0;
        v0 = uv.v0;
        u1 = uv.u1;
        v1 = uv.v1;
    }
    auto uvAt = [&](Vector2 p) {
        const float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
        return Vector2{u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy};
    };
    auto rect = [&](Rect part) {
        const Vector2 a = uvAt(part.min()), b = uvAt(part.max());
        AddRect(out, part, c, a.x, a.y, b.x, b.y);
    };
    if (type_ == Type::Simple || fillAmount_ >= 1.0f) {
        // A shape spreads its whole texture over its box: a rounded picture needs a sprite that is its
        // whole texture (an atlas sprite is drawn square).
        if (cornerRadius_ > 0 && (!sprite_ || (u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1)))
            AddRoundedRect(out, r, c, cornerRadius_);
        else
            rect(r);
        return;
    }
    const float a = fillAmount_;
    if (a <= 0) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            const float w = r.width * a;
            rect(fillOrigin_ == Right ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height});
            return;
        }
        case FillMethod::Vertical: {
            const float h = r.height * a;
            rect(fillOrigin_ == Top ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h});
            return;
        }
        default:
            break;
    }
    // Radial fills: a sector about a centre (the middle, an edge's middle or a corner), from a start
    // direction, over amount x the full sweep. Between two consecutive corners the sector's edge lies on
    // one side of the rectangle, so each piece is a triangle (drawn as a quad with its last corner twice).
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Inward directions of the edges Bottom, Left, Top, Right.
    const Vector2 inward[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const float turn = fillClockwise_ ? -1.0f : 1.0f;
    Vector2 centre = r.center(), start;
    float sweep = 360.0f;
    const int origin = ((fillOrigin_ % 4) + 4) % 4;
    if (fillMethod_ == FillMethod::Radial360) {
        start = -inward[origin];
    } else if (fillMethod_ == FillMethod::Radial180) {
        sweep = 180.0f;
        centre = r.center() - Vector2{inward[origin].x * r.width / 2, inward[origin].y * r.height / 2};
        start = Rotate(inward[origin], -90.0f * turn);
    } else {
        sweep = 90.0f;
        centre = corners[origin];
        const Vector2 diagonal = (r.center() - centre).normalized();
        start = Rotate(Vector2{diagonal.x > 0 ? 1.0f : -1.0f, diagonal.y > 0 ? 1.0f : -1.0f}.normalized(),
                       -45.0f * turn);
    }
    const float total = sweep * a;
    // The corners the sector passes, by how far round from the start.
    float cuts[6];
    int count = 0;
    cuts[count++] = 0.0f;
    const float startAngle = AngleOf(start);
    float found[4];
    int nFound = 0;
    for (const Vector2& corner : corners) {
        const Vector2 d = corner - centre;
        if (d.sqrMagnitude() < 1e-6f) continue;
        float rel = (AngleOf(d) - startAngle) * turn;
        rel = std::fmod(rel + 720.0f, 360.0f);
        if (rel > 1e-3f && rel < total - 1e-3f) found[nFound++] = rel;
    }
    // At most four: a plain insertion sort.
    for (int i = 1; i < nFound; ++i)
        for (int k = i; k > 0 && found[k - 1] > found[k]; --k)
            std::swap(found[k - 1], found[k]);
    for (int i = 0; i < nFound; ++i)
        cuts[count++] = found[i];
    cuts[count++] = total;
    const Vector2 cuv = uvAt(centre);
    for (int i = 0; i + 1 < count; ++i) {
        const Vector2 p = Exit(r, centre, Rotate(start, cuts[i] * turn));
        const Vector2 q = Exit(r, centre, Rotate(start, cuts[i + 1] * turn));
        const Vector2 puv = uvAt(p), quv = uvAt(q);
        // Counter-clockwise corner order whichever way the fill turns.
        if (turn > 0) {
            out.push_back({centre, cuv, c});
            out.push_back({p, puv, c});
            out.push_back({q, quv, c});
            out.push_back({q, quv, c});
        } else {
            out.push_back({centre, cuv, c});
            out.push_back({q, quv, c});
            out.push_back({p, puv, c});
            out.push_back({p, puv, c});
        }
    }
}

} // namespace engine
