/*
 * Holds the cache's shared state and its expiry. Entries live in the map, while the list names the
 * keys whose results have arrived and so need checking for age.
 */
#include "datanet/HttpQuestCache.h"

#include <algorithm>

namespace NXBasic::Common {

std::map<HttpQuestCache::Key, HttpQuestCache::CacheObj>& HttpQuestCache::cacheDic() {
    static std::map<Key, CacheObj> dic;
    return dic;
}

std::vector<HttpQuestCache::Key>& HttpQuestCache::cacheList() {
    static std::vector<Key> list;
    return list;
}

uint64_t HttpQuestCache::NextSerial() {
    static uint64_t serial = 0;
    // Serials start at 1 and differ for each request, so a late answer cannot touch a newer entry
    // under the same key.
    return ++serial;
}

void HttpQuestCache::OnUpdate() {
    auto& list = cacheList();
    if (list.empty()) return;
    float now = engine::Time::realtimeSinceStartup();
    std::erase_if(list, [&](const Key& key) {
        auto it = cacheDic().find(key);
        // A key without a finished entry leaves the list alone, and any pending entry stays in the
        // map.
        if (it == cacheDic().end() || !it->second.hasData) return true;
        if (now <= it->second.endTime) return false;
        cacheDic().erase(it);
        return true;
    });
}

void HttpQuestCache::Clear() {
    cacheDic().clear();
    cacheList().clear();
}

void HttpQuestCache::Clear(const std::string& url) {
    std::erase_if(cacheList(), [&](const Key& key) { return key.first == url; });
    std::erase_if(cacheDic(), [&](const auto& entry) { return entry.first.first == url; });
}

} // namespace NXBasic::Common
