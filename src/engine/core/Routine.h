// Routines: C++20 coroutines hosted by a component and resumed by the engine's frame loop.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);          // game time, follows the time scale
//       co_await NextFrame();                   // the next frame, after Update
//       co_await WaitUntil([&] { return ready; });
//       co_await WaitForEndOfFrame();           // after rendering, before destroyed objects go
//       co_await LoadOther();                   // another routine, to its end
//       co_await operation;                     // anything with IsDone()
//   }
//   host.StartCoroutine(Blink());
//
// A routine stops when it returns, when it is stopped, or when its host is destroyed or its object
// deactivated. An exception that escapes it is logged with the host's name and ends it. Only the scheduler
// resumes a routine; one that something else resumed to its end is not resumed again but ended with an
// error.
//
// Writing routines safely with GCC 12: a lambda written as a temporary inside a co_await expression, whose
// captures include a copy of anything with a destructor (a string, a shared_ptr, a std::function...), is
// destroyed twice by that compiler (heap corruption, found by AddressSanitizer), in or out of an if, with
// or without braces. This holds for a predicate, an argument of an awaited routine and a lambda routine
// called in the expression:
//
//   co_await WaitUntil([name] { return ready(name); });      // NO: a std::string copied into a temporary
//   co_await Load([name]() -> Routine { ... }());             // NO: the same, as a lambda routine
//   auto done = [name] { return ready(name); };               // yes: a named closure, then
//   co_await WaitUntil(done);
//   co_await WaitUntil([&] { return ready(name); });          // yes: captures by reference only
//
// Lambdas capturing only references or plain values (ints, pointers) are safe as temporaries.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/BlockPool.h"

namespace engine {

class RoutineState;

// Identifies a started routine, for StopCoroutine; 0 is none.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Coroutine, Coroutine) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        // A routine's frame comes from recycled blocks: routines start all through play.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Free(frame, size); }

        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the awaiting one, to its end.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
        void await_resume();
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    Handle handle_;
};

// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> until;
};

// Records the wait in the routine's state and suspends it; the scheduler resumes it.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter MakeWait(WaitKind kind, double seconds = 0.0, std::function<bool()> until = {}) {
    return WaitAwaiter{WaitRequest{kind, seconds, std::move(until)}};
}
inline WaitAwaiter NextFrame() {
    return MakeWait(WaitKind::NextFrame);
}
inline WaitAwaiter WaitForSeconds(float seconds) {
    return MakeWait(WaitKind::Seconds, seconds);
}
inline WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return MakeWait(WaitKind::SecondsRealtime, seconds);
}
inline WaitAwaiter WaitForEndOfFrame() {
    return MakeWait(WaitKind::EndOfFrame);
}
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return MakeWait(WaitKind::Until, 0.0, std::move(predicate));
}

// Awaiting an asynchronous operation (anything with IsDone()) waits until it is done.
template <typename Op>
requires requires(const Op& op) {
    { op.IsDone() } -> std::convertible_to<bool>;
}
WaitAwaiter operator co_await(Op& op) {
    return WaitUntil([&op] { return op.IsDone(); });
}

} // namespace engine
