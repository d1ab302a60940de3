/*
 * Puts the loading picture on its widget and switches the objects of both windows on and off.
 */
#include "shell/LoadWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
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

void VidoWindow::SetActive(bool active) {
    gameObject().SetActive(active);
}

} // namespace Halvard::Main
