/*
 * Finds a page's context and a wrapper's inner view by dynamic_cast, and aborts the program when a
 * page lacks a required hook.
 */
#include "sdk/ui/GWPageContext.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace gw {

GWPageContext* GWPageContext::of(const ViewController* page) {
    if (!page) return nullptr;
    return dynamic_cast<GWPageContext*>(page->navigationController());
}

View* GWContentWrapper::contentOf(View* view) {
    auto* wrapper = dynamic_cast<GWContentWrapper*>(view);
    // A wrapper that wraps nothing yields itself, and a null view stays null.
    return wrapper && wrapper->wrappedView() ? wrapper->wrappedView() : view;
}

void gwForgotToOverride(const Object* page, const char* hook) {
    logf("Controller '%s' forgot to override '%s'", page ? page->className().c_str() : "(null)", hook);
    std::abort();
}

}  // namespace gw
