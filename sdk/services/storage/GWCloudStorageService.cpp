/*
 * Moves blobs by two routes: through the provider to the Gameweave server by key, and through the
 * service's own HTTP service to whole storage URLs. The static operations look up the shared
 * instance, check and pack the input, and start a request whose reply returns to a handler of that
 * instance. The caller's delegates travel with the request as an extra object, which the handler
 * unpacks to report the outcome. Both routes share the compression switches, which are read when
 * data is packed and again when a reply is unpacked, so they need to stay the same in between.
 */
#include "sdk/services/storage/GWCloudStorageService.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthURLResponse.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/services/storage/GWCloudStorageBlob.h"
#include "sdk/services/storage/GWS3Response.h"
#include "sdk/services/storage/GWS3UploadParameters.h"

namespace gw {
namespace {

// These class names are the same strings that populateKnownResources pairs with the element names,
// so the two places must change together.
const ClassRegistrar<GWCloudStorageBlob> kBlob("GWCloudStorageBlob");
const ClassRegistrar<GWS3UploadParameters> kUploadParameters("GWS3UploadParameters");

// Refuses before any request: the failure delegate hears `status` at once.
Ref<GWRequestHandle> refuse(const GWDelegate& onFailure, GWCloudStorageStatus_Object* status) {
    // The delegate runs before the caller has a return value, so it cannot count on a stored
    // handle yet.
    onFailure.invoke(status);
    return nullptr;
}

// Both of a caller's delegates, carried through the service's own handler.
struct CloudStorageServiceCallerDelegates : Object {
    // Downloads carry both delegates in one object because a reply that arrived well can still end
    // as a failure when its bytes do not expand.
    CloudStorageServiceCallerDelegates(const GWDelegate& success, const GWDelegate& failure) : onSuccess(success), onFailure(failure) {}
    GWDelegate onSuccess, onFailure;
};

GWProvider* provider() { return GWCoreHost::current().provider(); }

const GWDelegate& chainedOf(Object* chained) {
    // The empty delegate is static because the function returns a reference, which must stay valid
    // when the object is not a GWDelegateChained.
    static const GWDelegate none;
    auto* box = dynamic_cast<GWDelegateChained*>(chained);
    return box ? box->chainedDelegate() : none;
}

}  // namespace

GWCloudStorageService::GWCloudStorageService()
    : mS3HttpService(new GWHttpService("", false)),
      mStatusOk(make<GWCloudStorageStatus_Ok>()),
      mStatusNotFound(make<GWCloudStorageStatus_NotFound>()),
      mStatusNotAcceptable(make<GWCloudStorageStatus_NotAcceptable>()),
      mStatusGatewayTimeout(make<GWCloudStorageStatus_GatewayTimeout>()),
      mStatusInsufficientStorage(make<GWCloudStorageStatus_InsufficientStorage>()) {
    // Done in the constructor so that the factory is in place before this service can start a
    // storage transfer.
    GWS3Response::installAsStorageResult();
}

GWCloudStorageService::~GWCloudStorageService() {
    // The download handlers are bound to this instance, so running transfers are stopped before it
    // goes away.
    if (mS3HttpService) mS3HttpService->cancelAllRequests();
}

void GWCloudStorageService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("cloud_store", "GWCloudStorageBlob");
    map->addResource("blob_upload_parameters", "GWS3UploadParameters");
}

// Keys ---------------------------------------------------------------------------------------------------

bool GWCloudStorageService::charIsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool GWCloudStorageService::charIsNum(char c) { return c >= '0' && c <= '9'; }
bool GWCloudStorageService::charIsPunctAllowedInKey(char c) { return c == '-' || c == '_'; }

// "save_1" passes; "1save" and "_save" fail on the first character, and "save.1" fails in the
// loop. The rule also matters to downloadBlobWithKey, which puts the key into a URL path as it
// stands: characters such as "/", "." and "?" cannot get that far.
bool GWCloudStorageService::keyIsValid(const std::string& key) {
    if (key.empty() || !charIsAlpha(key[0])) return false;
    for (char c : key)
        if (!charIsAlpha(c) && !charIsNum(c) && !charIsPunctAllowedInKey(c)) return false;
    return true;
}

// Blobs on the Gameweave server -----------------------------------------------------------------------

Ref<GWRequestHandle> GWCloudStorageService::uploadBlob(const std::optional<Bytes>& data, const std::string& key,
                                                       const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWCloudStorageService* self = sharedInstance();
    if (!self) return nullptr;
    if (!data) return refuse(onFailure, self->getStatusObject_NotAcceptable());
    // This route uses the serialized form even when the headerless switch is on; that switch
    // affects only compressBlob and uncompressBlob.
    Bytes blob = self->mUseCompression ? GWCompressableData::serializedDataFromData(*data) : *data;
    // The limit applies after packing: 300000 bytes that shrink to 200000 pass, while with
    // compression off 262144 bytes pass and 262145 are refused. The size is tested before the key,
    // so a blob that is too large under a bad key reports 507, not 406.
    if (blob.size() > kMaxBlobSize) return refuse(onFailure, self->getStatusObject_InsufficientStorage());
    if (!keyIsValid(key)) return refuse(onFailure, self->getStatusObject_NotAcceptable());
    GWProvider* gateway = provider();
    // Without a provider neither delegate runs; the null handle is the only sign that nothing was
    // sent.
    if (!gateway) return nullptr;
    GWPointer<GWHttpNestedQueryStringWriter> params(new GWHttpNestedQueryStringWriter);
    params->addAsciiParameter("key", key);
    params->addBlobParameter("blob", std::move(blob));
    auto chainedSuccess = GWDelegateChained::delegateWith(onSuccess);
    auto chainedFailure = GWDelegateChained::delegateWith(onFailure);
    // Each chained object comes back as the second argument of the handler, which is how the
    // handler finds the caller's delegate.
    return gateway->performAction("/cloud_stores", params->getQueryParametersAsURLRequestParameters(), "POST",
                                  GWDelegate(self, &GWCloudStorageService::_onUploadSucceeded, chainedSuccess.get()),
                                  GWDelegate(self, &GWCloudStorageService::_onUploadFailed, chainedFailure.get()), 0, nullptr);
}

// The reply's content is not looked at; the caller gets the shared Ok object.
void GWCloudStorageService::_onUploadSucceeded(Object*, Object* chained) { chainedOf(chained).invoke(mStatusOk); }

void GWCloudStorageService::_onUploadFailed(Object* loader, Object* chained) {
    // True lets a 507 from the server through as InsufficientStorage, the same status that the
    // local size check gives.
    chainedOf(chained).invoke(statusForFailure(loader, true));
}

Ref<GWRequestHandle> GWCloudStorageService::downloadBlobWithKey(const std::string& key, const GWDelegate& onSuccess,
                                                                const GWDelegate& onFailure) {
    GWCloudStorageService* self = sharedInstance();
    if (!self) return nullptr;
    // The key is checked before the path is built from it.
    if (!keyIsValid(key)) return refuse(onFailure, self->getStatusObject_NotAcceptable());
    GWProvider* gateway = provider();
    if (!gateway) return nullptr;
    // One object serves both handlers, and each picks the delegate it needs.
    auto callers = make<CloudStorageServiceCallerDelegates>(onSuccess, onFailure);
    return gateway->performAction("cloud_stores/" + key + ".blob", std::nullopt, "GET",
                                  GWDelegate(self, &GWCloudStorageService::_onDownloadSucceeded, callers.get()),
                                  GWDelegate(self, &GWCloudStorageService::_onDownloadFailed, callers.get()), 0, nullptr,
                                  true);
}

void GWCloudStorageService::_onDownloadSucceeded(Object* loader, Object* delegates) {
    auto* callers = dynamic_cast<CloudStorageServiceCallerDelegates*>(delegates);
    // Without the callers' object there is nobody to report to, so the reply is dropped.
    if (!callers) return;
    auto* request = dynamic_cast<OAuthAPIRequestLoader*>(loader);
    // A loader of another type counts as an empty body, which then takes the same path as a real
    // one.
    Bytes body = request ? request->data() : Bytes();
    // The switch is read when the reply arrives, not when the request was made.
    if (mUseCompression) {
        std::optional<Bytes> plain = GWCompressableData::uncompressedDataFromSerializedData(body);
        if (!plain) {
            // Stored bytes that do not expand are damaged: the caller hears a failure, not empty data.
            logf("GWCloudStorageService: the downloaded blob of %zu bytes does not expand", body.size());
            callers->onFailure.invoke(mStatusNotAcceptable);
            return;
        }
        body = std::move(*plain);
    }
    // The plain bytes are moved into a new GWDataObject, the type that
    // GWCloudStorage::_downloadSucceeded looks for.
    callers->onSuccess.invoke(make<GWDataObject>(std::move(body)));
}

void GWCloudStorageService::_onDownloadFailed(Object* loader, Object* delegates) {
    // With false, a 507 on a download is reported as NotFound, because a full store has meaning
    // only for uploads.
    if (auto* callers = dynamic_cast<CloudStorageServiceCallerDelegates*>(delegates)) callers->onFailure.invoke(statusForFailure(loader, false));
}

// Reduces a reply to one of the shared status objects. A loader of another type or one without a
// response counts as status 0 and gives 504. A 503 gives 404, as does a 507 on a download, while a
// 507 on an upload stays 507. The service keeps ownership: the returned pointer is borrowed from
// its Ref members.
GWCloudStorageStatus_Object* GWCloudStorageService::statusForFailure(Object* loader, bool withStorageFull) const {
    auto* request = dynamic_cast<OAuthAPIRequestLoader*>(loader);
    int status = request && request->oauthResponse() ? request->oauthResponse()->statusCode() : 0;
    if (status == 0) return mStatusGatewayTimeout.get();
    if (status == 200) return mStatusOk.get();
    if (status == 507 && withStorageFull) return mStatusInsufficientStorage.get();
    return mStatusNotFound.get();
}

Ref<GWRequestHandle> GWCloudStorageService::getIndex(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWCloudStorageService* self = sharedInstance();
    return self ? self->getIndexOnSuccess(onSuccess, onFailure) : nullptr;
}

Ref<GWRequestHandle> GWCloudStorageService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // The caller's delegates are passed on directly, with no handler of this class between, so
    // they get what getAction reports.
    return getAction("cloud_stores.xml", nullptr, onSuccess, onFailure, 0, nullptr);
}

// Blobs with the storage provider ---------------------------------------------------------------------

std::optional<GWCloudStorageService::Bytes> GWCloudStorageService::compressBlob(const Bytes& blob) {
    GWCloudStorageService* self = sharedInstance();
    // Without a shared instance the bytes pass through unchanged, exactly as with compression off.
    if (!self || !self->mUseCompression) return blob;
    if (self->mUseLegacyHeaderlessCompression) {
        // This is the branch that can yield nothing, and uploadS3Blob has to check for it.
        std::optional<Bytes> compressed = GWCompressableData::legacyCompressedData(blob);
        if (compressed && self->mVerboseCompression) {
            logf("Gameweave: BLOB compressed. Compressed size is %d percent of original size.",
                 static_cast<int>(static_cast<double>(compressed->size()) / static_cast<double>(blob.size()) * 100.0));
        }
        return compressed;
    }
    return GWCompressableData::serializedDataFromData(blob);
}

// Mirrors the choices of compressBlob. Data packed under one setting of the switches has to be
// read under the same setting, since the form is chosen by the switches and not by looking at the
// bytes.
std::optional<GWCloudStorageService::Bytes> GWCloudStorageService::uncompressBlob(const Bytes& blob) {
    GWCloudStorageService* self = sharedInstance();
    if (!self || !self->mUseCompression) return blob;
    if (self->mUseLegacyHeaderlessCompression) return GWCompressableData::legacyUncompressedData(blob);
    return GWCompressableData::uncompressedDataFromSerializedData(blob);
}

void GWCloudStorageService::uploadS3Blob(const std::optional<Bytes>& data, const GWS3UploadParameters* parameters,
                                         Object* userData, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWCloudStorageService* self = sharedInstance();
    if (!self || !parameters || parameters->action().empty() || !data) return;
    // The storage route has no size check and no key check here; the key is part of the parameters
    // the server supplied.
    std::optional<Bytes> blob = compressBlob(*data);
    if (!blob) {
        // The headerless form gives no data on a zlib error: uploading that would replace the stored
        // blob with nothing (lost data), so the upload fails instead.
        logf("GWCloudStorageService: a storage blob of %zu bytes could not be compressed", data->size());
        // Status 0 is also what a transfer without a reply reports, so the code alone does not
        // tell the two apart. The user object is still handed back.
        onFailure.invoke(GWS3Response::initWithData(std::nullopt, userData, 0));
        return;
    }
    // The last argument marks a storage transfer, which makes the observer report GWS3Response
    // objects through the installed factory. The caller's delegates are given to it directly, as
    // an upload's reply needs no unpacking.
    GWPointer<GWHttpServiceObserver> observer(new GWBlobDownloadObserver(onSuccess, onFailure, true));
    // The boundary passed here must be the one createS3HttpBodyForBlob wrote into the body, or the
    // receiver cannot split the parts; both come from getMultiPartBoundary.
    self->mS3HttpService->startRequest(parameters->action(), "POST", parameters->createS3HttpBodyForBlob(*blob), std::nullopt,
                                       std::nullopt, userData, GWS3UploadParameters::getMultiPartBoundary(), observer.get());
}

Ref<GWRequestHandle> GWCloudStorageService::downloadS3Blob(const std::string& url, Object* userData,
                                                           const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWCloudStorageService* self = sharedInstance();
    if (!self) return nullptr;
    auto callers = make<CloudStorageServiceCallerDelegates>(onSuccess, onFailure);
    // Only success is routed through the service, to expand the data; a failed transfer goes
    // straight to the caller's failure delegate.
    GWPointer<GWHttpServiceObserver> observer(new GWBlobDownloadObserver(
        GWDelegate(self, &GWCloudStorageService::_onS3DownloadSucceeded, callers.get()), onFailure, true));
    Ref<GWHttpRequest> request =
        self->mS3HttpService->startRequest(url, "GET", {}, std::nullopt, std::nullopt, userData, std::nullopt, observer.get());
    return GWRequestHandle::requestHandle(request.get());
}

void GWCloudStorageService::_onS3DownloadSucceeded(Object* response, Object* delegates) {
    auto* callers = dynamic_cast<CloudStorageServiceCallerDelegates*>(delegates);
    if (!callers) return;
    auto* result = dynamic_cast<GWS3Response*>(response);
    // With compression off, or for a response without data, the object goes to the success
    // delegate untouched.
    if (result && mUseCompression && result->data()) {
        std::optional<Bytes> plain = uncompressBlob(*result->data());
        if (!plain) {
            // Damaged stored bytes are a failed download, not a success without data.
            logf("GWCloudStorageService: the storage blob of %zu bytes does not expand", result->data()->size());
            // Clearing the data keeps the damaged bytes from the failure delegate. The status code
            // and user object remain those of the reply, so the code may still be that of a
            // completed transfer.
            result->setData(std::nullopt);
            callers->onFailure.invoke(response);
            return;
        }
        // The same response object is changed in place and passed on, so its status and user
        // object stay with the expanded bytes.
        result->setData(std::move(plain));
    }
    callers->onSuccess.invoke(response);
}

}  // namespace gw
