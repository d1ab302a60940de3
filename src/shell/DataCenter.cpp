/*
 * Keeps the entries and tells subscribers once the map has changed, so a handler that reads the
 * store sees the new state.
 */
#include "shell/DataCenter.h"

namespace Halvard::Core {

void DataCenter::SetValue(const std::string& key, Value value, std::type_index type) {
    auto it = datapool.find(key);
    if (it != datapool.end()) {
        if (it->second.value == value) return;
        it->second = Entry{value, type};
        if (!onChange.Empty()) onChange.Invoke(key, value, ChangeType::Change);
        return;
    }
    datapool.emplace(key, Entry{value, type});
    if (!onChange.Empty()) onChange.Invoke(key, value, ChangeType::Add);
}

void DataCenter::Remove(const std::string& key) {
    auto it = datapool.find(key);
    if (it == datapool.end()) return;
    // Taken out before the erase, so handlers still receive the object the key held.
    Value removed = std::move(it->second.value);
    datapool.erase(it);
    if (!onChange.Empty()) onChange.Invoke(key, removed, ChangeType::Remove);
}

// The dropped entries raise no Remove events.
void DataCenter::Clear() {
    datapool.clear();
    onChange.Clear();
}

}  // namespace Halvard::Core
