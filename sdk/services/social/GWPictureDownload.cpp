/*
 * Runs one picture download for its holder, with the services host doing the cache lookup and the
 * transfer. After a start that missed the cache, the holder passes the outcome to finished or
 * failed, which let go of the observer; the service itself is given back in the destructor.
 */
#include "sdk/services/social/GWPictureDownload.h"

#include "platform/ui/Picture.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWImageViewHttpServiceObserver.h"
#include "sdk/services/GWServicesHost.h"

namespace gw {

GWPictureDownload::GWPictureDownload() = default;

GWPictureDownload::~GWPictureDownload() { GWServicesHost::current().destroyHttpService(mHttpService); }

Ref<GWRequestHandle> GWPictureDownload::start(const std::string& url, const char* module, Ref<Picture>& cached,
                                              const GWDelegate& onDownloaded, const GWDelegate& onFailed) {
    Ref<GWRequestHandle> handle = GWServicesHost::current().getImageFromUrl(url, cached, mHttpService, mHttpServiceObserver,
                                                                           onDownloaded, onFailed);
    if (cached) return {};
    GWRequestHandlesForModule::addHandle(handle.get(), module);
    return handle;
}

Ref<Picture> GWPictureDownload::finished(const std::string& url, Object* data) {
    mHttpServiceObserver = GWPointer<GWImageViewHttpServiceObserver>();
    auto* downloaded = dynamic_cast<GWDownloadedData*>(data);
    // Null or foreign data gives a null picture without any decoding.
    Ref<Picture> picture = downloaded ? Picture::decode(downloaded->bytes) : nullptr;
    // Only a decoded picture is cached, so bad bytes are not kept under the URL.
    if (picture) GWServicesHost::current().cacheImage(url, picture);
    return picture;
}

void GWPictureDownload::failed() { mHttpServiceObserver = GWPointer<GWImageViewHttpServiceObserver>(); }

}  // namespace gw
