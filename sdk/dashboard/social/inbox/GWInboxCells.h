#pragma once
// The rows of the inbox lists (its menu's rows are the shell's "FanClub" cells): a subscription
// ("Inbox": a starred forum thread or an IM conversation with its summary and unread badge, sized to
// its texts) and the action row that folds out under a conversation ("InboxAction": its delete button
// has tag 1). Views are made in code. Main thread only.

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {

class GWInboxCell : public GWTableCellHelper {
public:
    static constexpr double kMinimumHeight = 54;
    GWInboxCell();
    void onResourceChanged(Object* resource) override;
    void layoutSubviews() override;
    // The arrow shows whether this row's action row is open.
    void fixupExpandIcon();
    // Opens this row's action row, closing any other open one.
    void toggleExpansion();

    Label* typeLabel() const { return mTypeLabel.get(); }
    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* bodyPreviewLabel() const { return mBodyPreviewLabel.get(); }
    ImageView* iconView() const { return mIconView.get(); }
    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    Button* expandButton() const { return mExpandButton.get(); }
    GWBadgeView* unreadBadge() const { return mUnreadBadge.get(); }
    std::string className() const override { return "GWInboxCell"; }

private:
    std::optional<IndexPath> myIndexPath() const;

    Ref<Label> mTypeLabel, mTitleLabel, mBodyPreviewLabel;
    Ref<ImageView> mIconView;
    Ref<GWImageView> mProfilePictureView;
    Ref<Button> mExpandButton;
    Ref<GWBadgeView> mUnreadBadge;
    double mCachedTitleMaxHeight = 0, mCachedBodyMaxHeight = 0;
};

class GWInboxIMActionCell : public GWTableCellHelperActionCell {
public:
    GWInboxIMActionCell();
    bool hasConstantHeight() const override { return true; }
    // Puts the inlay picture behind the row's buttons (once).
    void addInlay();
    ImageView* inlayView() const { return mInlayView.get(); }
    Button* deleteButton() const { return mDeleteButton.get(); }
    std::string className() const override { return "GWInboxIMActionCell"; }

private:
    Ref<ImageView> mInlayView;
    Ref<Button> mDeleteButton;
};

}  // namespace gw
