#pragma once
// The rows of a discovery page besides games: a category ("GameDiscoveryCategory": framed icon, name,
// two lines of text, a disclosure arrow, on the discovery page's grey pattern between two divider
// lines), a news item ("GameDiscoveryNewsItem": framed icon, title, subtitle) and an image link
// ("GameDiscoveryImageHyperlink": one picture that opens a game's description or another discovery
// page; it also serves as a banner over a page). Views are made in code. Main thread only.

#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/shell/GWBannerFrame.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWGameDiscoveryCategoryCell : public GWTableCellHelper {
public:
    static constexpr double kHeight = 74;

    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;
    // The cell lays itself out and dresses its own backgrounds (the position flags are not used): the
    // icon's width follows the orientation, and in portrait the texts start at x = 137.
    bool wantsToConfigureSelf() const override { return true; }
    void configureSelfAsLeading(bool leading, bool trailing, bool odd) override;

    GWImageView* iconView() const { return mIconView.get(); }
    ImageView* iconFrame() const { return mIconFrame.get(); }
    View* textContentView() const { return mTextContentView.get(); }
    Label* nameLabel() const { return mNameLabel.get(); }
    Label* subtextLabel() const { return mSubtextLabel.get(); }
    Label* secondaryTextLabel() const { return mSecondaryTextLabel.get(); }
    View* topDividerView() const { return mTopDividerView.get(); }
    View* bottomDividerView() const { return mBottomDividerView.get(); }
    ImageView* disclosureView() const { return mDisclosureView.get(); }
    std::string className() const override { return "GWGameDiscoveryCategoryCell"; }

private:
    Ref<GWImageView> mIconView;
    Ref<ImageView> mIconFrame, mDisclosureView;
    Ref<View> mTextContentView, mTopDividerView, mBottomDividerView;
    Ref<Label> mNameLabel, mSubtextLabel, mSecondaryTextLabel;
};

class GWGameDiscoveryNewsItemCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;

    ImageView* iconFrame() const { return mIconFrame.get(); }
    GWImageView* iconView() const { return mIconView.get(); }
    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* subtitleLabel() const { return mSubtitleLabel.get(); }
    std::string className() const override { return "GWGameDiscoveryNewsItemCell"; }

private:
    Ref<ImageView> mIconFrame;
    Ref<GWImageView> mIconView;
    Ref<Label> mTitleLabel, mSubtitleLabel;
};

class GWGameDiscoveryImageHyperlinkCell : public GWBannerCell {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    void layoutSubviews() override;
    // A tap on a banner opens the target on the banner's page's stack; on a row of a list the list
    // selects the row and hands the tap back with its stack.
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    // Opens the current link's target on `nav` (null: nothing): a store link its game's description,
    // a category link its discovery page; any other link, or none, does nothing.
    void onCellWasClicked(NavigationController* nav);

    GWImageView* imageView() const { return mImageView.get(); }
    std::string className() const override { return "GWGameDiscoveryImageHyperlinkCell"; }

protected:
    Ref<GWImageView> mImageView;
};

}  // namespace gw
