/*
 * Sorts a finished download by its HTTP status and passes the outcome to one of two delegates. In
 * storage mode both outcomes go through the installed factory; otherwise success carries the
 * bytes, decoded when a decoder is installed, and failure carries null. The factory and the
 * decoder are process-wide, so installing one affects observers that already exist.
 */
#include "sdk/kernel/GWBlobDownloadObserver.h"

#include "platform/foundation/Log.h"
#include "sdk/kernel/GWHttpServiceRequestContainer.h"

namespace gw {
namespace {

// A function-local static is built on first use, so the factory can be installed even during
// static initialization.
GWBlobDownloadObserver::StorageResultFactory& storageFactory() {
    static GWBlobDownloadObserver::StorageResultFactory f;
    return f;
}

GWBlobDownloadObserver::BlobDecoder& blobDecoder() {
    static GWBlobDownloadObserver::BlobDecoder d;
    return d;
}

// Answers 0 when the container, request or response is missing, which counts as a failure below.
int statusOf(GWHttpServiceRequestContainer* container) {
    GWHttpRequest* request = container ? container->getRequest() : nullptr;
    return request && request->getResponse() ? request->getResponse()->statusCode() : 0;
}

Ref<Object> storageResult(std::optional<std::vector<uint8_t>> data, Object* userParam, int status) {
    return storageFactory() ? storageFactory()(std::move(data), userParam, status) : Ref<Object>();
}

}  // namespace

void GWBlobDownloadObserver::setStorageResultFactory(StorageResultFactory factory) { storageFactory() = std::move(factory); }
void GWBlobDownloadObserver::setBlobDecoder(BlobDecoder decoder) { blobDecoder() = std::move(decoder); }

GWBlobDownloadObserver::GWBlobDownloadObserver(const GWDelegate& onSuccess, const GWDelegate& onFailure, bool storage)
    : mOnSuccess(onSuccess), mOnFailure(onFailure), mStorage(storage) {}

void GWBlobDownloadObserver::onFinishedDownloading(GWHttpServiceRequestContainer* container) {
    int status = statusOf(container);
    // A null container has status 0 and leaves here, so the code below uses it unchecked.
    if (status < 200 || status > 299) {
        onFailedDownloading(container);
        return;
    }
    std::vector<uint8_t> data;
    // The container's own bytes win; the request's are the fallback. With neither, the download
    // still succeeds, with empty data.
    if (container->mData && !container->mData->empty()) {
        data = *container->mData;
    } else if (container->getRequest()) {
        data = container->getRequest()->data();
    }
    // Storage results get the bytes as they came; the decoder serves plain downloads only.
    if (mStorage) {
        mOnSuccess.invoke(storageResult(std::move(data), container->getUserParam(), status));
        return;
    }
    if (blobDecoder()) {
        auto plain = blobDecoder()(data);
        if (!plain) {
            // Cloud data that cannot be read is a failed download, not an empty success.
            logf("GWBlobDownloadObserver: downloaded data of %zu bytes cannot be decoded", data.size());
            mOnFailure.invoke(nullptr);
            return;
        }
        data = std::move(*plain);
    }
    mOnSuccess.invoke(make<GWDataObject>(std::move(data)));
}

void GWBlobDownloadObserver::onFailedDownloading(GWHttpServiceRequestContainer* container) {
    if (mStorage) {
        // nullopt rather than an empty vector lets the factory tell a failure from an empty
        // download.
        mOnFailure.invoke(storageResult(std::nullopt, container ? container->getUserParam() : nullptr, statusOf(container)));
    } else {
        mOnFailure.invoke(nullptr);
    }
}

}  // namespace gw
