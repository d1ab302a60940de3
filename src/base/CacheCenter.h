// A resource cache: a list of items loaded one after another, at most one completion per update and in the
// order they were added, and released together.
//
//   CacheCenter cc;
//   cc.AddReadyCache(std::make_shared<CacheAsset>("bg", "Assets/Game/bg.png", loader));
//   cc.AddReadyCache(std::make_shared<CacheWait>("gap", 3));
//   cc.OnDownOver.Add([] { ... });            // every item loaded
//   cc.StartDown();
//   cc.OnUpdate();                             // once per frame, by the owner
//   cc.Get("bg")->asset;
//   cc.Clear([] { ... });                      // unloads every item at once, then runs the handler
//
// Handlers of OnCacheDownOver may clear the cache: loading then stops there, and OnDownOver does not run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/CacheBase.h"
#include "engine/core/Event.h"

namespace NXBasic::Common {

class CacheCenter {
public:
    CacheCenter() { _readCache.reserve(30); }
    ~CacheCenter();
    CacheCenter(const CacheCenter&) = delete;
    CacheCenter& operator=(const CacheCenter&) = delete;

    // Every item of the list loaded.
    engine::Event<void()> OnDownOver;
    // One item loaded (with an error or not).
    engine::Event<void(CacheBase&)> OnCacheDownOver;

    void AddReadyCache(std::shared_ptr<CacheBase> item);
    // Starts loading the list; a second start before Clear() is reported and ignored.
    void StartDown();
    void OnUpdate();
    // The loaded item under key, or none.
    CacheBase* Get(std::string_view key) const;
    // Unloads every item of the list, forgets them and runs over; the cache can then be filled again.
    void Clear(const std::function<void()>& over = nullptr);

    bool HaveData() const { return haveData; }

private:
    void StartNext();

    std::map<std::string, std::shared_ptr<CacheBase>, std::less<>> _cacheDic;
    std::vector<std::shared_ptr<CacheBase>> _readCache;
    int32_t readIndex = 0;
    std::shared_ptr<CacheBase> curcache;
    bool haveData = false;
    uint64_t clears_ = 0; // counts Clear() calls, so a walk knows a handler cleared the cache
};

} // namespace NXBasic::Common
