/*
 * Holds the run-time type information of the abstract byte sink.
 */
#include "sdk/kernel/GWBinarySink.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinarySink, GWSmartObject);

}  // namespace gw
