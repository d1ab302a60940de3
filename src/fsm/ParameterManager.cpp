/*
 * Keeps named int and bool values in two hash tables, with one set of templates doing the work for
 * both. The public methods only pick the table and the kind word used in warnings. A failed call
 * logs a warning and leaves the table as it was.
 */
#include "fsm/ParameterManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"

namespace NXBasic::FSM {

namespace {

// Second of two formatting steps. The callers' first step inserts the kind and turns {{0}} into
// {0}; this one puts the name there, so braces inside a name are not read as placeholders.
void Warn(std::string_view format, std::string_view name) {
    engine::Debug::LogWarning(engine::Format(format, name));
}

// One table's operations, with the warnings that name its kind ("int", "bool").
template <typename Map, typename T>
void Add(Map& map, std::string_view kind, std::string_view name, T value) {
    // A duplicate name keeps its present value; changing it takes Set.
    if (map.find(name) != map.end()) {
        Warn(engine::Format("已包含名称为{{0}}的{0}参数,无法添加", kind), name);
        return;
    }
    map.emplace(std::string(name), value);
}

template <typename Map> void Remove(Map& map, std::string_view kind, std::string_view name) {
    if (name.empty()) {
        engine::Debug::LogWarning("参数名称不能为空");
        return;
    }
    auto it = map.find(name);
    if (it == map.end()) {
        Warn(engine::Format("没有名称为{{0}}的{0}参数,无法移除", kind), name);
        return;
    }
    map.erase(it);
}

// Returns a copy, or nullopt for a missing name. With bool, test the value and not just the
// optional: one holding false still converts to true, so use value_or(false).
template <typename Map>
auto Get(const Map& map, std::string_view kind, std::string_view name)
    -> std::optional<typename Map::mapped_type> {
    auto it = map.find(name);
    if (it == map.end()) {
        Warn(engine::Format("没有名称为{{0}}的{0}参数,返回null", kind), name);
        return std::nullopt;
    }
    return it->second;
}

// Only overwrites, so a mistyped name gives a warning instead of a new entry.
template <typename Map, typename T>
void Set(Map& map, std::string_view kind, std::string_view name, T value) {
    auto it = map.find(name);
    if (it == map.end()) {
        Warn(engine::Format("没有名称为{{0}}的{0}参数,请先添加", kind), name);
        return;
    }
    it->second = value;
}

} // namespace

// Ties the table's life to the engine current at this moment; with none, no hook is added and the
// table outlasts later shutdowns unless reset elsewhere.
void ParameterManager::Init() {
    if (engine::Engine* running = engine::Engine::Current())
        running->AddShutdownHook([] { ResetInstance(); });
}

void ParameterManager::AddInt(std::string_view name, int32_t value) {
    Add(intParameter, "int", name, value);
}
void ParameterManager::RemoveInt(std::string_view name) {
    Remove(intParameter, "int", name);
}
std::optional<int32_t> ParameterManager::GetInt(std::string_view name) const {
    return Get(intParameter, "int", name);
}
void ParameterManager::SetInt(std::string_view name, int32_t value) {
    Set(intParameter, "int", name, value);
}

void ParameterManager::AddBool(std::string_view name, bool value) {
    Add(boolParameter, "bool", name, value);
}
void ParameterManager::RemoveBool(std::string_view name) {
    Remove(boolParameter, "bool", name);
}
std::optional<bool> ParameterManager::GetBool(std::string_view name) const {
    return Get(boolParameter, "bool", name);
}
void ParameterManager::SetBool(std::string_view name, bool value) {
    Set(boolParameter, "bool", name, value);
}

} // namespace NXBasic::FSM
