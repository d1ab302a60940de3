// A picture: a sprite (or plain colour without one) stretched over the rectangle, or kept to its aspect,
// or partly drawn by a fill amount: horizontally, vertically, or radially (90, 180 or 360 degrees) from
// any of the four starts, clockwise or not.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Where a fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial 90: the corner the
    // sweep turns about (BottomLeft, TopLeft, TopRight, BottomRight). Radial 180 and 360: the edge the
    // sweep starts from (Bottom, Left, Top, Right).
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Origin360 { Bottom360 = 0, Left360 = 1, Top360 = 2, Right360 = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type type() const { return type_; }
    void SetType(Type type);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    // A whole picture can have rounded corners of this radius (panels, buttons, bar fills): without a
    // sprite, or with a sprite that is its whole texture (such as a code-made gradient).
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius);

    // The sprite's size in pixels (0 x 0 without one).
    Vector2 NativeSize() const;
    // Makes the rectangle the sprite's size.
    void SetNativeSize();

    const Texture* mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UILocalVertex>& out) override;

private:
    // The rectangle drawn into: the whole one, or the largest of the sprite's aspect, centred on the pivot.
    Rect DrawRect() const;

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    float cornerRadius_ = 0.0f;
};

} // namespace engine
