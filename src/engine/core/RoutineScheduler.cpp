#include "engine/core/RoutineScheduler.h"

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (h.promise().continuation) return h.promise().continuation;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    return child;
}

void Routine::Awaiter::await_resume() {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState* state = h.promise().state;
    if (!state) throw std::logic_error("a routine waited without being started by StartCoroutine");
    state->leaf = h;
    state->suspendFrame = Time::frameCount();
    switch (request.kind) {
        case WaitKind::Seconds:
            state->wakeTime = Time::Clock().Time() + request.seconds;
            break;
        case WaitKind::SecondsRealtime:
            state->wakeTime = Time::Clock().Realtime() + request.seconds;
            break;
        default:
            break;
    }
    state->wait = std::move(request);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

Coroutine RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine.Valid()) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = nextId_++;
    state->host = &host;
    state->hostLife = host.LifeOf();
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->leaf = state->root;
    RoutineState& ref = *state;
    states_.push_back(std::move(state));
    Coroutine id{ref.id};
    Run(ref);
    return id;
}

void RoutineScheduler::Run(RoutineState& state) {
    // Resuming a coroutine at its final point is undefined: one that something else resumed to its end
    // is ended here instead.
    if (state.done || !state.root || state.root.done() || !state.leaf) {
        const bool alive = state.hostLife && state.hostLife->alive;
        Debug::LogError("GameObject '" + (alive ? state.host->name() : std::string("?")) +
                        "' routine was asked to resume after it had finished; it is ended");
        state.stopped = true;
        Finish(state);
        return;
    }
    state.wait = {};
    state.running = true;
    ++depth_;
    state.leaf.resume();
    --depth_;
    state.running = false;
    if (state.stopped || state.root.done()) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    if (state.done) return;
    state.done = true;
    if (state.root.done() && state.root.promise().error) {
        try {
            std::rethrow_exception(state.root.promise().error);
        } catch (const std::exception& e) {
            bool alive = state.hostLife && state.hostLife->alive;
            Debug::LogException(
                "GameObject '" + (alive ? state.host->name() : std::string("?")) + "' routine", e);
        } catch (...) {
            Debug::LogError("GameObject routine: unknown exception");
        }
    }
    state.root.destroy();
    state.root = {};
    state.leaf = {};
}

// Finishing a routine destroys its frame, whose destructors are user code that may start routines: every
// walk over the list goes by index and re-reads its size, and entries are only erased by Compact.

void RoutineScheduler::Stop(Coroutine routine) {
    for (size_t i = 0; i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.id != routine.id || s.done) continue;
        s.stopped = true;
        if (!s.running) Finish(s);
        return;
    }
}

void RoutineScheduler::StopAll(const Component& host) {
    for (size_t i = 0; i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.host != &host || s.done) continue;
        s.stopped = true;
        if (!s.running) Finish(s);
    }
}

bool RoutineScheduler::Ready(RoutineState& s) {
    if (s.done || s.stopped || s.running) return false;
    if (!s.hostLife || !s.hostLife->alive) {
        s.stopped = true;
        Finish(s);
        return false;
    }
    if (Time::frameCount() <= s.suspendFrame) return false;
    switch (s.wait.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::Clock().Time() + 1e-9 >= s.wakeTime;
        case WaitKind::SecondsRealtime:
            return Time::Clock().Realtime() + 1e-9 >= s.wakeTime;
        case WaitKind::Until:
            try {
                return !s.wait.until || s.wait.until();
            } catch (const std::exception& e) {
                Debug::LogException("GameObject '" + s.host->name() + "' routine condition", e);
            } catch (...) {
                Debug::LogError("Exception in GameObject '" + s.host->name() +
                                "' routine condition: unknown exception");
            }
            s.stopped = true;
            Finish(s);
            return false;
        default:
            return false;
    }
}

// Which routines wake is decided for all of them first, then they run: one routine's work does not wake
// another in the same pass. States are never freed before Compact, so the pointers stay valid.
void RoutineScheduler::ResumeFrameWaits() {
    ready_.clear();
    for (size_t i = 0; i < states_.size(); ++i)
        if (Ready(*states_[i])) ready_.push_back(states_[i].get());
    RunReady();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ready_.clear();
    for (size_t i = 0; i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.done || s.stopped || s.running || s.wait.kind != WaitKind::EndOfFrame) continue;
        if (!s.hostLife || !s.hostLife->alive) {
            s.stopped = true;
            Finish(s);
            continue;
        }
        ready_.push_back(&s);
    }
    RunReady();
}

void RoutineScheduler::RunReady() {
    // Swapped out, so that a nested resume (never done today) could not clear the list under this walk.
    std::vector<RoutineState*> ready;
    ready.swap(ready_);
    for (RoutineState* s : ready)
        if (!s->done && !s->stopped) Run(*s);
    ready.clear();
    ready_.swap(ready);
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ > 0) return;
    std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) { return s->done; });
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (auto& s : states_)
        if (!s->done) ++n;
    return n;
}

void RoutineScheduler::Clear() {
    for (size_t i = 0; i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        s.stopped = true;
        if (!s.running) Finish(s);
    }
    Compact();
}

} // namespace engine
