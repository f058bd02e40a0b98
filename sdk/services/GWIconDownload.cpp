/*
 * Fetches a picture by URL, from the shared cache or over HTTP, and reports through one of two
 * handlers. fetch wraps the handlers in an IconRequest, which either gets a cached picture at once
 * or waits as the target of the download's delegates. Downloaded bytes are decoded, cached and
 * then delivered; every way of failing ends in IconRequest::failed, except an empty URL, which
 * fetch answers itself.
 */
#include "sdk/services/GWIconDownload.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

namespace {

// Receives one download's outcome and hands it to the getter's handlers.
class IconRequest : public Object, public GWCallbackable {
public:
    IconRequest(std::string url, GWIconDownload::PictureHandler onPicture, GWIconDownload::FailureHandler onFailed)
        : mUrl(std::move(url)), mOnPicture(std::move(onPicture)), mOnFailed(std::move(onFailed)) {}

    void downloaded(Object* data) {
        auto* bytes = dynamic_cast<GWDownloadedData*>(data);
        // Data of another class and bytes that do not decode both leave `picture` null and share
        // the failure path below.
        Ref<Picture> picture = bytes ? Picture::decode(bytes->bytes) : nullptr;
        if (!picture) {
            logf("GWIconDownload: the data at %s is not a picture", mUrl.c_str());
            failed(nullptr);
            return;
        }
        // Without a cache the picture is still delivered, only not kept.
        if (GWImageCache* cache = GWImageCache::sharedInstance()) cache->store(picture, mUrl);
        deliver(picture);
    }
    void deliver(const Ref<Picture>& picture) {
        if (mOnPicture) mOnPicture(picture);
        forgetHandlers();
    }
    void failed(Object*) {
        if (mOnFailed) mOnFailed();
        forgetHandlers();
    }
    std::string className() const override { return "GWIconDownload.Request"; }

private:
    // What the handlers hold goes once one of them has run.
    void forgetHandlers() {
        // Clearing both also means that a second outcome finds no handler and does nothing.
        mOnPicture = nullptr;
        mOnFailed = nullptr;
    }
    std::string mUrl;
    GWIconDownload::PictureHandler mOnPicture;
    GWIconDownload::FailureHandler mOnFailed;
};

}  // namespace

GWIconDownload::GWIconDownload() = default;

GWIconDownload::~GWIconDownload() { GWServicesHost::current().destroyHttpService(mHttpService); }

Ref<GWRequestHandle> GWIconDownload::fetch(const std::string& url, const char* module, PictureHandler onPicture,
                                           FailureHandler onFailed) {
    if (url.empty()) {
        if (onFailed) onFailed();
        return nullptr;
    }
    auto request = make<IconRequest>(url, std::move(onPicture), std::move(onFailed));
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle = GWServicesHost::current().getImageFromUrl(
        url, cached, mHttpService, mHttpServiceObserver, GWDelegate(request.get(), &IconRequest::downloaded),
        GWDelegate(request.get(), &IconRequest::failed));
    // getImageFromUrl answers in one of three ways: a picture in `cached`, a handle for a started
    // download, or neither, which counts as a failure. The cache is tested first because a hit
    // needs no handle.
    if (cached) {
        request->deliver(cached);
        return nullptr;
    }
    if (!handle) {
        request->failed(nullptr);
        return nullptr;
    }
    GWRequestHandlesForModule::addHandle(handle.get(), module);
    return handle;
}

}  // namespace gw
