/*
 * Shows a banner's picture: a default one until another arrives from the shared cache or over
 * HTTP. setImageUrl puts the default back, tries the cache, then starts a connection whose
 * callbacks gather bytes and end in finishDownload, the one place that tells the delegate.
 * mConnection marks a running download, and every ending empties it before the delegate is called,
 * so the delegate may ask for another URL from inside its call. draw paints the current picture,
 * with optional rounding and rim.
 */
#include "sdk/core/banners/GWNotificationImageView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWBannerImages.h"

namespace gw {
namespace {

constexpr double kCornerRadius = 4;

}  // namespace

GWNotificationImageView::GWNotificationImageView(const Rect& frame) : ImageView(frame) {
    setContentMode(ContentMode::ScaleAspectFit);
    setOpaque(false);
}

GWNotificationImageView::~GWNotificationImageView() {
    cancelDownload();
}

void GWNotificationImageView::setDefaultImage(const Ref<Picture>& picture) {
    // A downloaded picture stays up; otherwise the new default shows at once.
    bool showingDefault = !image() || image() == mDefaultImage.get();
    // The comparison above needs the old default, so the member changes only after it.
    mDefaultImage = picture;
    if (showingDefault) setImage(picture);
}

void GWNotificationImageView::setUseSharpCorners(bool sharp) {
    mSharpCorners = sharp;
}

void GWNotificationImageView::setShouldScaleImageToFillRect(bool fill) {
    setContentMode(fill ? ContentMode::ScaleToFill : ContentMode::ScaleAspectFit);
}

void GWNotificationImageView::setImageUrl(const std::string& url) {
    cancelDownload();
    mImageUrl = url;
    // The previous picture must not stand for the new URL while that loads, or if it fails.
    setImage(mDefaultImage);
    if (url.empty()) {
        finishDownload(nullptr);
        return;
    }
    if (GWImageCache* cache = GWImageCache::sharedInstance()) {
        if (Ref<Picture> cached = cache->fetch(url)) {
            finishDownload(cached);
            return;
        }
    }
    URLRequest request;
    request.url = url;
    mBytes.clear();
    mStatus = 0;
    // The connection keeps this view alive while it runs.
    mConnection = URLConnection::create(request, this, this, true);
    if (!mConnection) {
        logf("GWNotificationImageView: cannot download '%s'", url.c_str());
        finishDownload(nullptr);
    }
}

void GWNotificationImageView::useProfilePicture(const std::string& pictureUrl, bool isLocalPlayer) {
    setDefaultImage(GWImageLoader::loadImage(isLocalPlayer ? GWBannerImages::kProfileSelf : GWBannerImages::kProfileOther));
    if (!pictureUrl.empty()) setImageUrl(pictureUrl);
}

void GWNotificationImageView::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) {
    // With no response the status is 0, which connectionDidFinishLoading counts as a failure.
    mStatus = response ? response->statusCode() : 0;
}

void GWNotificationImageView::connectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) {
    // Checked before the bytes are added, so the buffer never passes the limit: exactly 4194304
    // bytes are kept, one more ends the download.
    if (mBytes.size() + length > kMaxImageBytes) {
        logf("GWNotificationImageView: the picture at '%s' is larger than %zu bytes", mImageUrl.c_str(),
             kMaxImageBytes);
        // Held until this call returns: the connection is the one calling.
        Ref<URLConnection> keep(&connection);
        connection.cancel();
        mConnection = nullptr;
        finishDownload(nullptr);
        return;
    }
    mBytes.insert(mBytes.end(), bytes, bytes + length);
}

void GWNotificationImageView::connectionDidFinishLoading(URLConnection&) {
    Ref<URLConnection> keep = std::move(mConnection);
    Ref<Picture> picture;
    if (mStatus >= 200 && mStatus < 300) {
        std::string error;
        picture = Picture::decode(mBytes, &error);
        if (!picture) logf("GWNotificationImageView: '%s' is not a picture: %s", mImageUrl.c_str(), error.c_str());
    } else {
        logf("GWNotificationImageView: '%s' answered %d", mImageUrl.c_str(), mStatus);
    }
    if (picture) {
        // Stored before finishDownload, whose delegate may set another URL and so change the key.
        // Only bytes that decoded get here.
        if (GWImageCache* cache = GWImageCache::sharedInstance()) cache->store(picture, mImageUrl);
    }
    finishDownload(picture);
}

void GWNotificationImageView::connectionDidFail(URLConnection&, const URLError& error) {
    Ref<URLConnection> keep = std::move(mConnection);
    logf("GWNotificationImageView: downloading '%s' failed: %s", mImageUrl.c_str(), error.message.c_str());
    finishDownload(nullptr);
}

void GWNotificationImageView::finishDownload(const Ref<Picture>& picture) {
    mBytes.clear();
    mBytes.shrink_to_fit();
    // A null picture changes nothing on screen, since setImageUrl has already put the default
    // back.
    if (picture) setImage(picture);
    if (mDownloadFinished.isValid()) mDownloadFinished.invoke(this, 0.0);
}

void GWNotificationImageView::cancelDownload() {
    if (!mConnection) return;
    // The member is emptied before the connection is told to stop, and finishDownload is not
    // called, so the delegate hears nothing.
    Ref<URLConnection> connection = std::move(mConnection);
    connection->cancel();
}

void GWNotificationImageView::draw(GraphicsContext& context, const Rect& rect) {
    Picture* picture = currentImage();
    if (!picture) return;
    context.save();
    if (!mSharpCorners) {
        context.beginPath();
        context.addRoundedRect(bounds(), kCornerRadius);
        context.clip();
    }
    drawImageInRect(context, *picture, bounds(), contentMode());
    // Ends the rounded clip, so the rim is drawn unclipped.
    context.restore();
    if (!mUnframed) {
        context.setStrokeColor(Color::white(0.1, 0.8));
        context.setLineWidth(1);
        context.beginPath();
        // Half a point in, a one-point line lies wholly inside the bounds: on a 40-point view the
        // path runs from 0.5 to 39.5 and the ink from 0 to 40.
        Rect rim = bounds().insetBy(0.5, 0.5);
        if (mSharpCorners) context.addRect(rim); else context.addRoundedRect(rim, kCornerRadius);
        context.strokePath();
    }
    (void)rect;
}

}  // namespace gw
