/*
 * Stores the resource before calling onResourceChanged, so resource() already returns it there;
 * the base version only calls gwForgotToOverride.
 */
#include "sdk/ui/widgets/GWResourceViewHelper.h"

#include "sdk/ui/GWPageContext.h"

namespace gw {

void GWResourceViewHelper::changeResource(const Ref<Object>& resource) {
    mResource = resource;
    onResourceChanged(resource.get());
}

void GWResourceViewHelper::onResourceChanged(Object*) { gwForgotToOverride(this, "onResourceChanged:"); }

}  // namespace gw
