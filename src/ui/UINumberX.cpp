/*
 * Lays a number out by reusing one image per digit position and creating the ones that are
 * lacking. Each draw sets sprite, size and place again for the digits in use, then disables the
 * rest, so a shorter number leaves no old digits behind.
 */
#include "ui/UINumberX.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"

namespace NXBasic::UI {

void UINumberX::SetNum(int64_t n) {
    if (!inited) {
        inited = true;
        // Adopted in child order, so the first image child becomes the leading digit. This runs
        // once; later images come from the loop below.
        for (engine::Transform* child : transform().children())
            if (auto* image = child->gameObject().GetComponent<engine::Image>()) numbers.emplace_back(image);
    }
    splitNum(std::max<int64_t>(0, n), digits_);
    const size_t c = digits_.size();
    const float count = static_cast<float>(c);
    for (size_t i = 0; i < c; ++i) {
        if (i >= numbers.size()) numbers.resize(i + 1);
        if (!numbers[i]) {
            engine::GameObject& o = engine::GameObject::CreateUI(std::to_string(i));
            o.layer = gameObject().layer;
            o.transform().SetParent(&transform(), false);
            o.transform().SetLocalScale({1, 1, 1});
            engine::Image& image = o.AddComponent<engine::Image>();
            image.raycastTarget = false;
            numbers[i] = &image;
        }
        engine::Image& image = *numbers[i];
        // The image may have been disabled by an earlier, shorter number.
        image.SetEnabled(true);
        const float at = static_cast<float>(i);
        float x = space * at;
        // Three digits 40 apart stand at -80, -40, 0 when right-aligned and at -40, 0, 40 when
        // centred.
        if (align == AlignType::rihgt)
            x = space * (at - (count - 1));
        else if (align == AlignType::center)
            x = space * (at - (count * 0.5f - 0.5f));
        image.SetSprite(font ? font->NumSprite(digits_[i]) : nullptr);
        image.SetNativeSize();
        if (engine::RectTransform* rt = image.gameObject().rectTransform())
            rt->SetLocalPositionKeepingLayout({x, 1, 1});
        else
            image.transform().SetLocalPosition({x, 1, 1});
    }
    for (size_t i = c; i < numbers.size(); ++i)
        if (numbers[i]) numbers[i]->SetEnabled(false);
}

} // namespace NXBasic::UI
