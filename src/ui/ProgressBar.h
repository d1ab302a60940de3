// A fill bar: a filled image whose fill amount is the progress, and an optional text label.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace NXBasic::UI {

class ProgressBar : public engine::Component {
public:
    engine::Ref<engine::Image> _value;
    engine::Ref<engine::Text> _num;

    float Progress() const { return _progress; }
    void SetProgress(float progress);
    void SetText(std::string_view text);

protected:
    void OnDestroy() override;

private:
    float _progress = -1.0f;
};

} // namespace NXBasic::UI
