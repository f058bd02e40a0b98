/*
 * Passes the game's storage calls to GWCloudStorageService and turns the replies into plain calls
 * on one game-supplied delegate. An operation builds two GWDelegates aimed at a single shared
 * instance, starts the request and registers its handle under kModule. The reply comes back to one
 * of the underscore handlers, which unpacks the generic Object and calls the delegate set at that
 * moment. Replacing the delegate while a request runs therefore redirects its answer, and a null
 * delegate silences it.
 */
#include "sdk/services/storage/GWCloudStorage.h"

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/services/storage/GWCloudStorageBlob.h"
#include "sdk/services/storage/GWCloudStorageService.h"

namespace gw {
namespace {

// Holds the one delegate pointer that setDelegate writes and the reply handlers read; it is null
// until the first setDelegate.
GWCloudStorageDelegate*& cloudStorageDelegate() {
    static GWCloudStorageDelegate* delegate = nullptr;
    return delegate;
}

// Yields 0 for a null object or one that is not a status, since dynamic_cast gives null in both
// cases.
int32_t codeOf(Object* status) {
    auto* s = dynamic_cast<GWCloudStorageStatus_Object*>(status);
    return s ? s->getStatusCode() : 0;
}

}  // namespace

void GWCloudStorage::setDelegate(GWCloudStorageDelegate* delegate) {
    cloudStorageDelegate() = delegate;
    // The pointer is already null here, so a handler that runs during the cancelling finds no
    // delegate to call.
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWCloudStorageDelegate* GWCloudStorage::delegate() { return cloudStorageDelegate(); }

// The static Ref keeps the instance alive between calls, so all requests answer through the same
// object.
GWCloudStorage* GWCloudStorage::target() {
    static Ref<GWCloudStorage> instance = make<GWCloudStorage>();
    return instance.get();
}

Ref<GWRequestHandle> GWCloudStorage::upload(const std::optional<std::vector<uint8_t>>& data, const std::string& key) {
    // A refused upload reaches _uploadFailed inside this call, before there is a handle to
    // register: a key such as "1a" gives didFailUpload(406) before upload returns.
    return GWRequestHandlesForModule::registered(GWCloudStorageService::uploadBlob(data, key, GWDelegate(target(), &GWCloudStorage::_uploadSucceeded),
                                                        GWDelegate(target(), &GWCloudStorage::_uploadFailed)), kModule);
}

Ref<GWRequestHandle> GWCloudStorage::downloadDataWithKey(const std::string& key) {
    return GWRequestHandlesForModule::registered(GWCloudStorageService::downloadBlobWithKey(key, GWDelegate(target(), &GWCloudStorage::_downloadSucceeded),
                                                                 GWDelegate(target(), &GWCloudStorage::_downloadFailed)), kModule);
}

Ref<GWRequestHandle> GWCloudStorage::downloadKeysForCurrentUser() {
    return GWRequestHandlesForModule::registered(GWCloudStorageService::getIndex(GWDelegate(target(), &GWCloudStorage::_keysSucceeded),
                                                      GWDelegate(target(), &GWCloudStorage::_keysFailed)), kModule);
}

void GWCloudStorage::_uploadSucceeded(Object*) {
    if (auto* d = cloudStorageDelegate()) d->didUpload();
}

void GWCloudStorage::_uploadFailed(Object* status) {
    if (auto* d = cloudStorageDelegate()) d->didFailUpload(codeOf(status));
}

void GWCloudStorage::_downloadSucceeded(Object* data) {
    auto* bytes = dynamic_cast<GWDataObject*>(data);
    // An object that is not a GWDataObject is delivered as an empty vector, still as a success.
    if (auto* d = cloudStorageDelegate()) d->didDownloadData(bytes ? bytes->bytes() : std::vector<uint8_t>());
}

void GWCloudStorage::_downloadFailed(Object* status) {
    if (auto* d = cloudStorageDelegate()) d->didFailDownloadData(codeOf(status));
}

void GWCloudStorage::_keysSucceeded(Object* result) {
    std::vector<std::string> keys;
    // A result of another type leaves the list empty, and series entries that are not blobs are
    // skipped.
    if (auto* series = dynamic_cast<GWPaginatedSeries*>(result))
        for (const Ref<Object>& object : *series)
            if (auto* blob = dynamic_cast<GWCloudStorageBlob*>(object.get())) keys.push_back(blob->keyStr());
    GWCloudStorageDelegate* d = cloudStorageDelegate();
    if (!d) return;
    // An empty list goes out as a failure, which keeps the promise that
    // didDownloadKeysForCurrentUser gets at least one key.
    if (keys.empty())
        d->didFailDownloadKeysForCurrentUser();
    else
        d->didDownloadKeysForCurrentUser(keys);
}

void GWCloudStorage::_keysFailed(Object*) {
    if (auto* d = cloudStorageDelegate()) d->didFailDownloadKeysForCurrentUser();
}

}  // namespace gw
