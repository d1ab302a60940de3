// Put on each flag button of the country picker: the country id that the button stands for.
#pragma once

#include "engine/core/Component.h"

class BtnAction final : public engine::Component {
public:
    int id = 0;
};
