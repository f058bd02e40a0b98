#pragma once
// The picture getter that the public classes with an image (a game's icon, an invitation's icon)
// share: a picture by URL from the image cache at once, else a download on a service of the holder's
// own, one at a time. The holder keeps one GWPictureDownload; its end (or destruction) ends the
// download's service through the SDK.
//
//   Ref<Picture> cached;
//   Ref<GWRequestHandle> handle = mDownload.start(url, kModule, cached, GWDelegate(this, &X::_ok),
//                                                 GWDelegate(this, &X::_failed));
//   if (cached) tell the delegate now;        // null handle, nothing registered
//   ... void X::_ok(Object* data) { Ref<Picture> p = mDownload.finished(url, data); p ? good : bad; }
//
// Main thread only.

#include <string>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWImageViewHttpServiceObserver;
class GWRequestHandle;
class Picture;

class GWPictureDownload {
public:
    GWPictureDownload();
    ~GWPictureDownload();
    GWPictureDownload(const GWPictureDownload&) = delete;
    GWPictureDownload& operator=(const GWPictureDownload&) = delete;

    // The cached picture of `url` in `cached` (then the answer is null); else starts the download and
    // registers its handle under `module`, answering it (null when none could start).
    Ref<GWRequestHandle> start(const std::string& url, const char* module, Ref<Picture>& cached,
                               const GWDelegate& onDownloaded, const GWDelegate& onFailed);
    // The picture of downloaded `data` (a GWDownloadedData), stored in the image cache under `url`;
    // null when the bytes are no picture. Ends the download either way.
    Ref<Picture> finished(const std::string& url, Object* data);
    // Ends the download after a failure.
    void failed();

private:
    GWPointer<GWHttpService> mHttpService;
    GWPointer<GWImageViewHttpServiceObserver> mHttpServiceObserver;
};

}  // namespace gw
