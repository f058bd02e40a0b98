// The facade's image downloads for dashboard cells: the shared image cache first, else a GET through a
// service of the download's own.
#include "sdk/gameweave/GameweaveImages.h"

#include "sdk/core/GWImageCache.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

Ref<GWRequestHandle> GameweaveImages::getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                                      GWPointer<GWHttpService>& httpService,
                                                      GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                                      const GWDelegate& onDownloadSuccess,
                                                      const GWDelegate& onDownloadFailure) {
    // Cleared first, so that after a miss the caller does not go on showing the picture of an
    // earlier URL.
    cachedImage = nullptr;
    if (GWImageCache* cache = GWImageCache::sharedInstance()) {
        if (Ref<Picture> picture = cache->fetch(url)) {
            cachedImage = picture;
            // Null here means a hit. downloadImageFromUrl can return null too, so callers must
            // look at cachedImage to tell the two apart.
            return nullptr;
        }
    }
    return downloadImageFromUrl(url, httpService, httpObserver, onDownloadSuccess, onDownloadFailure);
}

Ref<GWRequestHandle> GameweaveImages::downloadImageFromUrl(const std::string& url,
                                                           GWPointer<GWHttpService>& httpService,
                                                           GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                                           const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // The old requests are cancelled before the observer is replaced below, because a request was
    // given only a raw pointer to it.
    destroyHttpService(httpService);
    // rfind with position 0 matches only at the start of the string: "icons/http.png" is not
    // absolute and goes to the provider's service.
    const bool absolute = url.rfind("http", 0) == 0 || url.rfind("www", 0) == 0;
    if (absolute) {
        httpService = GWPointer<GWHttpService>(new GWHttpService("", false));
    } else if (GameweaveSession::provider()) {
        httpService = GWProvider::createHttpService();
    }
    // Still empty when the address is relative and there is no provider, since the holder was
    // emptied above.
    if (!httpService) return nullptr;
    httpObserver = GWPointer<GWImageViewHttpServiceObserver>(new GWImageViewHttpServiceObserver(onSuccess, onFailure));
    Ref<GWHttpRequest> request = httpService->startRequest(url, "GET", {}, httpObserver.get());
    return request ? GWRequestHandle::requestHandle(request.get()) : nullptr;
}

void GameweaveImages::destroyHttpService(GWPointer<GWHttpService>& httpService) {
    if (!httpService) return;
    // Cancelling comes before the holder lets go, while the service can still be reached.
    httpService->cancelAllRequests();
    httpService = GWPointer<GWHttpService>();
}

}  // namespace gw
