/*
 * Holds the run-time type information of the abstract byte source.
 */
#include "sdk/kernel/GWBinarySource.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinarySource, GWSmartObject);

}  // namespace gw
