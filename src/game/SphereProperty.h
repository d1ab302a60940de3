// A ball skin's two rates.
#pragma once

struct SphereProperty {
    float addRate = 1.0f;      // multiplies the skill points of each pickup
    float getsocreRate = 1.0f; // multiplies the distance score
};
