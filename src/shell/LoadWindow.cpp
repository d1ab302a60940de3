#include "shell/LoadWindow.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace Halvard::Main {

void LoadWindow::SetImgae(const std::string& img, engine::Vector2 localPosition,
                          engine::AssetBundleLoader* loader) {
    // Recorded before the widget is checked, so picture() gives the last name asked for even when
    // nothing could be shown.
    picture_ = img;
    engine::Image* image = img_load.Get();
    if (!image) return;
    engine::RectTransform& rect = *image->gameObject().rectTransform();
    rect.SetAnchoredPosition(localPosition);
    std::shared_ptr<engine::Sprite> sprite;
    if (loader)
        if (auto* render = gameObject().engine().FindSystem<engine::RenderSystem>())
            sprite = engine::Sprite::Create(render->textures().Load(*loader, img).texture);
    image->SetSprite(sprite);
    if (sprite) {
        image->SetNativeSize();
    } else {
        // With no sprite there is no native size to take; a zero size leaves the bare widget no
        // area to fill.
        rect.SetSizeDelta({0, 0});
    }
}

void LoadWindow::SetActive(bool active) {
    gameObject().SetActive(active);
}

void LoadWindow::SetProgress(float progress) {
    progress_ = std::max(progress_, std::clamp(progress, 0.0f, 1.0f));
}

void LoadWindow::OnEnable() {
    progress_ = shown_ = 0;
    ShowBar();
}

void LoadWindow::Update() {
    // A whole bar in a third of a second at most: fast enough to keep up, slow enough to be seen.
    shown_ = std::min(progress_, shown_ + 3.0f * engine::Time::deltaTime());
    ShowBar();
}

void LoadWindow::ShowBar() {
    engine::Image* fill = progressFill.Get();
    engine::RectTransform* track = fill ? fill->transform().parent()->gameObject().rectTransform() : nullptr;
    if (!track) return;
    // From a disc at the left end to the whole track, so the fill keeps its rounded ends.
    const engine::Vector2 size = track->sizeDelta();
    fill->rectTransform().SetSizeDelta({size.y + (size.x - size.y) * shown_, size.y});
}

void VidoWindow::SetActive(bool active) {
    gameObject().SetActive(active);
}

} // namespace Halvard::Main
