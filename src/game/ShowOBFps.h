// A frame-rate label: every half second it shows the frames per second of that half second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class ShowOBFps final : public engine::Component {
public:
    int count = 0;
    float time = 0;
    float fps = 0;
    engine::Ref<engine::Text> fpstxt;
    bool isOpenFps = false;

protected:
    void Awake() override;
    void Update() override;
};
