/*
 * Rescales the object only when the canvas size changes, always from the scale saved in Awake, so
 * changes never compound.
 */
#include "game/ScalerAdaptive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ScalerAdaptive::Awake() {
    _OldScale = transform().localScale();
    if (engine::CanvasScaler* scaler = mainCanvas.Get()) _rt = scaler->gameObject().rectTransform();
}

void ScalerAdaptive::Update() {
    engine::CanvasScaler* scaler = mainCanvas.Get();
    engine::RectTransform* rt = _rt.Get();
    if (!scaler || !rt) return;
    const engine::Vector2 size = rt->size();
    if (size == _old) return;
    const engine::Vector2 reference = scaler->referenceResolution;
    if (reference.x == 0 || reference.y == 0) return;
    // Stored only after the reference check, so a zero reference is tried again next frame.
    _old = size;
    transform().SetLocalScale(
        {size.x / reference.x * _OldScale.x, size.y / reference.y * _OldScale.y, _OldScale.z});
}
