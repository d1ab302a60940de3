// A copy of an event's lone handler, taken when the event keeps it as a few bytes (a small lambda, a function
// pointer), so a caller that invokes the event often can call the copy from its own storage. The copy is good
// while the event type's Changes() stays where it was when the copy was taken; call it from a copy of the
// copy when a handler may take it again while it runs.
#pragma once

#include <cstddef>
#include <cstring>

namespace NXBasic::FSM {

template <typename E> struct HandlerCopy {
    static constexpr size_t kSize = 2 * sizeof(void*);
    typename E::Thunk call = nullptr; // none: no copy, invoke the event
    alignas(void*) unsigned char bytes[kSize];

    // Copies the event's lone handler; false, leaving no copy, when it has none kept that way.
    bool Take(const E& event) {
        typename E::LoneCall lone;
        if (event.LoneInline(lone) && lone.size <= kSize) {
            // All of the bytes, whatever the callable's size: a copy of a fixed size is a few moves.
            static_assert(E::LoneCall::kStorage >= kSize);
            std::memcpy(bytes, lone.bytes, kSize);
            call = lone.call;
            return true;
        }
        call = nullptr;
        return false;
    }
};

} // namespace NXBasic::FSM
