// Helpers for laying out UI in code. Two ways of placing a rectangle: by its top left corner (Place, Box,
// the captioned MakeButton), or by its centre against one anchor point of its parent (UIChild, Cover and
// the pill-shaped MakeButton). Then fills, labels that fill their parent or sit on an object, buttons with a
// caption, and the inactive roots of prefabs.
//
//   Image& panel = ui_build::Box(canvas, "Panel", 24, 248, 672, 984, color, 24);
//   Button& ok = ui_build::MakeButton(&panel.transform(), "Ok", "OK", 24, 24, 200, 88, orange);
//   GameObject& score = ui_build::UIChild(canvas, "Score", {0.5f, 1}, {0, -190}, {640, 120});
//   ui_build::AddText(score, "0.00", 96);
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Button;
class Image;
class RectTransform;
class Text;
class Transform;

namespace ui_build {

// Places a rectangle by its top left corner, (x, y) down from its parent's top left.
RectTransform& Place(GameObject& o, Transform* parent, float x, float y, float w, float h);
// Makes a rectangle fill its parent.
RectTransform& Stretch(GameObject& o, Transform* parent);
// A coloured rectangle placed as Place does; radius rounds its corners.
Image& Box(Transform* parent, const char* name, float x, float y, float w, float h, Color c, float radius = 0);
// A label filling its parent.
Text& Label(Transform* parent, const char* name, std::string_view text, int size, TextAnchor align,
            Color c = Color::white());
// A button with a centred caption, its pivot in the middle so that it scales about its centre when pressed.
Button& MakeButton(Transform* parent, const char* name, std::string_view caption, float x, float y, float w,
                   float h, Color c, int captionSize = 40);

// A UI child named `name` under `parent`, anchored at one point of the parent's rectangle with its pivot
// `position` from it, `size` large.
GameObject& UIChild(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size);
// A UI child anchored to all four sides of the parent: it covers the parent.
GameObject& Cover(Transform& parent, std::string name);
// A filled rounded rectangle on this object that does not catch presses.
Image& Fill(GameObject& o, Color color, float cornerRadius = 0);
// A one-line label on a UI object.
Text& AddText(GameObject& o, std::string_view text, int fontSize, Color color = Color::white(),
              TextAnchor align = TextAnchor::MiddleCenter);
// A button placed as UIChild places it: a pill-shaped face of this colour (the picture that catches
// presses) and, unless `label` is empty, a centred one-line label in a child named "Label"; it sinks a
// little while held.
Button& MakeButton(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                   Color face, std::string_view label, int fontSize = 40);
// The label of a button made by the pill-shaped MakeButton.
Text* ButtonLabel(Button& button);
// The root of a prefab's instance: an inactive UI object of this size under `parent` (when there is one),
// to be shown once its parts are built and linked.
GameObject& PrefabRoot(Transform* parent, std::string name, Vector2 size);

} // namespace ui_build
} // namespace engine
