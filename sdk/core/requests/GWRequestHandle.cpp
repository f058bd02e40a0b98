#include "sdk/core/requests/GWRequestHandle.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sdk/kernel/GWHttpRequest.h"

namespace gw {

namespace {

// Every handle alive, whether or not a registry lists it, so that the end of a request reaches the
// handles that callers keep.
std::vector<GWRequestHandle*>& liveHandles() {
    static std::vector<GWRequestHandle*> handles;
    return handles;
}

}  // namespace

Ref<GWRequestHandle> GWRequestHandle::requestHandle(const void* request, Canceller canceller) {
    return make<GWRequestHandle>(request, std::move(canceller));
}

Ref<GWRequestHandle> GWRequestHandle::requestHandle(GWHttpRequest* request) {
    return requestHandle(request, [request] {
        if (request != nullptr) request->cancelImmediately();
    });
}

GWRequestHandle::GWRequestHandle(const void* request, Canceller canceller)
    : mRequest(request), mCanceller(std::move(canceller)) {
    liveHandles().push_back(this);
}

GWRequestHandle::~GWRequestHandle() { std::erase(liveHandles(), this); }

void GWRequestHandle::requestEnded(const void* request) {
    for (GWRequestHandle* handle : liveHandles()) {
        if (handle->mRequest == request) {
            handle->mEnded = true;
            handle->mCanceller = nullptr;
        }
    }
}

void GWRequestHandle::cancel() {
    if (mEnded) return;
    // Cancelling a signed request completes it, which drops the registry's reference to this handle;
    // the caller may hold no other, so the handle and its canceller must outlive the call.
    Ref<GWRequestHandle> keepAlive(this);
    Canceller canceller = std::move(mCanceller);
    mCanceller = nullptr;
    mEnded = true;
    if (canceller) canceller();
}

}  // namespace gw
