/*
 * Builds and lays out the rows of a conversation list. The message row makes its views once, in
 * the constructor, with provisional frames; onResourceChanged then fills in a post's text, picks
 * the side by its author and works out the frames from the row's current width. The order of those
 * steps matters: the side fixes the bubble's left edge, which places the labels, and the measured
 * body fixes the height of the bubble and finally of the row. The presence row keeps one height
 * and changes just its text.
 */
#include "sdk/dashboard/social/conversations/GWConversationCells.h"

#include <algorithm>

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/core/GWDateFormatter.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/social/conversations/GWConversationWaitingMessage.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWOnlineStatus.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {
namespace {

// The picture is made stretchable because the row later resizes the bubble to fit its message. A
// picture that cannot be loaded leaves the view without one; the row still lays out.
Ref<ImageView> bubble(const char* name) {
    auto view = make<ImageView>(Rect(0, 4, 200, 50));
    Ref<Picture> image = GWImageLoader::loadImage(name);
    view->setImage(image ? image->stretchable(8, 16) : nullptr);
    view->setContentMode(ContentMode::ScaleToFill);
    return view;
}


}  // namespace

GWConversationCell::GWConversationCell() {
    setFrame(Rect(0, 0, 320, kMinimumHeight));
    setSelectionStyle(SelectionStyle::None);
    mGreenBubbleView = bubble("GWConversationBubbleGreen.png");
    mGreyBubbleView = bubble("GWConversationBubbleGrey.png");
    mArrowView = make<ImageView>(GWImageLoader::loadImage("GWConversationBubbleArrow.png"));
    mArrowView->setFrame(Rect(0, 14, 10, 14));
    mAuthorPictureView = make<GWImageView>(Rect(14, 8, 40, 40));
    mAuthorPictureView->addTarget(this, [this](Control&) { clickedAuthorProfileView(); }, TouchUpInside);
    mAuthorLabel = GWSocialPages::addLabel(nullptr, Rect(), 12, true);
    mAuthorLabel->setFrame(Rect(0, 8, 100, 16));
    mDateLabel = GWSocialPages::addLabel(nullptr, Rect(), 10, false);
    mDateLabel->setFrame(Rect(0, 8, 120, 16));
    mDateLabel->setTextColor(Color::white(0.35));
    mBodyLabel = GWSocialPages::addLabel(nullptr, Rect(), 13, false);
    mBodyLabel->setFrame(Rect(0, 24, 200, 25));
    mBodyLabel->setNumberOfLines(0);
    for (View* v : std::initializer_list<View*>{mGreenBubbleView.get(), mGreyBubbleView.get(), mArrowView.get(),
                                                mAuthorPictureView.get(), mAuthorLabel.get(), mDateLabel.get(), mBodyLabel.get()})
        contentView()->addSubview(Ref<View>(v));
}

// Both branches below set the arrow, the picture and the bubbles' visibility anew, so a row that
// showed the other side's post before comes out right. An object that is not a post leaves the row
// as it was.
void GWConversationCell::onResourceChanged(Object* resource) {
    auto* post = dynamic_cast<GWForumPost*>(resource);
    if (!post) return;
    mAuthor = post->author();
    mAuthorLabel->setText((mAuthor ? mAuthor->name() : std::string()) + " | ");
    // A message still in the outbox has no date yet: it is marked as waiting instead.
    const bool waiting = dynamic_cast<GWConversationWaitingMessage*>(post) != nullptr;
    // A post without a date shows none.
    const std::optional<Date> date = post->date();
    mDateLabel->setText(waiting ? GWConversationWaitingMessage::kMark
                                : date ? GWDateFormatter::normalFormatter()->stringFromDate(*date) : std::string());
    mAuthorPictureView->useProfilePictureFromUser(mAuthor);

    const double w = bounds().width();
    const double p = mAuthorPictureView->frame().width();
    const bool local = mAuthor && mAuthor->isLocalUser();
    mGreyBubbleView->setHidden(local);
    mGreenBubbleView->setHidden(!local);
    // Borrowed from one of the two Refs. Just this bubble is sized at the end; the hidden one
    // keeps its last frame.
    mBubbleView = local ? mGreenBubbleView.get() : mGreyBubbleView.get();
    // At 320 wide with a 40 wide picture this is 320 - 40 - 28 - 7 = 245: 14 points on either side
    // of the picture and 7 at the far edge. The local player's bubble runs from 7 to 252, the
    // other's from 68 to 313.
    const double bubbleWidth = w - p - 28 - 7;
    const double bubbleX = local ? 7 : p + 28;
    Rect arrow = mArrowView->frame();
    Rect picture = mAuthorPictureView->frame();
    if (local) {
        // One arrow picture serves both sides, turned half round here and turned back in the other
        // branch. It overlaps the bubble by 1 point here and by 2 there, so no gap shows.
        mArrowView->setFrame(Rect(bubbleX + bubbleWidth - 1, arrow.y(), arrow.width(), arrow.height()));
        mArrowView->setTransform(AffineTransform::rotation(3.14159265358979323846));
        mAuthorPictureView->setFrame(Rect(w - p - 14, picture.y(), picture.width(), picture.height()));
    } else {
        mArrowView->setFrame(Rect(bubbleX - arrow.width() + 2, arrow.y(), arrow.width(), arrow.height()));
        mArrowView->setTransform(AffineTransform());
        mAuthorPictureView->setFrame(Rect(14, picture.y(), picture.width(), picture.height()));
    }

    Rect a = mAuthorLabel->frame();
    const double authorWidth = mAuthorLabel->font().widthOf(mAuthorLabel->text());
    mAuthorLabel->setFrame(Rect(bubbleX + 8, a.y(), authorWidth, a.height()));
    Rect d = mDateLabel->frame();
    // The date gets what the name leaves of the bubble, less 8 points: with the bubble ending at
    // 313 and the name at 176, 129. A name longer than the bubble would make this negative, hence
    // the floor of 0.
    mDateLabel->setFrame(Rect(mAuthorLabel->frame().maxX(), d.y(), std::max(0.0, bubbleX + bubbleWidth - mAuthorLabel->frame().maxX() - 8), d.height()));
    Rect b = mBodyLabel->frame();
    // The body spans the bubble (8 points each side) rather than keeping the layout's width: the
    // bubble's width follows the cell and its author's side, and a kept width ran the text past the
    // bubble's edge (or measured its height at a width it was not shown at, cutting lines off).
    const double bodyWidth = bubbleWidth - 16;
    const double textHeight = std::max(25.0, mBodyLabel->font().sizeOf(post->body(), bodyWidth).height);
    mBodyLabel->setFrame(Rect(bubbleX + 8, b.y(), bodyWidth, textHeight));
    mBodyLabel->setText(post->body());

    // The body starts at 24, so the shortest text needs 25 + 24 + 14 = 63 and is raised to 64. A
    // text 60 high gives a row of 98 and a bubble of 90, from 4 to 94.
    const double height = std::max(kMinimumHeight, textHeight + b.y() + 14);
    mBubbleView->setFrame(Rect(bubbleX, 4, bubbleWidth, height - 8));
    Rect f = frame();
    setFrame(Rect(f.x(), f.y(), f.width(), height));
}

void GWConversationCell::clickedAuthorProfileView() {
    if (mAuthor) GWProfileController::showProfileForUser(mAuthor);
}

GWOnlineStatusCell::GWOnlineStatusCell() {
    setFrame(Rect(0, 0, 320, 30));
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setFont(Font::boldSystem(12));
    textLabel()->setTextColor(Color::white(0.35));
    textLabel()->setTextAlignment(TextAlignment::Center);
}

void GWOnlineStatusCell::onResourceChanged(Object* resource) {
    mStatus = Ref<GWOnlineStatus>(dynamic_cast<GWOnlineStatus*>(resource));
    if (!mStatus) return;
    std::string name = mStatus->user() ? mStatus->user()->name() : std::string();
    textLabel()->setText(name + " is " + (mStatus->isOnline() ? "ONLINE" : "offline"));
}

}  // namespace gw
