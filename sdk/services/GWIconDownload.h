#pragma once
// The picture download behind a public object's image getter (an achievement's or a challenge
// definition's icon, a player's picture on an abridged score): the HTTP service and observer that
// keep one download alive, the shared image cache in front of it, and the decoding of what arrives.
// An object holds one as a field; destroying it cancels a download in flight.
//
//   Ref<GWRequestHandle> GWAchievement::getIcon() {
//       Ref<Achievement> self(this);
//       return mIcon.fetch(iconUrl(), kModule,
//                          [self](const Ref<Picture>& icon) { ...didGetIcon(icon, self) },
//                          [self] { ...didFailGetIcon(self) });
//   }
//
// Main thread only.

#include <functional>
#include <string>

#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWHttpService;
class GWImageViewHttpServiceObserver;
class Picture;

class GWIconDownload {
public:
    using PictureHandler = std::function<void(const Ref<Picture>&)>;
    using FailureHandler = std::function<void()>;

    GWIconDownload();
    // Cancels a download in flight (neither handler runs after that).
    ~GWIconDownload();
    GWIconDownload(const GWIconDownload&) = delete;
    GWIconDownload& operator=(const GWIconDownload&) = delete;

    // The picture at `url`. A picture the shared image cache holds goes to `onPicture` before this
    // returns and the answer is null. Otherwise the download starts (an earlier one of this holder is
    // cancelled), its handle is registered under `module` and answered; the downloaded picture is
    // stored in the cache under `url` and goes to `onPicture`. Bytes that are not a picture, a failed
    // download, an empty `url` or a download that cannot start go to `onFailed` (the last two at
    // once, with a null answer). The handlers keep what they capture alive until one has run.
    Ref<GWRequestHandle> fetch(const std::string& url, const char* module, PictureHandler onPicture, FailureHandler onFailed);

private:
    GWPointer<GWHttpService> mHttpService;
    GWPointer<GWImageViewHttpServiceObserver> mHttpServiceObserver;
};

}  // namespace gw
