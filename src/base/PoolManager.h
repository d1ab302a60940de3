// A keyed set of ObjectPools, one per key, made on demand. The manager's creation and destruction functions
// receive the key, so one pair of functions serves every kind of object.
//
//   PoolManager<std::string, Ref<Effect>> effects(
//       [](const std::string& name, auto done) { done(SpawnEffect(name)); },
//       [](const std::string&, Ref<Effect> e) { Destroy(e); });
//   auto spark = effects.Get("spark");
//   effects.Add("spark", spark);
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "base/ObjectPool.h"

namespace NXBasic::Common {

template <typename TKey, typename TValue> class PoolManager {
public:
    using Callback = typename ObjectPool<TValue>::Callback;
    using CreatObjectFun = std::function<void(const TKey&, Callback)>;
    using DestroyObjectFun = std::function<void(const TKey&, TValue)>;

    PoolManager(CreatObjectFun creatFun = nullptr, DestroyObjectFun destroyFun = nullptr)
        : creatFun_(std::move(creatFun)), destroyFun_(std::move(destroyFun)) {}
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    // The limit given to pools made from now on.
    void SetMaxLimit(int32_t v) { maxLimit_ = v; }

    // Makes a new pool for the key, replacing any pool there.
    ObjectPool<TValue>& AddPool(const TKey& key) {
        ObjectPool<TValue> pool(
            [this, key](Callback done) {
                if (creatFun_) {
                    creatFun_(key, std::move(done));
                } else if (done) {
                    done(TValue{});
                }
            },
            [this, key](TValue value) {
                if (destroyFun_) destroyFun_(key, std::move(value));
            });
        pool.SetMaxLimit(maxLimit_);
        return pools_.insert_or_assign(key, std::move(pool)).first->second;
    }

    TValue Get(const TKey& key) {
        ObjectPool<TValue>* pool = Find(key);
        if (!pool) {
            if (!creatFun_) return TValue{};
            pool = &AddPool(key);
        }
        return pool->Get();
    }

    void GetAsync(const TKey& key, const Callback& callback) {
        ObjectPool<TValue>* pool = Find(key);
        if (!pool) {
            if (!creatFun_) {
                if (callback) callback(TValue{});
                return;
            }
            pool = &AddPool(key);
        }
        pool->GetAsync(callback);
    }

    void Add(const TKey& key, TValue value) {
        ObjectPool<TValue>* pool = Find(key);
        if (!pool) pool = &AddPool(key);
        pool->Add(std::move(value));
    }

    void Clear(const TKey& key) {
        auto it = pools_.find(key);
        if (it == pools_.end()) return;
        ObjectPool<TValue> pool = std::move(it->second);
        pools_.erase(it);
        pool.Clear();
    }

    void ClearAll() {
        auto pools = std::move(pools_);
        pools_.clear();
        for (auto& [key, pool] : pools)
            pool.Clear();
    }

    bool HasPool(const TKey& key) const { return pools_.contains(key); }
    ObjectPool<TValue>* Find(const TKey& key) {
        auto it = pools_.find(key);
        return it == pools_.end() ? nullptr : &it->second;
    }

private:
    int32_t maxLimit_ = std::numeric_limits<int32_t>::max();
    std::map<TKey, ObjectPool<TValue>> pools_;
    CreatObjectFun creatFun_;
    DestroyObjectFun destroyFun_;
};

} // namespace NXBasic::Common
