/*
 * Keeps cooldowns by name and updates them in the order they were added. The static calls go
 * through the current instance and do nothing, or answer 0, when there is none. A cooldown that
 * ends during Update only queues its key, and the entry is removed once the sweep is over.
 */
#include "base/CDMgr.h"

#include <algorithm>

namespace NXBasic::Common {

void CDMgr::SetCD(const std::string& key, float time) {
    if (CDMgr* mgr = Instance()) mgr->Set(key, time);
}

bool CDMgr::HaveCD(std::string_view key) {
    return LeftTime(key) > 0.0f;
}

float CDMgr::LeftTime(std::string_view key) {
    CDMgr* mgr = Instance();
    CD* cd = mgr ? mgr->Find(key) : nullptr;
    return cd ? cd->LeftTime() : 0.0f;
}

float CDMgr::Percent(std::string_view key) {
    CDMgr* mgr = Instance();
    CD* cd = mgr ? mgr->Find(key) : nullptr;
    return cd ? cd->Percent() : 0.0f;
}

CD* CDMgr::Find(std::string_view key) {
    auto it = cdDic.find(key);
    return it == cdDic.end() ? nullptr : &it->second->cd;
}

void CDMgr::Set(const std::string& key, float time) {
    // A zero length ends a cooldown at once, reported through the manager's event alone; an
    // unknown key reports nothing.
    if (time == 0.0f) {
        if (!Find(key)) return;
        Remove(key);
        OnCDOver.Invoke(key);
        return;
    }
    if (CD* running = Find(key)) {
        // Restarting in place keeps the entry's listeners and its position in the update order.
        running->SetDate(time);
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->cd.OnCDOver.Add([this, key] {
        removeCD.push_back(key);
        OnCDOver.Invoke(key);
    });
    entry->cd.SetDate(time);
    order_.push_back(entry.get());
    cdDic.emplace(key, std::move(entry));
}

void CDMgr::Remove(std::string_view key) {
    auto it = cdDic.find(key);
    if (it == cdDic.end()) return;
    std::unique_ptr<Entry> entry = std::move(it->second);
    cdDic.erase(it);
    entry->removed = true;
    std::erase(order_, entry.get());
    // The sweep's snapshot may still point at it.
    if (sweeping_) retired_.push_back(std::move(entry));
}

void CDMgr::Update() {
    // Listeners may set or remove cooldowns, which changes order_, so the sweep walks a copy. One
    // added meanwhile is first updated in the next sweep.
    sweep_.assign(order_.begin(), order_.end());
    sweeping_ = true;
    // Runs on leaving Update, after the removals below, so retired entries stay valid until then.
    struct EndSweep {
        CDMgr* self;
        ~EndSweep() {
            self->sweeping_ = false;
            self->sweep_.clear();
            self->retired_.clear();
        }
    } end{this};
    for (Entry* entry : sweep_)
        if (!entry->removed) entry->cd.Update();

    // Ended this frame; a cooldown restarted since it ended stays.
    while (!removeCD.empty()) {
        std::string key = std::move(removeCD.front());
        removeCD.pop_front();
        if (CD* cd = Find(key); cd && cd->isOver) Remove(key);
    }
}

} // namespace NXBasic::Common
