/*
 * Defines the run-time type information that places GWInputSerializer under GWISerializer.
 */
#include "sdk/kernel/GWInputSerializer.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWInputSerializer, GWISerializer);

}  // namespace gw
