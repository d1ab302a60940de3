// A list pool that hands out again the first object its OnIfSpawn handlers declare free, and otherwise asks
// OnSpawning for a new one. Every object it ever made stays in its list; releasing only runs OnRemoveing.
//
//   ObjectPoolFactroy<Ref<MessageBox>> boxes;
//   boxes.OnIfSpawn.Add([](const Ref<MessageBox>& b) { return !b->gameObject()->activeSelf(); });
//   boxes.OnSpawning.Add([this] { return MakeBox(); });
//   boxes.OnCycleSpawning.Add([](const Ref<MessageBox>& b) { b->gameObject()->SetActive(true); });
//   auto box = boxes.SpawnObject();
//
// T is a handle type (a Ref, a smart pointer); a value-initialised T means "none". Where several handlers
// answer, the last answer counts. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Event.h"

namespace NXBasic::Common {

template <typename T> class ObjectPoolFactroy {
public:
    engine::Event<bool(const T&)> OnIfSpawn;
    engine::Event<T()> OnSpawning;
    engine::Event<void(const T&)> OnCycleSpawning;
    engine::Event<void(const T&)> OnRemoveing;
    engine::Event<void(std::vector<T>&)> OnClearAll;

    ObjectPoolFactroy() = default;
    ObjectPoolFactroy(const ObjectPoolFactroy&) = delete;
    ObjectPoolFactroy& operator=(const ObjectPoolFactroy&) = delete;

    // The first free object after OnCycleSpawning has run on it; otherwise a new object from OnSpawning,
    // appended to the list. Without an OnSpawning handler there is no new object: none is returned and
    // nothing is appended.
    T SpawnObject() {
        if (!OnIfSpawn.Empty()) {
            // The handlers may spawn or clear; walk by index over what was there when the call began.
            const size_t count = Pools.size();
            for (size_t i = 0; i < count && i < Pools.size(); ++i) {
                T candidate = Pools[i];
                if (OnIfSpawn.Invoke(candidate)) {
                    OnCycleSpawning.Invoke(candidate);
                    return candidate;
                }
            }
        }
        if (OnSpawning.Empty()) return T{};
        T created = OnSpawning.Invoke();
        Pools.push_back(created);
        return created;
    }

    // Runs OnRemoveing on obj when the pool made it; the object stays in the list.
    void RemoveObject(const T& obj) {
        if (std::find(Pools.begin(), Pools.end(), obj) != Pools.end()) OnRemoveing.Invoke(obj);
    }

    void ClearPools() {
        OnClearAll.Invoke(Pools);
        Pools.clear();
    }

    std::vector<T>& GetPool() { return Pools; }

    // Every object the pool ever made, in order of creation.
    std::vector<T> Pools;
};

} // namespace NXBasic::Common
