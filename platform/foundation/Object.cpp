#include "platform/foundation/Object.h"

#include <typeinfo>

#include "platform/foundation/TypeName.h"

namespace gw {

Object::~Object() = default;

std::string Object::className() const { return typeName(typeid(*this)); }

}  // namespace gw
