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
//
// A handler that is a plain function pointer or a small lambda that only captures pointers and values (up to
// four pointers' worth; a member handler is one) is kept in the entry itself and called through one function
// pointer; any other callable is kept as a std::function.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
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
        ++changes_;
        o.first_ = Entry{};
        if (anchor_) anchor_->event = this;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            ++changes_;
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

    // A callable that fits in an entry is kept there; any other becomes a Handler.
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Handler> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) EventToken Add(F&& handler) {
        return Push(std::forward<F>(handler), nullptr, {}, nullptr);
    }

    template <typename T, typename M> EventToken Add(T* object, M method) {
        return Push(
            [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
            object, detail::KeyOfMethod(method), detail::LifeOfOwner(object));
    }

    // The same, as a connection that removes the handler when it goes out of scope.
    [[nodiscard]] ScopedConnection Connect(Handler handler) { return Scoped(Add(std::move(handler))); }
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Handler> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        [[nodiscard]] ScopedConnection Connect(F&& handler) {
        return Scoped(Add(std::forward<F>(handler)));
    }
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
        if (size_ == 1 && !first_.removed && (!first_.hasLife || first_.ownerLife->alive)) {
            Hold scope(*this);
            return first_.Call(args...);
        }
        if (size_ == 0) return R();
        return InvokeAll(args...);
    }

    // Every handler is called even if one throws; each exception is logged with the context.
    void InvokeGuarded(const char* context, Args... args) {
        Walk([&](Entry& e) {
            try {
                e.Call(args...);
            } catch (const std::exception& error) {
                detail::LogHandlerException(context, &error);
            } catch (...) {
                detail::LogHandlerException(context, nullptr);
            }
        });
    }

    R operator()(Args... args) { return Invoke(std::forward<Args>(args)...); }

    // Calls a callable kept as bytes, or a Handler, at the address given.
    using Thunk = R (*)(void* callable, Args... args);
    // The lone handler of an event, when it is kept in the event as a few bytes: what a caller may copy and
    // call in its place while Changes() stays the same.
    struct LoneCall {
        // The storage that bytes points at: all of it may be read, whatever the callable's size.
        static constexpr size_t kStorage = 4 * sizeof(void*);
        Thunk call = nullptr;
        const void* bytes = nullptr;
        size_t size = 0;
    };
    // Changes to the handler lists of every event of this signature on this thread (adding, removing, moving
    // an event): a copy of a LoneCall is good while this stays the same.
    static uint64_t Changes() { return changes_; }
    // The lone handler when it is kept in the event, has no owner with a life and has not been removed.
    bool LoneInline(LoneCall& lone) const {
        if (size_ != 1 || first_.removed || first_.hasLife || first_.HoldsHandler() || !first_.call)
            return false;
        lone = {first_.call, first_.storage.bytes, first_.inlineSize};
        return true;
    }

    // For a caller that keeps a list of its own beside this one, place for place, and calls the handlers
    // itself one at a time. While a Hold lives, a removed handler is only marked and keeps its place (as
    // during an invocation); the places close up when the last invocation or Hold ends. An invocation under
    // way is one too: entries are erased only once none is (also when a handler throws).
    class Hold {
    public:
        explicit Hold(Event& event) : event_(event) { ++event_.depth_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() {
            if (--event_.depth_ == 0 && event_.removedAny_) event_.Compact();
        }

    private:
        Event& event_;
    };
    // Places, removed handlers not yet erased included.
    uint32_t Places() const { return size_; }
    // The handler at a place; none for one removed.
    EventToken TokenAt(uint32_t place) const {
        const Entry& e = At(place);
        return e.removed ? EventToken{} : e.token;
    }
    // Calls the handler at a place as an invocation would: not once it has been removed (or its owner has
    // been destroyed). Its answer, if any, is dropped.
    void InvokeAt(uint32_t place, Args... args) {
        if (place >= size_) return;
        Hold scope(*this);
        if (Entry& e = At(place); Callable(e)) e.Call(args...);
    }

    ~Event() { ++changes_; }

private:
    static inline thread_local uint64_t changes_ = 0;

    // A callable kept in an entry: copied as bytes, nothing to destroy.
    static constexpr size_t kInlineSize = LoneCall::kStorage;
    template <typename F>
    static constexpr bool kFitsInline = std::is_trivially_copyable_v<F> && sizeof(F) <= kInlineSize &&
                                        alignof(F) <= alignof(void*);

    static R CallHandler(void* handler, Args... args) {
        return (*static_cast<Handler*>(handler))(std::forward<Args>(args)...);
    }
    template <typename F> static R CallInline(void* bytes, Args... args) {
        F& callable = *std::launder(static_cast<F*>(bytes));
        if constexpr (std::is_void_v<R>)
            callable(std::forward<Args>(args)...);
        else
            return callable(std::forward<Args>(args)...);
    }

    // What an invocation reads comes first: calling a handler touches as few cache lines as it can.
    struct Entry {
        Thunk call = nullptr; // calls what storage holds; CallHandler: a Handler
        bool removed = false;
        bool hasLife = false;   // ownerLife is set
        uint8_t inlineSize = 0; // bytes of a callable kept in storage
        union Storage {
            Storage() : bytes{} {}
            ~Storage() {}
            alignas(void*) unsigned char bytes[kInlineSize];
            Handler handler;
        } storage;
        std::shared_ptr<ObjectLife> ownerLife; // set for owners that have a life
        EventToken token;
        const void* owner = nullptr;
        detail::MethodKey method{};

        Entry() = default;
        Entry(Entry&& o) noexcept
            : call(o.call), removed(o.removed), hasLife(o.hasLife), inlineSize(o.inlineSize),
              ownerLife(std::move(o.ownerLife)), token(o.token), owner(o.owner), method(o.method) {
            TakeCallable(o);
        }
        Entry& operator=(Entry&& o) noexcept {
            if (this != &o) {
                Handler dropped = TakeHandler();
                call = o.call;
                removed = o.removed;
                hasLife = o.hasLife;
                inlineSize = o.inlineSize;
                TakeCallable(o);
                ownerLife = std::move(o.ownerLife);
                token = o.token;
                owner = o.owner;
                method = o.method;
            }
            return *this;
        }
        ~Entry() {
            if (HoldsHandler()) storage.handler.~Handler();
        }

        bool HoldsHandler() const { return call == &CallHandler; }
        R Call(Args&... args) { return call(&storage, args...); }
        // Moves a Handler out (an empty one for a callable kept as bytes); the entry holds nothing after.
        Handler TakeHandler() {
            if (!HoldsHandler()) return nullptr;
            Handler out = std::move(storage.handler);
            storage.handler.~Handler();
            call = nullptr;
            return out;
        }

    private:
        void TakeCallable(Entry& o) {
            if (o.HoldsHandler())
                ::new (static_cast<void*>(&storage.handler)) Handler(std::move(o.storage.handler));
            else
                std::memcpy(storage.bytes, o.storage.bytes, kInlineSize);
        }
    };

    template <typename F>
    EventToken Push(F&& handler, const void* owner, detail::MethodKey method,
                    std::shared_ptr<ObjectLife> life) {
        EventToken token{detail::NextEventTokenId()};
        ++changes_;
        Entry entry;
        entry.hasLife = life != nullptr;
        entry.ownerLife = std::move(life);
        entry.token = token;
        entry.owner = owner;
        entry.method = method;
        using D = std::decay_t<F>;
        bool inlined = false;
        if constexpr (!std::is_same_v<D, Handler> && kFitsInline<D>) {
            // A null function pointer stays a Handler, which throws std::bad_function_call when called.
            if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>)
                inlined = handler != nullptr;
            else
                inlined = true;
            if (inlined) {
                ::new (static_cast<void*>(entry.storage.bytes)) D(handler);
                entry.call = &CallInline<D>;
                entry.inlineSize = sizeof(D);
            }
        }
        if (!inlined) {
            ::new (static_cast<void*>(&entry.storage.handler)) Handler(std::forward<F>(handler));
            entry.call = &CallHandler;
        }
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
            Walk([&](Entry& e) { e.Call(args...); });
        } else {
            R answer{};
            Walk([&](Entry& e) { answer = e.Call(args...); });
            return answer;
        }
    }

    // Calls call(entry) for every callable entry that was there when the walk began, in order: the first,
    // then the others block by block. A block's entries stay where they are while handlers add more (a
    // block is reserved at its full size; new blocks only move the table's handles).
    template <typename Call> void Walk(Call&& call) {
        Hold scope(*this);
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
        if (e.hasLife && !e.ownerLife->alive) {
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
        ++changes_;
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
                        few[fewCount++] = e.TakeHandler();
                    else
                        more.push_back(e.TakeHandler());
                    continue;
                }
                if (kept != i) At(kept) = std::move(e);
                ++kept;
            }
            // The places moved: a caller that kept them (see Hold) learns it from Changes().
            if (kept != size_) ++changes_;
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
