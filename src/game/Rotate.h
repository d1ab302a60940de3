// A spinner: turns its object about the y axis by 100 degrees a second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Rotate final : public engine::Component {
public:
    engine::Vector3 angle{}; // Euler angles in degrees

protected:
    void Start() override;
    void Update() override;
};
