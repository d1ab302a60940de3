// Multicast events: handlers kept in the order they were added, removable by identity.
//
//   Event<void(int)> changed;
//   EventToken t = changed.Add([](int v) { ... });     // removable by its token
//   changed.Add(this, &Screen::OnChanged);              // removable by (object, member)
//   changed.Invoke(3);
//   changed.Remove(this, &Screen::OnChanged);
//
// An event may be changed while it is being invoked: handlers added during an invocation are not called by
// it, handlers removed during it are not called after their removal. Where handlers return a value,
// Invoke returns the last handler's answer (a value-initialised R when there is none).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

// Identifies one added handler; 0 is no handler.
struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventToken, EventToken) = default;
};

namespace detail {
uint64_t NextEventTokenId();
using MethodKey = std::array<unsigned char, 16>;
template <typename M>
MethodKey KeyOfMethod(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
}
}  // namespace detail

template <typename Signature>
class Event;

template <typename R, typename... Args>
class Event<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    EventToken Add(Handler handler) { return Push(std::move(handler), nullptr, {}); }

    template <typename T, typename M>
    EventToken Add(T* object, M method) {
        return Push([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
                    object, detail::KeyOfMethod(method));
    }

    bool Remove(EventToken token) {
        return RemoveIf([&](const Entry& e) { return e.token == token; });
    }

    // Removes the first handler added with this object and member.
    template <typename T, typename M>
    bool Remove(T* object, M method) {
        auto key = detail::KeyOfMethod(method);
        return RemoveIf([&](const Entry& e) { return e.owner == object && e.method == key; });
    }

    // Removes every handler added with this object.
    void RemoveAll(const void* object) {
        for (Entry& e : entries_)
            if (!e.removed && e.owner == object) MarkRemoved(e);
        Compact();
    }

    void Clear() {
        for (Entry& e : entries_) MarkRemoved(e);
        Compact();
    }

    size_t Count() const { return live_; }
    bool Empty() const { return live_ == 0; }
    bool Contains(EventToken token) const {
        for (const Entry& e : entries_)
            if (!e.removed && e.token == token) return true;
        return false;
    }

    R Invoke(Args... args) {
        ++depth_;
        struct Leave {
            Event* self;
            ~Leave() {
                if (--self->depth_ == 0) self->Compact();
            }
        } leave{this};
        const size_t count = entries_.size();
        if constexpr (std::is_void_v<R>) {
            for (size_t i = 0; i < count; ++i) {
                Entry& e = entries_[i];  // deque: stays valid while handlers add more
                if (!e.removed) e.handler(args...);
            }
        } else {
            R answer{};
            for (size_t i = 0; i < count; ++i) {
                Entry& e = entries_[i];
                if (!e.removed) answer = e.handler(args...);
            }
            return answer;
        }
    }

    R operator()(Args... args) { return Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventToken token;
        Handler handler;
        const void* owner = nullptr;
        detail::MethodKey method{};
        bool removed = false;
    };

    EventToken Push(Handler handler, const void* owner, detail::MethodKey method) {
        EventToken token{detail::NextEventTokenId()};
        entries_.push_back(Entry{token, std::move(handler), owner, method, false});
        ++live_;
        return token;
    }

    template <typename Pred>
    bool RemoveIf(Pred pred) {
        for (Entry& e : entries_) {
            if (!e.removed && pred(e)) {
                MarkRemoved(e);
                Compact();
                return true;
            }
        }
        return false;
    }

    void MarkRemoved(Entry& e) {
        if (e.removed) return;
        e.removed = true;
        --live_;
    }

    // Erasing moves entries, so it waits until no invocation is walking the list.
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::deque<Entry> entries_;
    size_t live_ = 0;
    int depth_ = 0;
};

}  // namespace engine
