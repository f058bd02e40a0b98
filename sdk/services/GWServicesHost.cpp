#include "sdk/services/GWServicesHost.h"

#include "sdk/core/GWImageCache.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

namespace {
GWServicesHost* gInstalled = nullptr;
}  // namespace

void GWServicesHost::install(GWServicesHost* host) { gInstalled = host; }

GWServicesHost& GWServicesHost::current() {
    static GWServicesHost builtIn;
    return gInstalled ? *gInstalled : builtIn;
}

Ref<GWUser> GWServicesHost::localUser() { return {}; }

std::string GWServicesHost::lastLoggedInUserId() { return GWUser::kInvalidUserId; }

Ref<GWRequestHandle> GWServicesHost::getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                                     GWPointer<GWHttpService>&, GWPointer<GWImageViewHttpServiceObserver>&,
                                                     const GWDelegate&, const GWDelegate&) {
    cachedImage = nullptr;
    if (GWImageCache* cache = GWImageCache::sharedInstance()) cachedImage = cache->fetch(url);
    return nullptr;
}

void GWServicesHost::destroyHttpService(GWPointer<GWHttpService>& httpService) {
    if (!httpService) return;
    httpService->cancelAllRequests();
    httpService = GWPointer<GWHttpService>();
}

}  // namespace gw
