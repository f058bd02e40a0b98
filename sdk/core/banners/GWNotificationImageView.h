#pragma once
// The image view of the banners: a default picture shown while no other is loaded, an optional
// picture downloaded from a URL (or taken from the shared image cache), and a delegate told when a
// download ends. Main thread only.
//
// A download that fails, or whose bytes are not a picture, leaves the default picture and still ends:
// the delegate hears of it either way, once. A reply larger than kMaxImageBytes fails: a banner's
// picture is a small icon, and a reply of unbounded size (a wrong URL, a hostile server) would grow the
// process without bound before it was decoded.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/URLConnection.h"
#include "platform/ui/ImageView.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {

class GWNotificationImageView : public ImageView, private URLConnectionDelegate {
public:
    static constexpr size_t kMaxImageBytes = 4u << 20;

    explicit GWNotificationImageView(const Rect& frame = {});
    ~GWNotificationImageView() override;

    // The picture shown while no other is loaded (retained; may be null). Shows it at once unless a
    // downloaded picture is up.
    Picture* defaultImage() const { return mDefaultImage.get(); }
    void setDefaultImage(const Ref<Picture>& image);
    // Without a frame the picture fills the view; framed, a one-point dark rim is drawn round it.
    bool isUnframed() const { return mUnframed; }
    void setUnframed(bool unframed) { mUnframed = unframed; }
    // Sharp corners, or corners rounded by 4 points.
    bool usesSharpCorners() const { return mSharpCorners; }
    void setUseSharpCorners(bool sharp);
    // Scaled to fill the bounds, or fitted inside them keeping its proportions.
    void setShouldScaleImageToFillRect(bool fill);

    // Starts showing the picture at `url`: the cached one when the shared image cache holds it, else
    // downloaded and cached. A cached picture, an empty URL and one that cannot be fetched end the
    // download before this returns (so set the delegate first). A new URL cancels a running download
    // without telling the delegate.
    void setImageUrl(const std::string& url);
    const std::string& imageUrl() const { return mImageUrl; }
    bool isDownloading() const { return bool(mConnection); }
    // Told (with this view as the result) when a download ends, however it ends; an empty delegate
    // clears it.
    void setImageDownloadFinishedDelegate(const GWDelegate& delegate) { mDownloadFinished = delegate; }

    // The player's picture: `pictureUrl` when not empty, over the local or the other player's
    // default picture.
    void useProfilePicture(const std::string& pictureUrl, bool isLocalPlayer);

    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection&) override;
    void connectionDidFail(URLConnection&, const URLError& error) override;
    void finishDownload(const Ref<Picture>& picture);
    void cancelDownload();

    Ref<Picture> mDefaultImage;        // retained; may be null
    std::string mImageUrl;             // the last URL asked for; empty: none
    Ref<URLConnection> mConnection;    // the running download, or null
    std::vector<uint8_t> mBytes;       // what the download has received
    int mStatus = 0;                   // the reply's HTTP status
    GWDelegate mDownloadFinished;
    bool mUnframed = false;
    bool mSharpCorners = false;
};

}  // namespace gw
