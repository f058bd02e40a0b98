#pragma once
// The readable name of a C++ class: demangled, without its namespaces, template arguments kept
// ("GWPaginatedSeries", "Ref<GWUser>"). Object::className answers it for an object's own class; a
// check that expected a class names that class with it.

#include <string>
#include <typeinfo>

namespace gw {

std::string typeName(const std::type_info& type);

}  // namespace gw
