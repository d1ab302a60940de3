// HttpQuest with a cache of the decoded result, per URL and result type, for a given number of seconds.
// Static; main thread only; ticked by HttpQuest::OnUpdate.
//
//   HttpQuestCache::QuestData<std::string>(url, std::make_shared<WedCallBackSS>(onText, onError), 10.0f);
//
// With cacheTime above 0: a cached result is handed over at once, without a request; a caller that comes
// while the URL's request is pending waits for the same answer; the result is kept for cacheTime seconds
// from its arrival. With cacheTime 0 or less the URL's entry is dropped and the answer is not cached.
// An entry exists only while its request is running or its result is fresh: a request that fails, times
// out or is refused ("downloading") leaves none. The same URL asked for as another result type is another
// entry. Callers are called back after the entry is updated, so a retry from an error handler starts afresh.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "datanet/HttpQuest.h"
#include "datanet/WedCallBackNS.h"
#include "datanet/internal/Guarded.h"
#include "engine/core/Time.h"

namespace NXBasic::Common {

class HttpQuestCache {
public:
    using Key = std::pair<std::string, std::type_index>;

    struct CacheObj {
        std::string url;
        float endTime = 0.0f; // real time since start-up at which it expires; valid once it has data
        bool hasData = false;
        std::any data;    // the decoded result, a T
        std::any waiters; // while pending: the std::shared_ptr<Waiters<T>> of its callers
        uint64_t serial = 0;
    };

    template <typename T>
    static void QuestData(const std::string& url, std::shared_ptr<WedCallBackNS<T>> call, float cacheTime);
    static void OnUpdate();
    static void Clear();
    static void Clear(const std::string& url);
    static size_t size() { return cacheDic().size(); }

private:
    template <typename T> using Waiters = std::vector<std::shared_ptr<WedCallBackNS<T>>>;

    template <typename T> class MCallBack final : public IWebCallBack {
    public:
        MCallBack(Key key, uint64_t serial, float cacheTime, std::shared_ptr<WedCallBackNS<T>> first,
                  std::shared_ptr<Waiters<T>> waiters)
            : key_(std::move(key)), serial_(serial), cacheTime_(cacheTime), call_(std::move(first)),
              waiters_(std::move(waiters)) {}

        void Send(const std::string& url, const std::vector<uint8_t>& d) override {
            std::string error;
            std::optional<T> data = call_->ConvertData(d, error);
            if (!data) return Error(url, error);
            auto* entry = Find(key_, serial_);
            if (entry && cacheTime_ > 0.0f) {
                entry->hasData = true;
                entry->data = *data;
                entry->waiters.reset();
                entry->endTime = engine::Time::realtimeSinceStartup() + cacheTime_;
                cacheList().push_back(key_);
            } else if (entry) {
                cacheDic().erase(key_);
            }
            auto waiting = std::move(*waiters_);
            waiters_->clear();
            for (auto& w : waiting)
                Halvard::DataNet::internal::Guarded("HttpQuestCache callback",
                                                    [&] { w->Deliver(url, *data); });
        }
        void Error(const std::string& url, const std::string& e) override {
            if (Find(key_, serial_)) cacheDic().erase(key_);
            auto waiting = std::move(*waiters_);
            waiters_->clear();
            for (auto& w : waiting)
                Halvard::DataNet::internal::Guarded("HttpQuestCache callback", [&] { w->Error(url, e); });
        }

    private:
        Key key_;
        uint64_t serial_;
        float cacheTime_;
        std::shared_ptr<WedCallBackNS<T>> call_;
        std::shared_ptr<Waiters<T>> waiters_;
    };

    static std::map<Key, CacheObj>& cacheDic();
    static std::vector<Key>& cacheList();
    static uint64_t NextSerial();
    static CacheObj* Find(const Key& key, uint64_t serial) {
        auto it = cacheDic().find(key);
        return it != cacheDic().end() && it->second.serial == serial ? &it->second : nullptr;
    }
};

template <typename T>
void HttpQuestCache::QuestData(const std::string& url, std::shared_ptr<WedCallBackNS<T>> call,
                               float cacheTime) {
    if (!call) return; // the caller's form decodes the answer: without one there is nothing to cache
    Key key{url, std::type_index(typeid(T))};
    auto it = cacheDic().find(key);
    if (it != cacheDic().end()) {
        if (cacheTime > 0.0f) {
            CacheObj& entry = it->second;
            if (entry.hasData) {
                T data = std::any_cast<const T&>(entry.data);
                Halvard::DataNet::internal::Guarded("HttpQuestCache callback",
                                                    [&] { call->Deliver(url, std::move(data)); });
            } else {
                std::any_cast<std::shared_ptr<Waiters<T>>&>(entry.waiters)->push_back(std::move(call));
            }
            return;
        }
        cacheDic().erase(it);
        std::erase(cacheList(), key);
    }
    auto waiters = std::make_shared<Waiters<T>>();
    waiters->push_back(call);
    uint64_t serial = NextSerial();
    auto m = std::make_shared<MCallBack<T>>(key, serial, cacheTime, call, waiters);
    // A refused request has called its error back already and leaves no entry.
    if (!HttpQuest::QuestData(url, m) || cacheTime <= 0.0f) return;
    CacheObj entry;
    entry.url = url;
    entry.waiters = waiters;
    entry.serial = serial;
    cacheDic().insert_or_assign(key, std::move(entry));
}

} // namespace NXBasic::Common
