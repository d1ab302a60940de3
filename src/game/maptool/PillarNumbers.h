// The number of every pillar in view, written under the middle of its gap, so that the designer can read
// the number Z takes. Labels come from a small pool on the tool's canvas and follow the pillars and the
// camera each frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Canvas;
class Text;
} // namespace engine

class MapConfigEdit;

class PillarNumbers final : public engine::Component {
public:
    engine::Ref<MapConfigEdit> tool;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;

    // The labels shown this frame, left to right.
    std::vector<const engine::Text*> Shown() const;

protected:
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::Text>> labels_;
    size_t shown_ = 0;
};
