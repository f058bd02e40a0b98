#include "sdk/ui/GWPageContext.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace gw {

GWPageContext* GWPageContext::of(const ViewController* page) {
    if (!page) return nullptr;
    return dynamic_cast<GWPageContext*>(page->navigationController());
}

void gwForgotToOverride(const Object* page, const char* hook) {
    logf("Controller '%s' forgot to override '%s'", page ? page->className().c_str() : "(null)", hook);
    std::abort();
}

}  // namespace gw
