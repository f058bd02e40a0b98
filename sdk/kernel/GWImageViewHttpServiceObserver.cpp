/*
 * Turns the end of a download into one of two delegate calls, choosing by whether any bytes
 * arrived.
 */
#include "sdk/kernel/GWImageViewHttpServiceObserver.h"

#include "sdk/kernel/GWHttpServiceRequestContainer.h"

namespace gw {

void GWImageViewHttpServiceObserver::onFinishedDownloading(GWHttpServiceRequestContainer* container) {
    const std::vector<uint8_t>* data = nullptr;
    // A set mData wins even when empty: that counts as failure, without falling back to the
    // request's body.
    if (container && container->mData) data = &*container->mData;
    else if (container && container->getRequest()) data = &container->getRequest()->data();
    if (data && !data->empty()) mSuccess.invoke(make<GWDownloadedData>(*data));
    else mFailure.invoke();
}

void GWImageViewHttpServiceObserver::onFailedDownloading(GWHttpServiceRequestContainer*) { mFailure.invoke(); }

}  // namespace gw
