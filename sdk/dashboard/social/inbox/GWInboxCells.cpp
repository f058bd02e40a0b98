/*
 * Draws the inbox rows: a subscription row that sizes itself to its texts, and the action row with
 * a delete button that unfolds beneath a conversation. onResourceChanged fills the subscription
 * row and sets its height; the arrow button runs toggleExpansion, which asks the owning table to
 * fold rows. The table, not the cell, knows which rows are open, so fixupExpandIcon works out the
 * arrow afresh on each layout and after each toggle.
 */
#include "sdk/dashboard/social/inbox/GWInboxCells.h"

#include <algorithm>

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWSubscription.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {
// Subscription row -------------------------------------------------------------------------------

GWInboxCell::GWInboxCell() {
    setFrame(Rect(0, 0, 320, kMinimumHeight));
    mIconView = make<ImageView>(Rect(4, 4, 48, 46));
    mIconView->setContentMode(ContentMode::Center);
    contentView()->addSubview(mIconView);
    mProfilePictureView = make<GWImageView>(Rect(12, 8, 38, 38));
    contentView()->addSubview(mProfilePictureView);
    mTypeLabel = GWSocialPages::addLabel(contentView(), Rect(72, 2, 180, 14), 10, true, Color::white(0.45));
    mTitleLabel = GWSocialPages::addLabel(contentView(), Rect(72, 16, 180, 18), 14, true, Color::black(), 1);
    mBodyPreviewLabel = GWSocialPages::addLabel(contentView(), Rect(72, 34, 210, 30), 12, false, Color::white(0.3), 2);
    mUnreadBadge = GWBadgeView::redBadge();
    mUnreadBadge->setFrame(Rect(252, 4, 29, 29));
    contentView()->addSubview(mUnreadBadge);
    mExpandButton = make<Button>(Rect(282, 10, 34, 34));
    mExpandButton->addTarget(this, [this](Control&) { toggleExpansion(); }, TouchUpInside);
    contentView()->addSubview(mExpandButton);
    // The most the two texts may take: their frames' line height times their line counts.
    mCachedTitleMaxHeight = mTitleLabel->frame().height() * std::max(1, mTitleLabel->numberOfLines());
    // Both limits are taken once, here, because onResourceChanged later changes the frames'
    // heights; measured after that, one short text would cap the next. A title frame 18 high with
    // one line gives 18, a body frame 30 high with two lines gives 60.
    mCachedBodyMaxHeight = mBodyPreviewLabel->frame().height() * std::max(1, mBodyPreviewLabel->numberOfLines());
}

void GWInboxCell::onResourceChanged(Object* resource) {
    auto* subscription = dynamic_cast<GWSubscription*>(resource);
    if (!subscription) return;
    Rect icon = mIconView->frame();
    // Starts from the present width, so a subscription of neither kind leaves the icon's size
    // alone.
    double iconWidth = icon.width();
    std::string title;
    if (subscription->isForumThread()) {
        GWForumThread* thread = subscription->discussion();
        mIconView->setImage(
            GWImageLoader::loadImage(thread && thread->isLocked() ? "GWForumThreadLockedIcon.png" : "GWForumThreadNormalIcon.png"));
        mTypeLabel->setText("Forum Posting");
        title = subscription->title();
        // A cell may show a thread after a conversation, so both branches set the picture, the
        // arrow button and the icon width outright instead of relying on what the row showed
        // before.
        mProfilePictureView->setHidden(true);
        mExpandButton->setHidden(true);
        iconWidth = 48;
    } else if (subscription->isConversation()) {
        mIconView->setImage(GWImageLoader::loadImage("GWPlayerFrameIM.png"));
        mTypeLabel->setText("IM Conversation");
        title = subscription->otherUser() ? subscription->otherUser()->name() : std::string();
        mProfilePictureView->useProfilePictureFromUser(subscription->otherUser());
        mProfilePictureView->setUnframed(true);
        mProfilePictureView->setHidden(false);
        mExpandButton->setHidden(false);
        iconWidth = 65;
    }
    mIconView->setFrame(Rect(icon.x(), icon.y(), iconWidth, icon.height()));
    Rect t = mTitleLabel->frame();
    // The text is measured at the label's width and cut off at the cached limit, so a long title
    // can't push the body further down than the limit allows.
    const double titleHeight = std::min(mCachedTitleMaxHeight, mTitleLabel->font().sizeOf(title, t.width()).height);
    mTitleLabel->setFrame(Rect(t.x(), t.y(), t.width(), titleHeight));
    mTitleLabel->setText(title);
    Rect b = mBodyPreviewLabel->frame();
    const double bodyHeight = std::min(mCachedBodyMaxHeight, mBodyPreviewLabel->font().sizeOf(subscription->summary(), b.width()).height);
    // The body hangs from the title's bottom edge, so the title's frame has to be set first. A
    // title at 16 and 18 high puts the body at 34.
    mBodyPreviewLabel->setFrame(Rect(b.x(), mTitleLabel->frame().maxY(), b.width(), bodyHeight));
    mBodyPreviewLabel->setText(subscription->summary());
    mUnreadBadge->setValue(subscription->unreadCount());
    mUnreadBadge->setHidden(subscription->unreadCount() == 0);
    Rect f = frame();
    // Leaves 5 below the body but never goes under the minimum. A body from 34 with a height of 30
    // ends at 64 and gives 69; an empty one gives 34 + 5 = 39, so the row stays at 54.
    setFrame(Rect(f.x(), f.y(), f.width(), std::max(kMinimumHeight, mBodyPreviewLabel->frame().maxY() + 5)));
}

// Finds the row by comparing the cells of the visible rows with this one, since the cell doesn't
// store its path. It yields nothing without a table or when the row is off screen, and a path
// found earlier goes stale once rows are folded.
std::optional<IndexPath> GWInboxCell::myIndexPath() const {
    GWTableControllerHelper* table = owningTable();
    if (!table || !table->tableView()) return std::nullopt;
    for (const IndexPath& path : table->tableView()->indexPathsForVisibleRows())
        if (table->tableView()->cellForRowAtIndexPath(path) == this) return path;
    return std::nullopt;
}

void GWInboxCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    fixupExpandIcon();
}

void GWInboxCell::fixupExpandIcon() {
    std::optional<IndexPath> path = myIndexPath();
    // A path is found only when there is an owning table, so testing the path first also guards
    // the call on the table.
    const bool expanded = path && owningTable()->isExpandedAtIndexPath(*path);
    mExpandButton->setImage(GWImageLoader::loadImage(expanded ? "GWButtonArrowUp.png" : "GWButtonArrowDown.png"));
}

void GWInboxCell::toggleExpansion() {
    GWTableControllerHelper* table = owningTable();
    std::optional<IndexPath> mine = myIndexPath();
    if (!table || !mine) return;
    for (const IndexPath& path : table->tableView()->indexPathsForVisibleRows()) {
        // Passes over this row, rows that aren't resource rows, such as an open action row, and
        // rows already closed.
        if (path == *mine || table->cellTypeAtIndexPath(path) != GWTableCellType::Resource || !table->isExpandedAtIndexPath(path)) continue;
        table->toggleExpansionAtIndexPath(path);
        if (auto* other = dynamic_cast<GWInboxCell*>(table->tableView()->cellForRowAtIndexPath(path))) other->fixupExpandIcon();
        // Closing a row shifts the ones below it, so the paths gathered before may no longer fit;
        // the loop stops after the first.
        break;
    }
    // Closing a row above this one moved this row up by one.
    mine = myIndexPath();
    if (!mine) return;
    // This toggles, so a tap on the arrow of an open row closes it again.
    table->toggleExpansionAtIndexPath(*mine);
    fixupExpandIcon();
}

// Action row ---------------------------------------------------------------------------------------

GWInboxIMActionCell::GWInboxIMActionCell() {
    setFrame(Rect(0, 0, 320, 50));
    setSelectionStyle(SelectionStyle::None);
    mDeleteButton = make<Button>(Rect(200, 8, 100, 34));
    // GWInboxController::actionPressedForTag acts on tag 1 alone, so the two have to change
    // together.
    mDeleteButton->setTag(1);
    mDeleteButton->setTitle("Delete");
    mDeleteButton->setBackgroundColor(Color::rgb(0.75, 0.15, 0.12));
    mDeleteButton->addTarget(this, [this](Control& sender) { buttonPressed(sender); }, TouchUpInside);
    contentView()->addSubview(mDeleteButton);
    addInlay();
}

void GWInboxIMActionCell::addInlay() {
    if (mInlayView) return;
    Ref<Picture> inlay = GWImageLoader::loadImage("GWIMActionInlay.png");
    mInlayView = make<ImageView>(inlay ? inlay->stretchable(15, 35) : nullptr);
    mInlayView->setFrame(contentView()->bounds());
    mInlayView->setContentMode(ContentMode::ScaleToFill);
    mInlayView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Index 0 puts the inlay beneath the delete button, which was added before it and would
    // otherwise be covered.
    contentView()->insertSubview(mInlayView.get(), 0);
}

}  // namespace gw
