/*
 * Builds a fresh tween sequence for a named state and reports the state's name when that sequence
 * completes. Play and Stop both advance one serial number, and Play checks it after the builder
 * returns and again on completion, so leftovers of an earlier state change nothing.
 */
#include "engine/ui/Animator.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void Animator::AddState(std::string name, StateBuilder build) {
    states_[std::move(name)] = std::move(build);
}

bool Animator::HasState(std::string_view name) const {
    return states_.find(name) != states_.end();
}

void Animator::Play(std::string_view name) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        Debug::LogWarning("Animator on " + gameObject().name() + ": no state named \"" + std::string(name) +
                          "\"");
        return;
    }
    Stop();
    // Taken from the map's key because the caller's view may point into current_, which Stop has
    // just cleared.
    current_ = it->first;
    const uint64_t serial = ++serial_;
    Sequence s = Sequence::Create();
    s.SetTarget(*this);
    // The builder is user code: it may play another state at once, which then owns the animator.
    StateBuilder build = it->second;
    // Runs a copy, so a builder that registers its own name again does not destroy the function
    // being executed.
    build(*this, s);
    if (serial != serial_) {
        s.Kill();
        return;
    }
    sequence_ = s;
    Ref<Animator> self(this);
    s.OnComplete([self, serial] {
        Animator* a = self.Get();
        if (!a || a->serial_ != serial) return;
        std::string finished = a->current_;
        a->current_.clear();
        a->sequence_ = {};
        a->stateFinished.InvokeGuarded("Animator.stateFinished", finished);
    });
    if (!isActiveAndEnabled()) s.Pause();
}

void Animator::Stop() {
    ++serial_;
    // The fields are emptied before Kill, so code run by Kill would already find an idle animator.
    Sequence s = sequence_;
    sequence_ = {};
    current_.clear();
    s.Kill();
}

void Animator::OnEnable() {
    sequence_.Play();
}

void Animator::OnDisable() {
    sequence_.Pause();
}

void Animator::OnDestroy() {
    Stop();
}

} // namespace engine
