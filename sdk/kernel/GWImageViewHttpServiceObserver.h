#pragma once
// The end of a download handed to two delegates, as the picture widget and the picture downloads
// want it: data of non-zero length to `success` (as GWDownloadedData), anything else to `failure`
// (with null). Main thread only.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpServiceObserver.h"

namespace gw {

class GWImageViewHttpServiceObserver : public GWHttpServiceObserver {
public:
    GWImageViewHttpServiceObserver(const GWDelegate& success, const GWDelegate& failure)
        : mSuccess(success), mFailure(failure) {}
    void onFinishedDownloading(GWHttpServiceRequestContainer* container) override;
    void onFailedDownloading(GWHttpServiceRequestContainer* container) override;

private:
    GWDelegate mSuccess, mFailure;
};

// The downloaded bytes, as the image view's delegate receives them.
class GWDownloadedData : public Object {
public:
    explicit GWDownloadedData(std::vector<uint8_t> d) : bytes(std::move(d)) {}
    std::vector<uint8_t> bytes;
};

}  // namespace gw
