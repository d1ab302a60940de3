// A ready-made window (WarningUI) of short floating messages: each message is a box with a text label that
// rises to a local height of 100 over 2 seconds and then goes back to a pool of boxes for reuse.
//
// The template box sits in the window (usually inactive) and marks where boxes start; `boxPrefab` names
// the prefab that builds a copy of it (this engine clones templates by instantiating prefabs). A message
// text already on screen `count` times is not shown again until its oldest box has finished.
//
// Closing kills the boxes' tweens, forgets the boxes on screen and destroys every pooled box; the pool's
// hooks stay for the window's life, so a window hidden and shown again keeps recycling its boxes.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "base/ObjectPoolFactroy.h"
#include "engine/core/Ref.h"
#include "ui/UIBase.h"

namespace engine {
class GameObject;
}

namespace NXBasic::UI {

class UISimpleMsg : public UIBase {
public:
    static constexpr float kRiseHeight = 100.0f;
    static constexpr float kRiseSeconds = 2.0f;

    engine::Ref<engine::GameObject> preSimpleMsgBox;
    std::string boxPrefab;

    NXBasic::UI::UIType UIType() const override { return UIType::WarningUI; }
    void OnClose() override;

    void ShowSimpleMsg(const std::string& msg, int count);

    // Boxes on screen with this text.
    size_t OnScreen(const std::string& msg) const;
    NXBasic::Common::ObjectPoolFactroy<engine::Ref<engine::GameObject>>& ObjectPools() { return pool_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> MakeBox();
    void Place(engine::GameObject& box) const;
    void Finished(const std::string& msg);

    std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> simpleMsgDic;
    NXBasic::Common::ObjectPoolFactroy<engine::Ref<engine::GameObject>> pool_;
};

} // namespace NXBasic::UI
