// The readable name of a type for log lines, with "." between namespaces ("NXBasic.Net.ClientConnectKey").
#pragma once

#include <string>
#include <typeinfo>

namespace NXBasic::Net::internal {

std::string DottedTypeName(const std::type_info& type);

} // namespace NXBasic::Net::internal
