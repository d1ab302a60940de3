// A shared key/value store with change events. Values are objects held by shared pointer; "the same
// value" means the same object, not an equal one.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Event.h"

namespace Halvard::Core {

class DataCenter {
public:
    enum class ChangeType { Add = 0, Change = 1, Remove = 2 };
    using Value = std::shared_ptr<void>;
    using ChangeEvent = engine::Event<void(const std::string& key, const Value& value, ChangeType type)>;

    // Stores the object under the key: no event when the key already holds this very object, `Change` when
    // it held another, `Add` when the key is new.
    template <typename T>
    void Set(const std::string& key, std::shared_ptr<T> value) {
        SetValue(key, std::static_pointer_cast<void>(std::move(value)), typeid(T));
    }
    void Remove(const std::string& key);
    // The stored object if there is one of this type; null for a missing key or another type.
    template <typename T>
    std::shared_ptr<T> Get(const std::string& key) const {
        auto it = datapool.find(key);
        if (it == datapool.end() || it->second.type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(it->second.value);
    }
    bool Contains(const std::string& key) const { return datapool.count(key) > 0; }
    size_t Count() const { return datapool.size(); }
    // Empties the store and drops every subscriber.
    void Clear();

    engine::EventToken AddOnChange(ChangeEvent::Handler handler) { return onChange.Add(std::move(handler)); }
    bool RemoveOnChange(engine::EventToken token) { return onChange.Remove(token); }

private:
    struct Entry {
        Value value;
        std::type_index type;
    };
    void SetValue(const std::string& key, Value value, std::type_index type);

    std::unordered_map<std::string, Entry> datapool;
    ChangeEvent onChange;
};

}  // namespace Halvard::Core
