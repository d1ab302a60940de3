/*
 * Projects the gap middles of the tool's pillars to the screen and writes the pillars' indices
 * there. LateUpdate refills labels_ from the front every frame and counts the used ones in shown_;
 * Shown reads that same prefix, so its answer stands until the next LateUpdate.
 */
#include "game/maptool/PillarNumbers.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/maptool/MapConfigEdit.h"
#include "game/maptool/PillItem.h"
#include "game/scene/SceneArt.h"

namespace {
constexpr float kBelowGapMiddle = 1.2f; // world units
constexpr float kLabelWidth = 64, kLabelHeight = 32;
} // namespace

std::vector<const engine::Text*> PillarNumbers::Shown() const {
    std::vector<const engine::Text*> out;
    for (size_t i = 0; i < shown_ && i < labels_.size(); ++i)
        if (labels_[i]) out.push_back(labels_[i].Get());
    return out;
}

void PillarNumbers::LateUpdate() {
    shown_ = 0;
    MapConfigEdit* t = tool.Get();
    if (t && camera && canvas) {
        // Turns screen pixels into canvas units: at a scale factor of 2, pixel 300 becomes 150. A
        // factor of 0 or less counts as 1, which keeps the divisions below defined.
        const float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
        const float width = static_cast<float>(camera->pixelWidth());
        for (const auto& p : t->pillItems) {
            if (!p) continue;
            engine::Vector3 at = p->transform().position();
            engine::Vector3 screen = camera->WorldToScreenPoint({at.x, at.y + p->GetCenter() - kBelowGapMiddle, at.z});
            // The margin lets a label slide past the edge before it goes: on a 1080-pixel width, x
            // from -64 to 1144 passes.
            if (screen.x < -kLabelWidth || screen.x > width + kLabelWidth) continue;
            // All pooled labels are in use, so one more is made; the pool never shrinks.
            if (shown_ == labels_.size()) {
                engine::GameObject& o = engine::GameObject::CreateUI("PillarNumber");
                engine::RectTransform& rt = *o.rectTransform();
                rt.SetParent(&canvas->transform(), false);
                rt.SetAnchors({0, 0}, {0, 0});
                rt.SetSizeDelta({kLabelWidth, kLabelHeight});
                engine::Text& text = o.AddComponent<engine::Text>();
                text.SetFontSize(22);
                text.SetAlignment(engine::TextAnchor::MiddleCenter);
                text.SetColor(scene_art::Hex("#FFD34D"));
                text.SetOutline(scene_art::Hex("#0F1430"), 2);
                o.transform().SetAsFirstSibling(); // under the panel and the status line
                labels_.emplace_back(&text);
            }
            engine::Text* label = labels_[shown_].Get();
            if (!label) continue;
            label->gameObject().SetActive(true);
            label->SetText(std::to_string(p->index));
            label->rectTransform().SetAnchoredPosition({screen.x / scale, screen.y / scale});
            ++shown_;
        }
    }
    // Hides labels left from a fuller frame; without a tool, camera or canvas shown_ is still 0,
    // so this hides them all.
    for (size_t i = shown_; i < labels_.size(); ++i)
        if (labels_[i]) labels_[i]->gameObject().SetActive(false);
}
