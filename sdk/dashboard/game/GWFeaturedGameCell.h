#pragma once
// The banner over the game profile page ("FeaturedGame"): a static banner background and, while
// online, the server's promotional images of the discovery page "now_playing_featured_placement",
// cross-faded one after another, each for its own number of seconds. The cycle runs only while the
// banner is shown; hidden, it keeps the time left and waits that long when shown again. A tap opens
// the target of the image shown (a game's description or a discovery page), as any image link does.
// The online and offline notifications swap the background. Main thread only.

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryCells.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWPaginatedSeries;

class GWFeaturedGameCell : public GWGameDiscoveryImageHyperlinkCell, public GWCallbackable {
public:
    ~GWFeaturedGameCell() override;

    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    // Told by the framed navigation when the banner is shown and hidden.
    void viewDidAppear() override;
    void viewDidDisappear() override;
    // The image comes from the cycle, not from a resource set from outside.
    void onResourceChanged(Object* resource) override { (void)resource; }
    bool canReceiveCallbacksNow() const override { return true; }

    void onFeaturedGamesDownloaded(GWPaginatedSeries& page);
    void onFeaturedGamesFailed(Object*) {}

    ImageView* bgImageView() const { return mBgImageView.get(); }
    const std::vector<Ref<GWGameDiscoveryImageHyperlink>>& imageHyperlinks() const { return mImageHyperlinks; }
    size_t currentHyperlinkIndex() const { return mCurrentHyperlinkIndex; }
    double inProgressTransitionRemainingSeconds() const { return mInProgressTransitionRemainingSeconds; }
    Timer* cyclingTimer() const { return mCyclingTimer.get(); }
    std::string className() const override { return "GWFeaturedGameCell"; }

private:
    static std::string backgroundImageName(bool online);
    void changeBanner(bool online);
    void fadeToNextFeaturedGame();
    void scheduleNextHyperlinkTransitionIn(double seconds);
    void stopCycling();

    Ref<ImageView> mBgImageView;
    std::vector<Ref<GWGameDiscoveryImageHyperlink>> mImageHyperlinks;
    size_t mCurrentHyperlinkIndex = 0;
    Ref<Timer> mCyclingTimer;
    double mInProgressTransitionRemainingSeconds = 0;
    bool mViewIsAppeared = false, mHasDownloadedLinks = false;
};

}  // namespace gw
