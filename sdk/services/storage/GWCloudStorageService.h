#pragma once
// Keeps small blobs of the player's game on the Gameweave server under keys of the game's choosing,
// lists the keys, and reads the blobs back; posts and fetches blobs that the server files with its
// storage provider directly at the URLs the server hands out, through an HTTP service of its own.
// Blobs travel in the stored (compressed) form when compression is on.
//
// Keys: one or more characters, the first an ASCII letter, the others ASCII letters, digits, "-" or
// "_". A blob of more than kMaxBlobSize bytes in the form it travels in is refused.
//
// Delegates: uploads and downloads hand their failure delegate one of the service's status objects
// (GWCloudStorageStatus_*); an upload's success gets the Ok object, a download's success a
// GWDataObject with the plain bytes, the index a GWPaginatedSeries of GWCloudStorageBlob. Refusals
// before any request (no data, too large, bad key) call the failure delegate before the operation
// returns, and answer no handle. Storage transfers hand both delegates a GWS3Response. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/services/storage/GWCloudStorageStatus.h"

namespace gw {

class GWHttpService;
class GWS3UploadParameters;

class GWCloudStorageService : public GWSharedService<GWCloudStorageService> {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr size_t kMaxBlobSize = 262144;

    // Compression on, verbose and headerless off, an HTTP service with an empty base URL. Installs how
    // storage transfers report their results (GWS3Response) for the whole SDK.
    GWCloudStorageService();
    // Cancels every storage transfer still running; their delegates never run.
    ~GWCloudStorageService() override;

    // Stores `data` (nullopt: no data) under `key`. Without a shared instance nothing is sent and
    // nothing is called.
    static Ref<GWRequestHandle> uploadBlob(const std::optional<Bytes>& data, const std::string& key,
                                           const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Fetches the blob stored under `key`. Stored data that cannot be expanded fails with
    // NotAcceptable rather than reaching the success delegate without bytes.
    static Ref<GWRequestHandle> downloadBlobWithKey(const std::string& key, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure);
    // The page of the player's blobs (GET "cloud_stores.xml").
    static Ref<GWRequestHandle> getIndex(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;

    // Posts `data` to the storage provider at `parameters`' action. Nothing happens, and no delegate
    // runs, without an action or without data. `userData` (may be null) reaches the GWS3Response.
    static void uploadS3Blob(const std::optional<Bytes>& data, const GWS3UploadParameters* parameters, Object* userData,
                             const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void uploadS3Blob(const std::optional<Bytes>& data, const GWS3UploadParameters* parameters,
                             const GWDelegate& onSuccess, const GWDelegate& onFailure) {
        uploadS3Blob(data, parameters, nullptr, onSuccess, onFailure);
    }
    // Fetches the whole URL `url` from the storage provider; the response's data is expanded when
    // compression is on, and data that does not expand fails the download. Null without a shared
    // instance.
    static Ref<GWRequestHandle> downloadS3Blob(const std::string& url, Object* userData, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure);
    static Ref<GWRequestHandle> downloadS3Blob(const std::string& url, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure) {
        return downloadS3Blob(url, nullptr, onSuccess, onFailure);
    }

    // The travelling form of a storage blob as the switches choose it (plain with compression off,
    // the headerless stream, or the stored form), and back; nothing when `blob` cannot be read back.
    static std::optional<Bytes> compressBlob(const Bytes& blob);
    static std::optional<Bytes> uncompressBlob(const Bytes& blob);

    // The key rule.
    static bool keyIsValid(const std::string& key);
    static bool charIsAlpha(char c);
    static bool charIsNum(char c);
    static bool charIsPunctAllowedInKey(char c);

    // Switches, set once at start-up from the settings.
    void disableCompression() { mUseCompression = false; }
    bool isCompressionEnabled() const { return mUseCompression; }
    void enableVeboseCompression() { mVerboseCompression = true; }
    bool isVerboseCompressionEnabled() const { return mVerboseCompression; }
    void useLegacyHeaderlessCompression() { mUseLegacyHeaderlessCompression = true; }
    bool isUsingLegacyHeaderlessCompression() const { return mUseLegacyHeaderlessCompression; }

    GWHttpService* getS3HttpService() const { return mS3HttpService.get(); }
    GWCloudStorageStatus_Object* getStatusObject_Ok() const { return mStatusOk.get(); }
    GWCloudStorageStatus_Object* getStatusObject_NotFound() const { return mStatusNotFound.get(); }
    GWCloudStorageStatus_Object* getStatusObject_NotAcceptable() const { return mStatusNotAcceptable.get(); }
    GWCloudStorageStatus_Object* getStatusObject_GatewayTimeout() const { return mStatusGatewayTimeout.get(); }
    GWCloudStorageStatus_Object* getStatusObject_InsufficientStorage() const { return mStatusInsufficientStorage.get(); }

    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWCloudStorageService"; }

    // Reply handlers (reached through the delegates the operations build).
    void _onUploadSucceeded(Object* loader, Object* chained);
    void _onUploadFailed(Object* loader, Object* chained);
    void _onDownloadSucceeded(Object* loader, Object* delegates);
    void _onDownloadFailed(Object* loader, Object* delegates);
    void _onS3DownloadSucceeded(Object* response, Object* delegates);

private:
    // The status object for a failed server request: no reply → GatewayTimeout, 200 → Ok, 507 (when
    // `withStorageFull`) → InsufficientStorage, anything else → NotFound.
    GWCloudStorageStatus_Object* statusForFailure(Object* loader, bool withStorageFull) const;

    GWPointer<GWHttpService> mS3HttpService;  // owned; every request names a whole URL
    bool mUseCompression = true;
    bool mVerboseCompression = false;
    bool mUseLegacyHeaderlessCompression = false;
    Ref<GWCloudStorageStatus_Object> mStatusOk, mStatusNotFound, mStatusNotAcceptable, mStatusGatewayTimeout,
        mStatusInsufficientStorage;
};

}  // namespace gw
