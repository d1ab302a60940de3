// Helpers for laying out UI in code: rectangles placed by their top left corner, labels that fill their
// parent, boxes with a colour and rounded corners, and buttons with a caption.
//
//   Image& panel = ui_build::Box(canvas, "Panel", 24, 248, 672, 984, color, 24);
//   Button& ok = ui_build::MakeButton(&panel.transform(), "Ok", "OK", 24, 24, 200, 88, orange);
#pragma once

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

} // namespace ui_build
} // namespace engine
