#pragma once
// Turns the end of a download into a success or failure GWDelegate call: plain data (decompressed
// cloud data), or, with the storage flag, a storage-transfer result of the data, the caller's user
// parameter and the status code.
//
// The storage result and the cloud-data decoding belong to the services layer, which installs them
// with setStorageResultFactory and setBlobDecoder. Until it does, a storage result is not made (the
// delegate receives null) and data reach the success delegate as they came.

#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpServiceObserver.h"

namespace gw {

class GWBlobDownloadObserver : public GWHttpServiceObserver {
public:
    // Makes the storage-transfer result of (data or nothing, user parameter or null, status code).
    using StorageResultFactory = std::function<Ref<Object>(std::optional<std::vector<uint8_t>>, Object*, int)>;
    // Answers the uncompressed bytes of a serialized cloud blob, or nothing when they cannot be read.
    using BlobDecoder = std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>&)>;
    static void setStorageResultFactory(StorageResultFactory factory);
    static void setBlobDecoder(BlobDecoder decoder);

    // Copies both delegates. `storage`: replies are storage-transfer results.
    GWBlobDownloadObserver(const GWDelegate& onSuccess, const GWDelegate& onFailure, bool storage);

    void onFinishedDownloading(GWHttpServiceRequestContainer* container) override;
    void onFailedDownloading(GWHttpServiceRequestContainer* container) override;

private:
    GWDelegate mOnSuccess;
    GWDelegate mOnFailure;
    bool mStorage;
};

// The bytes handed to the success delegate of a plain download: a platform object holding a copy.
class GWDataObject : public Object {
public:
    explicit GWDataObject(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

}  // namespace gw
