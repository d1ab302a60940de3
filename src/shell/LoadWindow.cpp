#include "shell/LoadWindow.h"

#include "engine/core/GameObject.h"

namespace Halvard::Main {

void LoadWindow::SetImgae(const std::string& img, engine::Vector2 localPosition) {
    img_load.sprite = img;
    img_load.localPosition = localPosition;
    img_load.size = {};
}

void LoadWindow::SetActive(bool active) { gameObject().SetActive(active); }

void VidoWindow::SetActive(bool active) { gameObject().SetActive(active); }

}  // namespace Halvard::Main
