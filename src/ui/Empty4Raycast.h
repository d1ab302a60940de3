// An invisible touch area: a graphic that draws nothing but catches presses on its rectangle.
#pragma once

#include "engine/ui/Graphic.h"

namespace NXBasic::UI {

class Empty4Raycast : public engine::Graphic {
protected:
    void OnPopulateMesh(std::vector<engine::UILocalVertex>& out) override { out.clear(); }
};

} // namespace NXBasic::UI
