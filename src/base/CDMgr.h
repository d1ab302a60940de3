// The scene's named cooldowns, on the real-time clock. A scene component found or created on first use.
//
//   CDMgr::SetCD("skill", 3.0f);             // starts, or restarts with a new length
//   if (CDMgr::HaveCD("skill")) ...          // time left above 0
//   CDMgr::Instance()->OnCDOver.Add([](const std::string& key) { ... });   // ended or cancelled
//
// Each frame the manager updates every cooldown in the order they were first set; one that ends runs its
// own end handlers and then the manager's OnCDOver with its key, and leaves the map at the end of that frame
// (until then it reads as ended, with a negative LeftTime). Handlers may set and cancel cooldowns: one set
// during the sweep is first updated the next frame, one cancelled during it is not updated after that, and
// one restarted inside its own end handler stays and runs to its new end.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/CD.h"
#include "base/MonoSingletion.h"
#include "engine/core/Event.h"

namespace NXBasic::Common {

class CDMgr : public MonoSingletion<CDMgr> {
public:
    // Run when any cooldown ends or is cancelled, with its key.
    engine::Event<void(const std::string&)> OnCDOver;

    // A time other than 0 starts the cooldown (an existing one restarts with the new length and keeps its
    // handlers); 0 cancels a running one at once and reports its key (nothing for a key without one).
    static void SetCD(const std::string& key, float time);
    static bool HaveCD(std::string_view key);
    // 0 for a key without a cooldown.
    static float LeftTime(std::string_view key);
    static float Percent(std::string_view key);

    // The cooldown under key, or none.
    CD* Find(std::string_view key);
    size_t Count() const { return cdDic.size(); }

protected:
    void Update() override;

private:
    struct Entry {
        CD cd;
        bool removed = false;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    void Set(const std::string& key, float time);
    void Remove(std::string_view key);

    std::unordered_map<std::string, std::unique_ptr<Entry>, KeyHash, std::equal_to<>> cdDic;
    std::deque<std::string> removeCD;
    std::vector<Entry*> order_;                   // first-set order, the order of the sweep
    std::vector<Entry*> sweep_;                   // the snapshot the running sweep walks
    std::vector<std::unique_ptr<Entry>> retired_; // removed during the sweep, freed after it
    bool sweeping_ = false;
};

} // namespace NXBasic::Common
