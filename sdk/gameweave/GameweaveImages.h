#pragma once
// Pictures by URL for the dashboard's cells: the shared image cache first, else a download.

#include <string>
#include "platform/foundation/Object.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWImageViewHttpServiceObserver;
class GWHttpService;
class GWRequestHandle;
class Picture;

class GameweaveImages {
public:
    // A picture by URL for a dashboard cell. When the shared image cache holds one for `url` it is put
    // in `cachedImage` and the answer is null; otherwise `cachedImage` is cleared and the answer is
    // downloadImageFromUrl's. The holders keep the download's service and observer alive.
    static Ref<GWRequestHandle> getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                                GWPointer<GWHttpService>& httpService,
                                                GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                                const GWDelegate& onDownloadSuccess, const GWDelegate& onDownloadFailure);
    // Starts a GET of `url`: an address beginning "http" or "www" through a service of its own, any other
    // through the game server's (the provider's createHttpService). At most one download runs per
    // service holder: an earlier one is cancelled. The success delegate gets the bytes
    // (GWDownloadedData), the failure one nothing. Null when there is no service to ask.
    static Ref<GWRequestHandle> downloadImageFromUrl(const std::string& url, GWPointer<GWHttpService>& httpService,
                                                     GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                                     const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Cancels every request of the held service and empties the holder.
    static void destroyHttpService(GWPointer<GWHttpService>& httpService);

    GameweaveImages() = delete;
};

}  // namespace gw
