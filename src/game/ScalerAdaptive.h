// Follows the canvas's size: the object's scale is its own scale at creation times how much the canvas is
// larger than the scaler's reference resolution, per axis. A reference of 0 on an axis is skipped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasScaler.h"

class ScalerAdaptive final : public engine::Component {
public:
    engine::Ref<engine::CanvasScaler> mainCanvas;
    engine::Vector2 _old{};
    engine::Vector3 _OldScale{1, 1, 1};
    engine::Ref<engine::RectTransform> _rt;

protected:
    void Awake() override;
    void Update() override;
};
