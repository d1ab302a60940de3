/*
 * Keeps delayed actions in one list and, at each update, runs those that are due in the order they
 * were added.
 */
#include "ads/DalayDo.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace NXBasic::AD {

void DalayDo::DoFrame(int f, std::function<void()> a) {
    items_.push_back(DoItem{0, std::move(a), 0.0f, 0, f});
}

void DalayDo::DoSecond(float s, std::function<void()> a) {
    items_.push_back(DoItem{1, std::move(a), engine::Time::time() + s, 0, 0});
}

void DalayDo::OnUpdata() {
    const float now = engine::Time::time();
    size_t end = items_.size(); // items added by an action wait for the next update
    // The second bound ends the loop when an action has cleared the list.
    for (size_t i = 0; i < end && i < items_.size();) {
        DoItem& item = items_[i];
        bool due = item.type == 0 ? ++item.int0 >= std::max(item.int1, 1) : now > item.float0;
        if (!due) {
            ++i;
            continue;
        }
        // Moved out first because erasing destroys the item, and the action may itself change the
        // list.
        auto action = std::move(item.OnDo);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        --end;
        if (action) action();
    }
}

} // namespace NXBasic::AD
