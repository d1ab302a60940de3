/*
 * Takes the digits off from the right and then reverses them: 407 gives 7, 0, 4, then 4, 0, 7.
 */
#include "ui/UINumBase.h"

#include <algorithm>

namespace NXBasic::UI {

void UINumBase::splitNum(int64_t n, std::vector<int>& out) {
    out.clear();
    if (n < 0) n = 0;
    do {
        out.push_back(static_cast<int>(n % 10));
        n /= 10;
    } while (n > 0);
    std::reverse(out.begin(), out.end());
}

} // namespace NXBasic::UI
