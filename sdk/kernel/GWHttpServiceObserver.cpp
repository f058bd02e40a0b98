#include "sdk/kernel/GWHttpServiceObserver.h"

namespace gw {

}  // namespace gw
