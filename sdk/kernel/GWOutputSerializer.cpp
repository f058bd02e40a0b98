/*
 * Defines the type record that links output serializers to GWISerializer.
 */
#include "sdk/kernel/GWOutputSerializer.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWOutputSerializer, GWISerializer);

}  // namespace gw
