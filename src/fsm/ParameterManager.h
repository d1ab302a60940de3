// The process-wide table of named int and bool parameters that transition conditions read. Int and bool
// names are separate. Every failure is a warning in the engine's log; nothing is raised.
//
//   auto& parameters = ParameterManager::Instance();
//   parameters.AddBool("jump", false);
//   parameters.SetBool("jump", true);
//   bool jump = parameters.GetBool("jump").value_or(false);
//
// Made on first use; an engine that shuts down takes the table with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Singletion.h"

namespace NXBasic::FSM {

class ParameterManager : public NXBasic::Common::Singletion<ParameterManager> {
public:
    void Init() override;

    void AddInt(std::string_view name, int32_t value);
    void RemoveInt(std::string_view name);
    std::optional<int32_t> GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int32_t value);

    void AddBool(std::string_view name, bool value);
    void RemoveBool(std::string_view name);
    std::optional<bool> GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool value);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <typename T> using Table = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    Table<int32_t> intParameter;
    Table<bool> boolParameter;
};

} // namespace NXBasic::FSM
