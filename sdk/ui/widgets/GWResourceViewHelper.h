#pragma once
// A view that shows one resource: it keeps the resource and lets its subclass redraw itself for it.

#include "platform/ui/View.h"

namespace gw {

class GWResourceViewHelper : public View {
public:
    using View::View;
    Object* resource() const { return mResource.get(); }
    // Keeps `resource` (retained) and tells onResourceChanged.
    void changeResource(const Ref<Object>& resource);
    // MUST: a subclass shows the resource.
    virtual void onResourceChanged(Object* resource);

private:
    Ref<Object> mResource;
};

}  // namespace gw
