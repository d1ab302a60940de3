// A FIFO pool of idle objects with a creation function (which may answer at once or later) and a
// destruction function for objects that are not kept. The pool never tracks the objects it hands out.
//
//   ObjectPool<std::unique_ptr<Buffer>> pool(
//       [](auto done) { done(std::make_unique<Buffer>()); },      // creation: answers at once
//       [](std::unique_ptr<Buffer> b) { b->Dispose(); });        // destruction
//   auto buffer = pool.Get();                                    // an idle one, or a new one
//   pool.Add(std::move(buffer));                                 // back to the pool (or destroyed at the
//   limit)
//
// "None" is a value-initialised TValue (an empty pointer for pointer types). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace NXBasic::Common {

template <typename TValue> class ObjectPool {
public:
    using Callback = std::function<void(TValue)>;
    // Makes a new object and hands it to the callback, at once or later.
    using CreatObjectFun = std::function<void(Callback)>;
    using DestroyObjectFun = std::function<void(TValue)>;

    ObjectPool(CreatObjectFun creatFun = nullptr, DestroyObjectFun destroyFun = nullptr)
        : creatFun_(std::move(creatFun)), destroyFun_(std::move(destroyFun)) {}
    ~ObjectPool() = default;
    ObjectPool(ObjectPool&&) = default;
    ObjectPool& operator=(ObjectPool&&) = default;

    void SetMaxLimit(int32_t v) { maxLimit_ = v; }
    int32_t MaxLimit() const { return maxLimit_; }
    int32_t Count() const { return static_cast<int32_t>(pool_.size()); }

    // The oldest idle object, or Create() when none is idle.
    TValue Get() {
        if (pool_.empty()) return Create();
        TValue value = std::move(pool_.front());
        pool_.pop_front();
        return value;
    }

    void GetAsync(const Callback& callback) {
        if (pool_.empty()) {
            CreateAsync(callback);
            return;
        }
        TValue value = std::move(pool_.front());
        pool_.pop_front();
        if (callback) callback(std::move(value));
    }

    // What the creation function delivered before returning; none when it answers later or there is none.
    // The callback may outlive this call (a function that answers later keeps it): it writes into a shared
    // slot, and an answer that comes after the return finds the slot closed and drops the object.
    TValue Create() {
        if (!creatFun_) return TValue{};
        struct Slot {
            TValue value{};
            bool open = true;
        };
        auto slot = std::make_shared<Slot>();
        creatFun_([slot](TValue value) {
            if (slot->open) slot->value = std::move(value);
        });
        slot->open = false;
        return std::move(slot->value);
    }

    void CreateAsync(const Callback& callback) {
        if (creatFun_) {
            creatFun_(callback);
        } else if (callback) {
            callback(TValue{});
        }
    }

    // Keeps the object while fewer than the limit are idle; otherwise passes it to the destruction function
    // (without one, the object is simply dropped).
    void Add(TValue value) {
        if (static_cast<int64_t>(pool_.size()) < maxLimit_) {
            pool_.push_back(std::move(value));
        } else if (destroyFun_) {
            destroyFun_(std::move(value));
        }
    }

    void Clear() {
        if (destroyFun_) {
            std::deque<TValue> idle = std::move(pool_);
            pool_.clear();
            for (TValue& value : idle)
                destroyFun_(std::move(value));
        }
        pool_.clear();
    }

private:
    int32_t maxLimit_ = std::numeric_limits<int32_t>::max();
    std::deque<TValue> pool_;
    CreatObjectFun creatFun_;
    DestroyObjectFun destroyFun_;
};

} // namespace NXBasic::Common
