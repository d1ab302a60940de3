/*
 * Turns a runtime type into a short readable name, using the raw name if demangling fails.
 */
#include "base/MonoSingletion.h"

#include <cxxabi.h>

#include <cstdlib>

namespace NXBasic::Common::detail {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Copied into a string before the demangled buffer is freed.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop namespaces and enclosing classes, but not the "::" inside template arguments.
    int depth = 0;
    // "a::Foo<b::Bar>" leaves cut at 3, giving "Foo<b::Bar>".
    size_t cut = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

} // namespace NXBasic::Common::detail
