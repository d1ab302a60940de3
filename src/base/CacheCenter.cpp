/*
 * Walks the ready list with one current item: StartDown loads the first, and each OnUpdate that
 * finds the current item done files it under its key, tells the handlers and loads the next. Clear
 * raises clears_, so an update whose item or handler cleared the cache stops before it touches the
 * emptied list.
 */
#include "base/CacheCenter.h"

#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Common {

CacheCenter::~CacheCenter() {
    for (const auto& item : _readCache)
        item->OnUnload();
}

void CacheCenter::AddReadyCache(std::shared_ptr<CacheBase> item) {
    if (item) _readCache.push_back(std::move(item));
}

void CacheCenter::StartDown() {
    if (haveData) {
        XDebug::LogError("CacheCenter Have Data", LogHelper::SYS);
        return;
    }
    haveData = true;
    StartNext();
}

void CacheCenter::StartNext() {
    if (readIndex >= static_cast<int32_t>(_readCache.size())) {
        curcache.reset();
        OnDownOver.Invoke();
        return;
    }
    curcache = _readCache[static_cast<size_t>(readIndex)];
    ++readIndex;
    curcache->OnLoad();
}

void CacheCenter::OnUpdate() {
    // This copy keeps the item alive if IsDone or a handler clears the cache.
    std::shared_ptr<CacheBase> item = curcache;
    if (!item) return;
    const uint64_t clears = clears_;
    if (!item->IsDone() || clears != clears_) return;
    if (_cacheDic.count(item->Key)) XDebug::LogError("CacheCenter Have Data:" + item->Key, LogHelper::SYS);
    if (item->HasError()) XDebug::LogError(item->Error() + ":" + item->Key, LogHelper::SYS);
    // With a repeated key the later item replaces the earlier one here, but both stay in
    // _readCache and are unloaded.
    _cacheDic[item->Key] = item;
    OnCacheDownOver.Invoke(*item);
    if (clears != clears_) return;
    StartNext();
}

CacheBase* CacheCenter::Get(std::string_view key) const {
    auto it = _cacheDic.find(key);
    return it == _cacheDic.end() ? nullptr : it->second.get();
}

void CacheCenter::Clear(const std::function<void()>& over) {
    ++clears_;
    // Taken out first: an OnUnload that adds to or clears the cache does not change this walk.
    std::vector<std::shared_ptr<CacheBase>> items = std::move(_readCache);
    _readCache.clear();
    _readCache.reserve(30);
    _cacheDic.clear();
    curcache.reset();
    readIndex = 0;
    haveData = false;
    for (const auto& item : items)
        item->OnUnload();
    if (over) over();
}

} // namespace NXBasic::Common
