#pragma once
// The player's banner in a framed stack's banner strip ("PlayerBanner"): picture, name, what they play
// or last played, "ONLINE" for another player who is, and their points at the right. Built anew each
// time its player changes; a tap on the picture goes to the page's bannerProfilePictureTouched (else
// counts as a tap on the banner). Given no player it shows only the offline background.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/dashboard/shell/GWBannerFrame.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWUser;

class GWPlayerBannerCell : public GWBannerCell {
public:
    GWPlayerBannerCell();
    ~GWPlayerBannerCell() override;

    // `resource`: the GWUser shown, or null.
    void onResourceChanged(Object* resource) override;
    void layoutSubviews() override;
    void willMoveToSuperview(View* newSuperview) override;
    void profilePictureTouched();

    GWUser* user() const;
    ImageView* bgView() const { return mBgView.get(); }
    GWImageView* profileView() const { return mProfileView.get(); }
    // The picture's frame, placed in the cell's grandparent view (null without one).
    ImageView* frameView() const { return mFrameView.get(); }
    Label* weavePtsLabel() const { return mWeavePtsLabel.get(); }
    Label* playerNameLabel() const { return mPlayerNameLabel.get(); }
    Label* onlineStatusLabel() const { return mOnlineStatusLabel.get(); }
    Label* nowPlayingLabel() const { return mNowPlayingLabel.get(); }

private:
    void removeFrame();

    Ref<ImageView> mBgView, mSeparatorView, mWeavePtsView;
    Ref<GWImageView> mProfileView;
    Ref<ImageView> mFrameView;
    Ref<Label> mWeavePtsLabel, mPlayerNameLabel, mOnlineStatusLabel, mNowPlayingLabel;
    Ref<Object> mUser;  // the GWUser shown
};

}  // namespace gw
