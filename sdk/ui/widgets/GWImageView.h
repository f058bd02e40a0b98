#pragma once
// The dashboard's picture widget (profile pictures, game icons, server images). It shows an image
// given directly or by URL: a URL is looked up in the shared image cache first and otherwise fetched
// with a plain GET (absolute "http..."/"www..." URLs directly, other text as a path on the Gameweave
// server), with the default image or a spinner meanwhile and the new image cross-faded in at 30 steps
// a second. It clips to a rounded rectangle (radius 5) or a path it is given, can wear a picture frame and a small Plaza
// badge, and fires its touch-up-inside actions on a single tap. Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Path.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWImageViewHttpServiceObserver.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWUser;

class GWImageView : public Control, public GWCallbackable, public GWLayoutDecodable {
public:
    // Made in code: no spinner, no scaling, a cross-fade of 0 s. From a layout (awakeFromLayout): the
    // spinner, a 0.25 s cross-fade and scaling to fill.
    explicit GWImageView(const Rect& frame = {});
    ~GWImageView() override;

    // Shows `image` at once (or the default image for null), forgetting the URL and any download.
    void setImage(const Ref<Picture>& image);
    Picture* image() const { return mImage.get(); }
    // Shows the image at `url` (cache, then download), cross-fading when asked.
    void setImageUrl(const std::string& url, bool crossFading = false);
    const std::string& imageUrl() const { return mImageUrl; }
    // Stores the default image and shows it at once.
    void setDefaultImage(const Ref<Picture>& image);
    // Told (with no argument) whenever loading the current URL ended, found or not.
    void setImageDownloadFinishedDelegate(const GWDelegate& delegate) { mDelegate = delegate; }

    // Shows `user`'s picture (null: the other-player default and no URL): the default frame, the
    // local or other player's default image meanwhile, the Plaza badge when the picture comes from
    // Plaza.
    void useProfilePictureFromUser(const GWUser* user);
    void useOtherPlayerProfilePictureDefault();
    void useLocalPlayerProfilePictureDefault();
    void useGameCenterProfilePicture();

    bool shouldShowLoadingIndicator = false;
    double crossFadeDuration = 0;
    bool shouldScaleImageToFillRect = false;
    bool unframed() const { return mUnframed; }
    void setUnframed(bool unframed);
    bool useSharpCorners() const { return mUseSharpCorners; }
    void setUseSharpCorners(bool sharp);
    bool usePlazaOverlay() const { return mUsePlazaOverlay; }
    void setUsePlazaOverlay(bool on);
    // Clips the pictures to `path` (in the view's own space) from now on, whatever the view's size and
    // corners; null goes back to the rounded rectangle the view makes itself.
    void setCustomClippingPath(const Ref<Path>& path);
    // The clip in use: the custom path, the rounded rectangle, or null with sharp corners.
    Path* clippingPath() const { return mBorderPath.get(); }

    void showLoadingIndicator();
    void addPlazaOverlay();
    void removePlazaOverlay();
    // What shows now: the spinner, the frame and the badge (null when absent), and the fade.
    ActivityIndicator* loadingView() const { return mLoadingView.get(); }
    ImageView* imageFrame() const { return mImageFrame.get(); }
    ImageView* plazaOverlay() const { return mPlazaOverlay.get(); }
    Picture* imageFadingIn() const { return mImageFadingIn.get(); }
    double fadingImageAlpha() const { return mFadingImageAlpha; }
    bool isDownloading() const { return bool(mHttpService); }

    void awakeFromLayout() override;
    void setFrame(const Rect& frame) override;
    void endTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // Download ends (through the observer's delegates).
    void imageDownloaded(GWDownloadedData* data);
    void imageDownloadFailed();

private:
    void resetView(const Ref<Picture>& image);
    void fadeToNewImage(const Ref<Picture>& image);
    void tickFading(Timer* timer);
    void forgetTimer(Timer* timer);
    void destroyHttpService();
    void releaseFinishedDownload();
    void addImageFrame();
    void removeImageFrame();
    void show(const Ref<Picture>& image, bool crossFading);
    void recreateBorderPath();

    Ref<Picture> mDefaultImage, mImage, mImageFadingIn;
    std::string mImageUrl;
    double mFadingImageAlpha = 0;
    Timer* mFadingTimer = nullptr;  // the current fade's timer; not retained (mFadeTimers holds it)
    // Every fade timer still running: an older one stops at its next tick; all stop with the view.
    std::vector<Ref<Timer>> mFadeTimers;
    Ref<ActivityIndicator> mLoadingView;
    GWPointer<GWHttpService> mHttpService;
    GWPointer<GWImageViewHttpServiceObserver> mHttpServiceObserver;
    bool mUseSharpCorners = false, mUnframed = false, mUsePlazaOverlay = false;
    std::string mImageFrameFileName;  // empty: "GWProfilePhotoFrame.png"
    Ref<ImageView> mImageFrame, mPlazaOverlay;
    GWDelegate mDelegate;
    Ref<Path> mBorderPath;
    bool mIsBorderPathCustom = false;
};

}  // namespace gw
