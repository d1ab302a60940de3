// A unit's delayed actions: after a number of updates, or once the game time has passed a point.
//
//   dalaydo.DoSecond(0.5f, [this] { Load(); });
//   dalaydo.OnUpdata();   // once per update: runs and removes the items that are due
//
// A due item is removed before its action runs, so an action may add items (they wait for the next
// update) or Clear() the list.
#pragma once

#include <functional>
#include <vector>

namespace NXBasic::AD {

class DalayDo {
public:
    struct DoItem {
        int type = 0; // 0: after int1 updates, 1: once the game time is past float0
        std::function<void()> OnDo;
        float float0 = 0.0f;
        int int0 = 0;
        int int1 = 0;
    };

    // Runs `a` at the f-th following update (the first one for f <= 1).
    void DoFrame(int f, std::function<void()> a);
    // Runs `a` at the first update at which the game time exceeds now + s.
    void DoSecond(float s, std::function<void()> a);
    void OnUpdata();
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }

private:
    std::vector<DoItem> items_;
};

} // namespace NXBasic::AD
