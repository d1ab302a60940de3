/*
 * Builds UI objects in code by setting their rectangles and adding components, and returns
 * references for the caller to adjust further. The helpers stack: one MakeButton goes through Box
 * and Place and hangs a Label on the result, the other goes through UIChild and Fill and puts
 * AddText on a Cover. No state is kept between calls.
 */
#include "engine/ui/UIBuild.h"

#include <utility>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui_build {

RectTransform& Place(GameObject& o, Transform* parent, float x, float y, float w, float h) {
    RectTransform& rt = *o.rectTransform();
    rt.SetParent(parent, false);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({w, h});
    // Callers measure y downwards but anchored positions grow upwards, so the sign changes: y =
    // 248 becomes -248.
    rt.SetAnchoredPosition({x, -y});
    return rt;
}

RectTransform& Stretch(GameObject& o, Transform* parent) {
    RectTransform& rt = *o.rectTransform();
    rt.SetParent(parent, false);
    rt.SetAnchors({0, 0}, {1, 1});
    // With the anchors on opposite corners the size is an addition to the parent's, so zero gives
    // an exact fit.
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    return rt;
}

Image& Box(Transform* parent, const char* name, float x, float y, float w, float h, Color c, float radius) {
    GameObject& o = GameObject::CreateUI(name);
    Place(o, parent, x, y, w, h);
    Image& image = o.AddComponent<Image>();
    image.SetColor(c);
    image.SetCornerRadius(radius);
    return image;
}

Text& Label(Transform* parent, const char* name, std::string_view text, int size, TextAnchor align, Color c) {
    GameObject& o = GameObject::CreateUI(name);
    Stretch(o, parent);
    Text& t = o.AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetAlignment(align);
    t.SetColor(c);
    return t;
}

Button& MakeButton(Transform* parent, const char* name, std::string_view caption, float x, float y, float w,
                   float h, Color c, int captionSize) {
    Image& face = Box(parent, name, x, y, w, h, c, 24);
    Button& b = face.gameObject().AddComponent<Button>();
    b.pressScale = 0.94f;
    face.rectTransform().SetPivot({0.5f, 0.5f});
    // With the pivot moved to the middle, the position must name the centre or the face would
    // shift by half its size: x = 24, w = 200 gives 124, and y = 24, h = 88 gives -68.
    face.rectTransform().SetAnchoredPosition({x + w / 2, -y - h / 2});
    // This child is called "Caption", so ButtonLabel, which looks for "Label", does not find it.
    Label(&face.transform(), "Caption", caption, captionSize, TextAnchor::MiddleCenter);
    return b;
}

GameObject& UIChild(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& o = GameObject::CreateUI(std::move(name));
    o.transform().SetParent(&parent, false);
    RectTransform& r = *o.rectTransform();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return o;
}

GameObject& Cover(Transform& parent, std::string name) {
    GameObject& o = UIChild(parent, std::move(name), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Spreads the anchors that UIChild set at one point; the zero position and size then mean no
    // margins.
    o.rectTransform()->SetAnchors({0, 0}, {1, 1});
    return o;
}

Image& Fill(GameObject& o, Color color, float cornerRadius) {
    auto& image = o.AddComponent<Image>();
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    image.raycastTarget = false;
    return image;
}

Text& AddText(GameObject& o, std::string_view text, int fontSize, Color color, TextAnchor align) {
    auto& t = o.AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetWrap(false);
    return t;
}

Button& MakeButton(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                   Color face, std::string_view label, int fontSize) {
    GameObject& o = UIChild(parent, std::move(name), anchor, position, size);
    // Half the height as radius rounds the ends fully: a face 88 high gets 44.
    Image& image = Fill(o, face, size.y / 2);
    // Fill has just turned this off, and UISystem::RaycastAll passes over graphics without it, so
    // presses would miss the button.
    image.raycastTarget = true;
    if (!label.empty()) AddText(Cover(o.transform(), "Label"), label, fontSize);
    auto& button = o.AddComponent<Button>();
    button.SetTargetGraphic(&image);
    button.pressScale = 0.94f;
    return button;
}

Text* ButtonLabel(Button& button) {
    // Null when the button was made with an empty label, or when the child has no Text.
    Transform* label = button.transform().Find("Label");
    return label ? label->gameObject().GetComponent<Text>() : nullptr;
}

GameObject& PrefabRoot(Transform* parent, std::string name, Vector2 size) {
    GameObject& root = GameObject::CreateUI(std::move(name));
    // Switched off before it is parented, so it is not active under its parent while half built;
    // the caller has to activate it.
    root.SetActive(false);
    if (parent) root.transform().SetParent(parent, false);
    root.rectTransform()->SetSizeDelta(size);
    return root;
}

} // namespace engine::ui_build
