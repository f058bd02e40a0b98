/*
 * Registers the type information of a serializer that discards its input.
 */
#include "sdk/kernel/GWDictionaryWriter.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWDictionaryWriter, GWOutputSerializer);

}  // namespace gw
