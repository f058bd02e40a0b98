/*
 * Turns a runtime type into a short class name by demangling it with the C++ ABI and cutting the
 * qualifiers before it.
 */
#include "platform/foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace gw {

std::string typeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Drop namespaces but keep template arguments intact.
    auto angle = name.find('<');
    // Without a "<", angle is npos and the whole name is searched.
    auto colons = name.rfind("::", angle);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace gw
