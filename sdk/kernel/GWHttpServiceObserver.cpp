#include "sdk/kernel/GWHttpServiceObserver.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWHttpServiceObserver, GWSmartObject);

}  // namespace gw
