#include "sdk/services/GWRequestHandle.h"

#include <utility>

namespace gw {

Ref<GWRequestHandle> GWRequestHandle::requestHandle(const void* request, Canceller canceller) {
    return make<GWRequestHandle>(request, std::move(canceller));
}

GWRequestHandle::GWRequestHandle(const void* request, Canceller canceller)
    : mRequest(request), mCanceller(std::move(canceller)) {}

void GWRequestHandle::cancel() {
    // Cancelling a signed request completes it, which drops the registry's reference to this handle;
    // the caller may hold no other, so the handle and its canceller must outlive the call.
    Ref<GWRequestHandle> keepAlive(this);
    Canceller canceller = mCanceller;
    if (canceller) canceller();
}

}  // namespace gw
