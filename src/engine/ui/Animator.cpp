#include "engine/ui/Animator.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void Animator::AddState(std::string name, StateBuilder build) {
    states_[std::move(name)] = std::make_shared<const StateBuilder>(std::move(build));
    // One completion for every state this animator plays, made with its states: a Play allocates none.
    if (!onFinished_) {
        Ref<Animator> self(this);
        onFinished_ = std::make_shared<const std::function<void()>>([self] {
            if (Animator* a = self.Get()) a->Finished();
        });
    }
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
    current_ = it->first;
    const uint64_t serial = ++serial_;
    Sequence s = Sequence::Create();
    s.SetTarget(*this);
    // The builder is user code: it may play another state at once, which then owns the animator, or
    // replace its own state; the shared handle keeps it alive without copying its closure.
    const std::shared_ptr<const StateBuilder> build = it->second;
    (*build)(*this, s);
    if (serial != serial_) {
        s.Kill();
        return;
    }
    sequence_ = s;
    finishingSerial_ = serial;
    s.OnComplete(onFinished_);
    if (!isActiveAndEnabled()) s.Pause();
}

void Animator::Finished() {
    // Only the sequence of the latest Play finishes the state (a stopped one is killed, never completed).
    if (finishingSerial_ != serial_) return;
    std::string finished = current_;
    current_.clear();
    sequence_ = {};
    stateFinished.InvokeGuarded("Animator.stateFinished", finished);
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
