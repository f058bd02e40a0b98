/*
 * Builds the topic, thread and post rows and fills them from the resource each is given. The
 * constructors lay the subviews out once in a row 320 wide; onResourceChanged then casts the
 * resource to the type it expects and sets the texts, icons and frames that depend on it. Topic
 * and thread rows keep their height, while a post row measures its body and resizes itself to fit.
 * The post row also remembers the author from the last fill, which a later tap on the picture
 * uses.
 */
#include "sdk/dashboard/social/forums/GWForumCells.h"

#include <algorithm>

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {
namespace {

const Color kGrey = Color::rgb(0.35, 0.35, 0.35);

}  // namespace

// Topic ------------------------------------------------------------------------------------------

GWForumTopicCell::GWForumTopicCell() {
    setFrame(Rect(0, 0, 320, 44));
    mTopicIcon = make<ImageView>(Rect(8, 7, 30, 30));
    contentView()->addSubview(mTopicIcon);
    mTitleLabel = GWSocialPages::addLabel(contentView(), Rect(46, 0, 250, 44), 15, true, Color::black());
    mTitleLabel->setAutoresizingMask(FlexibleWidth);
}

void GWForumTopicCell::onResourceChanged(Object* resource) {
    auto* topic = dynamic_cast<GWForumTopic*>(resource);
    mTitleLabel->setText(topic ? topic->title() : std::string());
    // A null resource, or one of another type, also ends up here: it gets an empty title and the
    // chat icon.
    bool chat = !topic || !topic->resourceId();
    mTopicIcon->setImage(GWImageLoader::loadImage(chat ? "GWIconChat.png" : "GWForumTopicSmall.png"));
}

// Thread -----------------------------------------------------------------------------------------

GWForumThreadCell::GWForumThreadCell() {
    setFrame(Rect(0, 0, 320, 50));
    mStickyLabel = GWSocialPages::addLabel(contentView(), Rect(8, 4, 50, 22), 12, true, Color::rgb(0.8, 0.1, 0.1));
    mStickyLabel->setText("Sticky:");
    // The title starts at the same left edge as the "Sticky:" label; onResourceChanged decides for
    // each thread whether it moves aside or takes the label's place.
    mTitleLabel = GWSocialPages::addLabel(contentView(), Rect(8, 4, 240, 22), 14, true, Color::black());
    mLastPostByLabel = GWSocialPages::addLabel(contentView(), Rect(8, 26, 240, 18), 11, false, kGrey);
    mPostsCountLabel = GWSocialPages::addLabel(contentView(), Rect(270, 14, 40, 22), 13, true, kGrey);
    mPostsCountLabel->setTextAlignment(TextAlignment::Right);
    mThreadStatusIcon = make<ImageView>(GWImageLoader::loadImage("GWForumThreadLockedIcon.png"));
    mThreadStatusIcon->setFrame(Rect(286, 15, 20, 20));
    contentView()->addSubview(mThreadStatusIcon);
    mFavoritedIcon = make<ImageView>(GWImageLoader::loadImage("GWButtonStarFilledSmall.png"));
    mFavoritedIcon->setFrame(Rect(250, 15, 20, 20));
    contentView()->addSubview(mFavoritedIcon);
    // In a wider table (landscape) the texts widen and the count and marks keep to the right edge.
    for (View* text : {static_cast<View*>(mTitleLabel.get()), static_cast<View*>(mLastPostByLabel.get())})
        text->setAutoresizingMask(FlexibleWidth);
    for (View* mark : {static_cast<View*>(mPostsCountLabel.get()), static_cast<View*>(mThreadStatusIcon.get()),
                       static_cast<View*>(mFavoritedIcon.get())})
        mark->setAutoresizingMask(FlexibleLeftMargin);
}

void GWForumThreadCell::onResourceChanged(Object* resource) {
    auto* thread = dynamic_cast<GWForumThread*>(resource);
    // Without a thread the row keeps whatever it showed before.
    if (!thread) return;
    const bool sticky = thread->isSticky();
    Rect s = mStickyLabel->frame();
    // The sticky label itself never moves, so the start can be worked out afresh at each fill,
    // whatever the row showed last. At 320 wide a sticky title starts at 58 and is 222 wide, any
    // other starts at 8 and is 272 wide; both end at 280. The clamp keeps the width from going
    // negative in a very narrow row.
    double start = sticky ? s.maxX() : s.minX();
    Rect t = mTitleLabel->frame();
    mTitleLabel->setFrame(Rect(start, t.y(), std::max(0.0, bounds().width() - start - 40), t.height()));
    mTitleLabel->setText(thread->title());
    GWUser* last = thread->lastPostAuthor();
    mLastPostByLabel->setText("Last post by " + (last ? last->name() : std::string()));
    mPostsCountLabel->setText(std::to_string(thread->postCount()));
    mPostsCountLabel->setHidden(thread->isLocked());
    // The count and the lock icon occupy the same spot at the right, so exactly one of them shows.
    // This reads the count's hidden state and has to come after the line that sets it.
    mThreadStatusIcon->setHidden(!mPostsCountLabel->isHidden());
    mFavoritedIcon->setHidden(!thread->isSubscribed());
    mStickyLabel->setHidden(!sticky);
}

// Post -------------------------------------------------------------------------------------------

GWForumPostCell::GWForumPostCell() {
    setFrame(Rect(0, 0, 320, kMinimumHeight));
    mContentWrapperView = make<View>(Rect(0, 0, 320, kMinimumHeight));
    mContentWrapperView->setAutoresizingMask(18);
    mContentWrapperView->setBackgroundColor(Color::clear());
    contentView()->addSubview(mContentWrapperView);
    mAuthorPictureView = make<GWImageView>(Rect(8, 8, 40, 40));
    // The tap looks up mAuthor when it happens, so the target is added once here and follows every
    // later fill.
    mAuthorPictureView->addTarget(this, [this](Control&) { _goToProfile(); }, TouchUpInside);
    mContentWrapperView->addSubview(mAuthorPictureView);
    mAuthorLabel = GWSocialPages::addLabel(mContentWrapperView.get(), Rect(58, 4, 100, 18), 13, true, Color::black());
    mGameLabel = GWSocialPages::addLabel(mContentWrapperView.get(), Rect(158, 4, 130, 18), 12, false, kGrey);
    mBodyLabel = GWSocialPages::addLabel(mContentWrapperView.get(), Rect(58, 24, 250, 20), 13, false, Color::black());
    // Zero lines means no limit: the body wraps over as many lines as its text needs.
    mBodyLabel->setNumberOfLines(0);
    mBodyLabel->setAutoresizingMask(FlexibleWidth);
}

void GWForumPostCell::onResourceChanged(Object* resource) {
    auto* post = dynamic_cast<GWForumPost*>(resource);
    // Reset at every fill, also to null, so that a tap cannot lead to the author of an earlier
    // post.
    mAuthor = post ? post->author() : nullptr;
    const std::string name = mAuthor ? mAuthor->name() : std::string();
    const std::string game = mAuthor ? mAuthor->lastPlayedGameName() : std::string();
    mAuthorLabel->setText(game.empty() ? name : name + " | ");
    Rect a = mAuthorLabel->frame();
    // The author label is cut to the width of its text so that the game follows directly after it.
    // With a text 70 wide it ends at 128, and in a row 320 wide the game gets 320 - 128 - 32 =
    // 160. A name that leaves no room gives the game a width of 0.
    mAuthorLabel->setFrame(Rect(a.x(), a.y(), mAuthorLabel->font().widthOf(mAuthorLabel->text()), a.height()));
    a = mAuthorLabel->frame();
    mGameLabel->setFrame(Rect(a.maxX(), mGameLabel->frame().y(), std::max(0.0, bounds().width() - a.maxX() - 32),
                              mGameLabel->frame().height()));
    mGameLabel->setText(game);
    mAuthorPictureView->useProfilePictureFromUser(mAuthor);
    const std::string body = post ? post->body() : std::string();
    Rect b = mBodyLabel->frame();
    // The height is measured at the label's present width; the text wraps differently at another
    // width.
    double height = mBodyLabel->font().sizeOf(body, b.width()).height;
    mBodyLabel->setFrame(Rect(b.x(), a.maxY() + 2, b.width(), height));
    mBodyLabel->setText(body);
    Rect f = frame();
    // The body's top is at 4 + 18 + 2 = 24, so a body 48 high makes the row 24 + 48 + 4 = 76 high,
    // while one of 30 or less leaves it at kMinimumHeight.
    setFrame(Rect(f.x(), f.y(), f.width(), std::max(kMinimumHeight, mBodyLabel->frame().maxY() + 4)));
}

void GWForumPostCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    // Puts the body under the author line again after the base class has laid out the row. The gap
    // of 2 must match the one in onResourceChanged, whose row height counts on it; the body's
    // height is kept as measured there.
    Rect b = mBodyLabel->frame();
    mBodyLabel->setFrame(Rect(b.x(), mAuthorLabel->frame().maxY() + 2, b.width(), b.height()));
}

void GWForumPostCell::_goToProfile() {
    // A post without an author, or a row not yet filled, ignores the tap.
    if (mAuthor) GWProfileController::showProfileForUser(mAuthor);
}

}  // namespace gw
