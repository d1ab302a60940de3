/*
 * Asks the C++ ABI to demangle a type's runtime name and rewrites "::" as ".", so A::B becomes
 * A.B; if demangling fails, the raw type.name() goes through the same rewrite.
 */
#include "net/internal/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace NXBasic::Net::internal {

std::string DottedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, and free accepts the null of a failed call.
    std::free(demangled);
    std::string dotted;
    dotted.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

} // namespace NXBasic::Net::internal
