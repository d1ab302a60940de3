// The base of the widgets that draw a whole number with a picture per digit (UINumber, UINumberX), so
// that UINumGun can roll either.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"

namespace NXBasic::UI {

class UINumBase : public engine::Component {
public:
    virtual int64_t Value() const = 0;
    virtual void SetValue(int64_t value) = 0;

    // The decimal digits of n (n >= 0), most significant first; [0] for 0. Fills `out` (cleared first).
    static void splitNum(int64_t n, std::vector<int>& out);
    static std::vector<int> splitNum(int64_t n) {
        std::vector<int> out;
        splitNum(n, out);
        return out;
    }

protected:
    static constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();
    std::vector<int> digits_; // scratch of SetNum
};

} // namespace NXBasic::UI
