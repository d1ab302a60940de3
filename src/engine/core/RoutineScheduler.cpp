#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // A finished child hands control straight to the routine that awaited it. A root has no
    // continuation, and the no-op handle returns control to the resume() call in Run().
    if (h.promise().continuation) return h.promise().continuation;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    // The child shares the root's state, so a wait at any nesting depth is recorded where the
    // scheduler looks for it.
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    return child;
}

void Routine::Awaiter::await_resume() {
    // An error in a child surfaces at the parent's co_await, where it can be caught; uncaught, it
    // travels up to the root and is logged by Finish().
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

// A wait for the next frame is the common one and costs a few stores; the others take the call below.
void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState* state = h.promise().state;
    if (!state) throw std::logic_error("a routine waited without being started by StartCoroutine");
    state->leaf = h; // suspendFrame was set by the scheduler as it resumed the routine
    // Run left the state with no wait and no condition.
    if (request.kind == WaitKind::NextFrame && !request.until) [[likely]]
        state->waitKind = WaitKind::NextFrame;
    else
        RoutineScheduler::BeginWait(*state, request);
}

void RoutineScheduler::BeginWait(RoutineState& state, WaitRequest& request) {
    switch (request.kind) {
        case WaitKind::Seconds:
            state.wakeTime = Time::Clock().Time() + request.seconds;
            break;
        case WaitKind::SecondsRealtime:
            state.wakeTime = Time::Clock().Realtime() + request.seconds;
            break;
        case WaitKind::EndOfFrame:
            state.scheduler->endOfFrame_.push_back(&state);
            break;
        default:
            break;
    }
    state.scheduler->SetWait(state, request.kind);
    if (request.until) state.until = std::move(request.until);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Reserve(size_t routines) {
    states_.reserve(routines);
    ready_.reserve(routines);
    spare_.reserve(routines);
    while (states_.size() + spare_.size() < routines)
        spare_.push_back(std::make_unique<RoutineState>());
}

Coroutine RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine.Valid()) return {};
    std::unique_ptr<RoutineState> state;
    if (spare_.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(spare_.back());
        spare_.pop_back();
    }
    state->id = nextId_++;
    state->host = &host;
    state->hostLife = host.LifeOf();
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->leaf = state->root;
    state->scheduler = this;
    RoutineState& ref = *state;
    states_.push_back(std::move(state));
    Coroutine id{ref.id};
    Run(ref, Time::frameCount());
    return id;
}

void RoutineScheduler::Run(RoutineState& state, int frame) {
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
    // The frame cannot change while the routine runs: the frame it suspends in is this one.
    state.suspendFrame = frame;
    SetWait(state, WaitKind::None);
    if (state.until) state.until = nullptr;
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
    ++finished_;
    SetWait(state, WaitKind::None);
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

bool RoutineScheduler::Ready(RoutineState& s, int frame) {
    if (s.done || s.stopped || s.running) return false;
    if (!s.hostLife || !s.hostLife->alive) {
        s.stopped = true;
        Finish(s);
        return false;
    }
    if (frame <= s.suspendFrame) return false;
    switch (s.waitKind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::Clock().Time() + 1e-9 >= s.wakeTime;
        case WaitKind::SecondsRealtime:
            return Time::Clock().Realtime() + 1e-9 >= s.wakeTime;
        case WaitKind::Until:
            try {
                return !s.until || s.until();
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

namespace {

// Waits whose readiness can change while other routines run: a condition, the real-time clock.
bool ChangesDuringAPass(WaitKind kind) {
    return kind == WaitKind::Until || kind == WaitKind::SecondsRealtime;
}

} // namespace

void RoutineScheduler::SetWait(RoutineState& state, WaitKind kind) {
    if (ChangesDuringAPass(state.waitKind)) --changingWaits_;
    if (ChangesDuringAPass(kind)) ++changingWaits_;
    state.waitKind = kind;
}

// Which routines wake is decided for all of them first, then they run: one routine's work does not wake
// another in the same pass. States are never freed before Compact, so the pointers stay valid.
//
// While no routine waits for a condition or for real time, nothing a routine does can wake another in this
// pass (a routine resumed or started in it has suspended in this frame, and one stopped is passed over
// either way), so each is decided and resumed in turn, in the same order, without the list of the ready.
void RoutineScheduler::ResumeFrameWaits() {
    const int frame = Time::frameCount(); // a routine cannot move the frame count
    auto ready = [&](RoutineState& s) {
        // The usual case first, without the call: a routine waiting for the next frame.
        const bool nextFrame = s.waitKind == WaitKind::NextFrame && !(s.done || s.stopped || s.running) &&
                               s.hostLife && s.hostLife->alive && frame > s.suspendFrame;
        return nextFrame || Ready(s, frame);
    };
    if (changingWaits_ == 0) {
        ++depth_;
        for (size_t i = 0; i < states_.size(); ++i) {
            RoutineState& s = *states_[i];
            // A routine that something else ran to its end takes Run's refusal below.
            if (s.waitKind == WaitKind::NextFrame && !(s.done || s.stopped || s.running) && s.hostLife &&
                s.hostLife->alive && frame > s.suspendFrame && !s.root.done()) {
                // Run without the call: a next-frame wait is not one SetWait counts.
                s.suspendFrame = frame;
                s.waitKind = WaitKind::None;
                if (s.until) s.until = nullptr;
                s.running = true;
                s.leaf.resume();
                s.running = false;
                if (s.stopped || s.root.done()) Finish(s);
            } else if (Ready(s, frame)) {
                Run(s, frame);
            }
        }
        --depth_;
        Compact();
        return;
    }
    ready_.clear();
    for (size_t i = 0; i < states_.size(); ++i)
        if (ready(*states_[i])) ready_.push_back(states_[i].get());
    RunReady();
}

// Only the routines that waited for the end of the frame are visited, in the order they were started (the
// order of the list of all states), whatever the order they waited in. An entry whose routine has since
// been resumed, stopped or made to wait for something else is passed over.
void RoutineScheduler::ResumeEndOfFrame() {
    ready_.clear();
    if (endOfFrame_.empty()) {
        Compact();
        return;
    }
    ready_.swap(endOfFrame_);
    std::sort(ready_.begin(), ready_.end(), [](RoutineState* a, RoutineState* b) { return a->id < b->id; });
    ready_.erase(std::unique(ready_.begin(), ready_.end()), ready_.end());
    std::erase_if(ready_, [this](RoutineState* s) {
        if (s->done || s->stopped || s->running || s->waitKind != WaitKind::EndOfFrame) return true;
        if (!s->hostLife || !s->hostLife->alive) {
            s->stopped = true;
            Finish(*s);
            return true;
        }
        return false;
    });
    RunReady();
}

void RoutineScheduler::RunReady() {
    // Swapped out, so that a nested resume (never done today) could not clear the list under this walk.
    std::vector<RoutineState*> ready;
    ready.swap(ready_);
    const int frame = Time::frameCount();
    for (RoutineState* s : ready)
        if (!s->done && !s->stopped) Run(*s, frame);
    ready.clear();
    ready_.swap(ready);
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ > 0 || finished_ == 0) return;
    // An end-of-frame entry may name a state about to go (stopped while it waited).
    std::erase_if(endOfFrame_, [](RoutineState* s) { return s->done; });
    // The finished states are cleared (the host's life let go) and kept for the routines started next.
    spare_.reserve(spare_.size() + finished_);
    for (std::unique_ptr<RoutineState>& s : states_)
        if (s->done) {
            *s = RoutineState();
            spare_.push_back(std::move(s));
        }
    std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) { return !s; });
    finished_ = 0;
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
        // A running routine is only marked; its own Run() finishes it.
        if (!s.running) Finish(s);
    }
    Compact();
}

} // namespace engine
