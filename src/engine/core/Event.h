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
//
// A member handler of an object that has a life (a component, a game object: anything with LifeOf()) is
// skipped and dropped once the object is destroyed, so a forgotten Remove never calls freed memory.
// Connect gives a ScopedConnection that removes its handler when it goes out of scope:
//   ScopedConnection c = changed.Connect(this, &Screen::OnChanged);   // a member of the screen
// InvokeGuarded calls every handler even when one throws, logging the exception with the context.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"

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
template <typename M> MethodKey KeyOfMethod(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
}
template <typename T> std::shared_ptr<ObjectLife> LifeOfOwner(T* object) {
    if constexpr (requires { object->LifeOf(); })
        return object ? object->LifeOf() : nullptr;
    else
        return nullptr;
}
// Lets a connection find its event, wherever the event has moved to, and notice when it is gone.
struct EventAnchor {
    void* event = nullptr;
    bool (*remove)(void* event, EventToken token) = nullptr;
};
// Logs an exception that escaped a handler of InvokeGuarded (null: not a std::exception).
void LogHandlerException(const char* context, const std::exception* error);
} // namespace detail

// Removes its handler when it is destroyed or disconnected; harmless once the event is gone.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& o) noexcept
        : anchor_(std::move(o.anchor_)), token_(std::exchange(o.token_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            anchor_ = std::move(o.anchor_);
            token_ = std::exchange(o.token_, {});
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (auto anchor = anchor_.lock(); anchor && token_) anchor->remove(anchor->event, token_);
        anchor_.reset();
        token_ = {};
    }
    bool connected() const { return token_ && !anchor_.expired(); }
    EventToken token() const { return token_; }

private:
    template <typename Signature> friend class Event;
    ScopedConnection(std::weak_ptr<detail::EventAnchor> anchor, EventToken token)
        : anchor_(std::move(anchor)), token_(token) {}
    std::weak_ptr<detail::EventAnchor> anchor_;
    EventToken token_;
};

template <typename Signature> class Event;

template <typename R, typename... Args> class Event<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&& o) noexcept
        : entries_(std::move(o.entries_)), live_(std::exchange(o.live_, 0)),
          depth_(std::exchange(o.depth_, 0)), removedAny_(std::exchange(o.removedAny_, false)),
          anchor_(std::move(o.anchor_)) {
        if (anchor_) anchor_->event = this;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            entries_ = std::move(o.entries_);
            live_ = std::exchange(o.live_, 0);
            depth_ = std::exchange(o.depth_, 0);
            removedAny_ = std::exchange(o.removedAny_, false);
            anchor_ = std::move(o.anchor_);
            if (anchor_) anchor_->event = this;
        }
        return *this;
    }

    EventToken Add(Handler handler) { return Push(std::move(handler), nullptr, {}, nullptr); }

    template <typename T, typename M> EventToken Add(T* object, M method) {
        return Push(
            [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
            object, detail::KeyOfMethod(method), detail::LifeOfOwner(object));
    }

    // The same, as a connection that removes the handler when it goes out of scope.
    [[nodiscard]] ScopedConnection Connect(Handler handler) { return Scoped(Add(std::move(handler))); }
    template <typename T, typename M> [[nodiscard]] ScopedConnection Connect(T* object, M method) {
        return Scoped(Add(object, method));
    }

    bool Remove(EventToken token) {
        return RemoveIf([&](const Entry& e) { return e.token == token; });
    }

    // Removes the first handler added with this object and member.
    template <typename T, typename M> bool Remove(T* object, M method) {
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
        for (Entry& e : entries_)
            MarkRemoved(e);
        Compact();
    }

    // Handlers not removed (a handler of a destroyed owner counts until it is next met).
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
                Entry& e = entries_[i]; // deque: stays valid while handlers add more
                if (Callable(e)) e.handler(args...);
            }
        } else {
            R answer{};
            for (size_t i = 0; i < count; ++i) {
                Entry& e = entries_[i];
                if (Callable(e)) answer = e.handler(args...);
            }
            return answer;
        }
    }

    // Every handler is called even if one throws; each exception is logged with the context.
    void InvokeGuarded(const char* context, Args... args) {
        ++depth_;
        struct Leave {
            Event* self;
            ~Leave() {
                if (--self->depth_ == 0) self->Compact();
            }
        } leave{this};
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& e = entries_[i];
            if (!Callable(e)) continue;
            try {
                e.handler(args...);
            } catch (const std::exception& error) {
                detail::LogHandlerException(context, &error);
            } catch (...) {
                detail::LogHandlerException(context, nullptr);
            }
        }
    }

    R operator()(Args... args) { return Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventToken token;
        Handler handler;
        const void* owner = nullptr;
        detail::MethodKey method{};
        std::shared_ptr<ObjectLife> ownerLife; // set for owners that have a life
        bool removed = false;
    };

    EventToken Push(Handler handler, const void* owner, detail::MethodKey method,
                    std::shared_ptr<ObjectLife> life) {
        EventToken token{detail::NextEventTokenId()};
        entries_.push_back(Entry{token, std::move(handler), owner, method, std::move(life), false});
        ++live_;
        return token;
    }

    // Drops the handler of a destroyed owner the first time it is met.
    bool Callable(Entry& e) {
        if (e.removed) return false;
        if (e.ownerLife && !e.ownerLife->alive) {
            MarkRemoved(e);
            return false;
        }
        return true;
    }

    ScopedConnection Scoped(EventToken token) {
        if (!anchor_) {
            anchor_ = std::make_shared<detail::EventAnchor>();
            anchor_->event = this;
            anchor_->remove = [](void* event, EventToken t) { return static_cast<Event*>(event)->Remove(t); };
        }
        return ScopedConnection(anchor_, token);
    }

    template <typename Pred> bool RemoveIf(Pred pred) {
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
        removedAny_ = true;
    }

    // Erasing moves entries, so it waits until no invocation is walking the list.
    void Compact() {
        if (depth_ > 0 || !removedAny_) return;
        removedAny_ = false;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::deque<Entry> entries_;
    size_t live_ = 0;
    int depth_ = 0;
    bool removedAny_ = false;                     // entries marked removed wait to be erased
    std::shared_ptr<detail::EventAnchor> anchor_; // made on the first Connect
};

} // namespace engine
