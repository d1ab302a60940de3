// The registry behind ADMgr's look-up by class name, and the configuration readers by asset name.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "ads/ADMgr.h"

namespace NXBasic::AD::internal {

using ClassFactory = std::variant<ADMgr::ManagerFactory, ADMgr::UnitFactory>;

std::map<std::string, ClassFactory, std::less<>>& Classes();
void ResetClasses();
std::map<std::string, ADConfig::Reader, std::less<>>& ConfigReaders();

// The classes and readers that ship with the framework (the Union network's).
std::map<std::string, ClassFactory, std::less<>> BuiltInClasses();
std::map<std::string, ADConfig::Reader, std::less<>> BuiltInConfigReaders();

} // namespace NXBasic::AD::internal
