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
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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
        : size_(std::exchange(o.size_, 0)), live_(std::exchange(o.live_, 0)),
          depth_(std::exchange(o.depth_, 0)), removedAny_(std::exchange(o.removedAny_, false)),
          first_(std::move(o.first_)), rest_(std::move(o.rest_)), anchor_(std::move(o.anchor_)) {
        o.first_ = Entry{};
        if (anchor_) anchor_->event = this;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            first_ = std::move(o.first_);
            o.first_ = Entry{};
            rest_ = std::move(o.rest_);
            size_ = std::exchange(o.size_, 0);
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
        for (uint32_t i = 0; i < size_; ++i)
            if (Entry& e = At(i); !e.removed && e.owner == object) MarkRemoved(e);
        Compact();
    }

    void Clear() {
        for (uint32_t i = 0; i < size_; ++i)
            MarkRemoved(At(i));
        Compact();
    }

    // Handlers not removed (a handler of a destroyed owner counts until it is next met).
    size_t Count() const { return live_; }
    bool Empty() const { return live_ == 0; }
    bool Contains(EventToken token) const {
        for (uint32_t i = 0; i < size_; ++i)
            if (const Entry& e = At(i); !e.removed && e.token == token) return true;
        return false;
    }

    R Invoke(Args... args) {
        // Most events have one handler: it is called here, in line, without the walk.
        if (size_ == 1 && !first_.removed && (!first_.ownerLife || first_.ownerLife->alive)) {
            WalkScope scope(*this);
            return first_.handler(args...);
        }
        if (size_ == 0) return R();
        return InvokeAll(args...);
    }

    // Every handler is called even if one throws; each exception is logged with the context.
    void InvokeGuarded(const char* context, Args... args) {
        Walk([&](Entry& e) {
            try {
                e.handler(args...);
            } catch (const std::exception& error) {
                detail::LogHandlerException(context, &error);
            } catch (...) {
                detail::LogHandlerException(context, nullptr);
            }
        });
    }

    R operator()(Args... args) { return Invoke(std::forward<Args>(args)...); }

private:
    // What an invocation reads comes first: calling a handler touches as few cache lines as it can.
    struct Entry {
        bool removed = false;
        Handler handler;
        std::shared_ptr<ObjectLife> ownerLife; // set for owners that have a life
        EventToken token;
        const void* owner = nullptr;
        detail::MethodKey method{};
    };

    EventToken Push(Handler handler, const void* owner, detail::MethodKey method,
                    std::shared_ptr<ObjectLife> life) {
        EventToken token{detail::NextEventTokenId()};
        Entry entry{false, std::move(handler), std::move(life), token, owner, method};
        if (size_ == 0) {
            first_ = std::move(entry);
        } else {
            if (!rest_) rest_ = std::make_unique<Rest>();
            rest_->PushBack(std::move(entry));
        }
        ++size_;
        ++live_;
        return token;
    }

    // The entries after the first, in blocks that never move: a block is reserved at its full size, and
    // growing the table of blocks moves only the blocks' handles.
    // Blocks emptied by a removal keep their storage, so that a handler added again after one was removed
    // allocates nothing.
    struct Rest {
        static constexpr uint32_t kBlockShift = 4;
        static constexpr uint32_t kBlock = 1u << kBlockShift;
        std::vector<std::vector<Entry>> blocks;
        uint32_t used = 0; // blocks holding entries; the ones after them are empty

        Entry& operator[](uint32_t i) { return blocks[i >> kBlockShift][i & (kBlock - 1)]; }
        const Entry& operator[](uint32_t i) const { return blocks[i >> kBlockShift][i & (kBlock - 1)]; }
        void PushBack(Entry&& entry) {
            if (used == 0 || blocks[used - 1].size() == kBlock) {
                if (used == blocks.size()) blocks.emplace_back().reserve(kBlock);
                ++used;
            }
            blocks[used - 1].push_back(std::move(entry));
        }
        // Drops the entries from the index count on.
        void Truncate(uint32_t count) {
            const uint32_t keep = (count + kBlock - 1) >> kBlockShift;
            for (uint32_t b = keep; b < used; ++b)
                blocks[b].clear();
            used = keep;
            if (used > 0) blocks[used - 1].resize(count - ((count - 1) & ~(kBlock - 1)));
        }
    };

    Entry& At(uint32_t i) { return i == 0 ? first_ : (*rest_)[i - 1]; }
    const Entry& At(uint32_t i) const { return i == 0 ? first_ : (*rest_)[i - 1]; }

    [[gnu::noinline]] R InvokeAll(Args... args) {
        if constexpr (std::is_void_v<R>) {
            Walk([&](Entry& e) { e.handler(args...); });
        } else {
            R answer{};
            Walk([&](Entry& e) { answer = e.handler(args...); });
            return answer;
        }
    }

    // An invocation under way: entries are erased only once none is (also when a handler throws).
    struct WalkScope {
        Event& event;
        explicit WalkScope(Event& e) : event(e) { ++event.depth_; }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
        ~WalkScope() {
            if (--event.depth_ == 0 && event.removedAny_) event.Compact();
        }
    };

    // Calls call(entry) for every callable entry that was there when the walk began, in order: the first,
    // then the others block by block. A block's entries stay where they are while handlers add more (a
    // block is reserved at its full size; new blocks only move the table's handles).
    template <typename Call> void Walk(Call&& call) {
        WalkScope scope(*this);
        const uint32_t count = size_;
        if (count == 0) return;
        if (Callable(first_)) call(first_);
        for (uint32_t b = 0, left = count - 1; left > 0; ++b) {
            Entry* block = rest_->blocks[b].data();
            const uint32_t inBlock = left < Rest::kBlock ? left : Rest::kBlock;
            for (uint32_t j = 0; j < inBlock; ++j)
                if (Callable(block[j])) call(block[j]);
            left -= inBlock;
        }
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
        for (uint32_t i = 0; i < size_; ++i) {
            if (Entry& e = At(i); !e.removed && pred(e)) {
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

    // Erasing moves entries, so it waits until no invocation is walking the list. Dropping a handler may run
    // user code (the destructor of what it captured), which may add or remove handlers of this event: the
    // dropped handlers are moved out first and destroyed only once the list is whole again.
    [[gnu::noinline]] void Compact() {
        while (depth_ == 0 && removedAny_) {
            removedAny_ = false;
            // A removal usually drops one handler or a few: those wait here without an allocation.
            constexpr size_t kFew = 4;
            Handler few[kFew];
            size_t fewCount = 0;
            std::vector<Handler> more;
            uint32_t kept = 0;
            for (uint32_t i = 0; i < size_; ++i) {
                Entry& e = At(i);
                if (e.removed) {
                    if (fewCount < kFew)
                        few[fewCount++] = std::move(e.handler);
                    else
                        more.push_back(std::move(e.handler));
                    continue;
                }
                if (kept != i) At(kept) = std::move(e);
                ++kept;
            }
            size_ = kept;
            if (rest_) rest_->Truncate(kept > 0 ? kept - 1 : 0);
            if (kept == 0) first_ = Entry{};
            // User code may run here, on a consistent list.
            for (size_t i = 0; i < fewCount; ++i)
                few[i] = nullptr;
            more.clear();
        }
    }

    // What an invocation reads (the counts, then the first entry) comes first. The first handler lives in the
    // event itself (most events have one or none), the others in blocks made when the second is added.
    // Neither moves an entry while an invocation walks them.
    uint32_t size_ = 0; // entries, removed ones included
    uint32_t live_ = 0;
    int depth_ = 0;
    bool removedAny_ = false; // entries marked removed wait to be erased
    Entry first_;             // in use when size_ > 0
    std::unique_ptr<Rest> rest_;
    std::shared_ptr<detail::EventAnchor> anchor_; // made on the first Connect
};

} // namespace engine
