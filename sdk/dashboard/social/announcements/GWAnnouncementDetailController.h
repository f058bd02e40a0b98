#pragma once
// The page "AnnouncementDetail": one announcement (its title and text in the header, a buy button when
// it advertises a game) above its discussion. A locked announcement has no reply button, no toolbar
// and shows nothing below the header; "Close" (when asked for) closes the dashboard's modal page.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWAnnouncement.h"

namespace gw {

class GWAnnouncementDetailController : public GWForumThreadViewController {
public:
    static constexpr double kMinimumDetailHeight = 124;
    // Loads "AnnouncementDetail" for `announcement` in the announcements topic.
    static Ref<GWAnnouncementDetailController> announcementDetail(const Ref<GWAnnouncement>& announcement);

    GWAnnouncement* announcement() const;
    GWForumPost* firstPost() const { return mFirstPost.get(); }
    bool showCloseButton() const { return mShowCloseButton; }
    void setShowCloseButton(bool show) { mShowCloseButton = show; }
    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* bodyLabel() const { return mBodyLabel.get(); }
    View* headerToolbarView() const { return mHeaderToolbarView.get(); }
    Button* buyButton() const { return mBuyButton.get(); }
    // The momentary bar-style control on the right of the navigation bar: the reply picture (unless
    // locked), then "Close" when asked; null with neither.
    SegmentedControl* segments() const { return mSegments.get(); }

    bool usesHeaderResource() override { return true; }
    int getHeaderResourceSectionIndex() override { return 0; }
    void onHeaderResourceDownloaded(Object* header) override;
    std::optional<std::string> getTableHeaderViewName() override { return "AnnouncementDetailHeader"; }
    void onTableHeaderCreated(Object* header) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    Object* getService() override;
    std::string getNoDataFoundMessage() override;
    Ref<ViewController> getNoDataFoundViewController() override;
    void onTableFooterCreated(ViewController* footer) override;
    // Whether the row after the one at `path` is the section's last object.
    bool shouldEnableNextButtonWithSection(GWTableSectionDescription* section, IndexPath path) override;
    void viewWillAppear(bool animated) override;

    // A segment was tapped: "Close" (or any segment of a locked announcement) closes, else reply.
    void segmentTapped(int index);
    bool connectOutlet(const std::string& name, Object* object) override;
    Control::Action actionNamed(const std::string& name) override;
    void pressedBuy();
    std::string className() const override { return "GWAnnouncementDetailController"; }

private:
    void buildHeader();

    Ref<GWForumPost> mFirstPost;
    bool mShowCloseButton = false;
    Ref<View> mHeaderView, mBodyWrapperView, mDetailWrapperView, mHeaderToolbarView;
    Ref<Label> mTitleLabel, mBodyLabel, mDiscussionLabel;
    Ref<Button> mBuyButton;
    Ref<SegmentedControl> mSegments;
};

}  // namespace gw
