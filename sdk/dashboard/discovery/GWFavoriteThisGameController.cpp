/*
 * Shows one game's favourite state as a star and, while the game is a favourite, lets the player
 * write and submit a review. Each appearance hides the review area, asks the service for the
 * player's reviews and settles in onGameIsFavorite or onGameIsNotFavorite, which set mIsFavorite,
 * the texts, the star and the review area together. A press on the star and a press on "Submit"
 * both go through updateState, which puts up the loading screen; the success callbacks take it
 * down again. loadView must have run first, since the other methods use its views unchecked.
 */
#include "sdk/dashboard/discovery/GWFavoriteThisGameController.h"

#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/discovery/GWContextGame.h"
#include "sdk/dashboard/discovery/GWDiscoveryViews.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/kernel/GWISerializer.h"
#include "sdk/services/social/GWClientApplication.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// The star is a 64 by 64 square centred on y = 124, so it covers y from 92 to 156: below the
// description, which ends at 86, and above the portrait review area, which starts at 166.
constexpr double kStarSize = 64;
constexpr double kStarY = 124;

std::string notFavoriteText() {
    return "Love the game? Press the star below to make it a Favorite. You'll help support the developer and share your "
           "Favorites with your friends.";
}

std::string favoriteText(const std::string& game) {
    return "You've added " + game +
           " to your Favorites. From now on when your friends view your list of games, this one will be marked with a star. "
           "Press the star again to remove it from your Favorites.";
}

}  // namespace

void GWFavoriteThisGameController::loadView() {
    // A starting size only: the root is flexible both ways and takes the size its container gives
    // it. That is why setReviewAreaAvailable reads the view's width afresh instead of reusing w.
    const Rect bounds = GWDashboardHost::current().isInLandscapeMode() ? Rect(0, 0, 480, 230) : Rect(0, 0, 320, 370);
    auto root = make<View>(bounds);
    root->setBackgroundColor(Color::white(0.93));
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    const double w = bounds.width();
    mDescriptionLabel = gwDiscoveryLabel(root.get(), Rect(16, 10, w - 32, 76), 13, false);
    mDescriptionLabel->setNumberOfLines(0);
    mDescriptionLabel->setTextAlignment(TextAlignment::Center);
    mDescriptionLabel->setAutoresizingMask(FlexibleWidth);
    mFavoriteButton = make<Button>(Rect((w - kStarSize) / 2, kStarY - kStarSize / 2, kStarSize, kStarSize));
    mFavoriteButton->addTarget(this, [this](Control&) { onFavoritePressed(); }, TouchUpInside);
    root->addSubview(mFavoriteButton);
    // The review area: below the star on a phone held upright, right of it in landscape.
    const Rect area = GWDashboardHost::current().isInLandscapeMode() ? Rect(w * 0.3, 86, w * 0.65, 130) : Rect(20, 166, w - 40, 150);
    mReviewArea = make<View>(area);
    mReviewArea->setBackgroundColor(Color::clear());
    // The field takes the height the dashboard's frame leaves it, keeping the margin below.
    mReviewArea->setAutoresizingMask(FlexibleHeight);
    Ref<Label> caption = gwDiscoveryLabel(mReviewArea.get(), Rect(0, 0, area.width(), 18), 12, true);
    caption->setText("Your review (optional)");
    // The rounded border stands behind the field as a sibling: as the field's own subview it would
    // cover the text the field draws.
    const Rect field(0, 20, area.width(), area.height() - 20);
    // In portrait the area is 280 by 150, so the border is 280 by 130 from y = 20, under the
    // caption, and the text field inset by 4 and 2 is 272 by 126. Both stretch in height with the
    // area, which keeps them aligned.
    auto border = make<TextField>(field);
    border->setBorderStyle(TextField::BorderStyle::RoundedRect);
    border->setUserInteractionEnabled(false);
    border->setAutoresizingMask(FlexibleHeight);
    mReviewArea->addSubview(border);
    mReviewTextField = make<GWMultilineTextField>(field.insetBy(4, 2));
    mReviewTextField->setBackgroundColor(Color::clear());
    mReviewTextField->setAutoresizingMask(FlexibleHeight);
    mReviewTextField->setDelegate(this);
    mReviewTextField->setTag(1);
    mReviewArea->addSubview(mReviewTextField);
    root->addSubview(mReviewArea);
    setView(root);
    setTitle("Favorite");
    setStarImage(false);
}

// Empty when there is no context game or it has no resource id; callers pass the result on without
// checking it.
std::string GWFavoriteThisGameController::getClientApplicationId() const {
    Ref<GWGameProfilePageInfo> game = gwContextGame(this);
    return game ? game->resourceId().value_or("") : "";
}

std::string GWFavoriteThisGameController::getClientApplicationName() const {
    Ref<GWGameProfilePageInfo> game = gwContextGame(this);
    return game ? game->name() : "";
}

void GWFavoriteThisGameController::viewWillAppear(bool animated) {
    GWFormControllerHelper::viewWillAppear(animated);
    // The area is withdrawn without animation before the request, so no review can be submitted
    // until the server has said that the game is a favourite.
    setReviewAreaAvailable(false, false);
    showLoadingScreen();
    GWClientApplicationService::getPlayerReviewForGame(getClientApplicationId(), "", GWDelegate(this, &GWFavoriteThisGameController::onReviewLoaded),
                                                       GWDelegate(this, &GWFavoriteThisGameController::onRequestFailed));
}

// The first review marked as favourite decides. A page without one, even if it holds other
// reviews, means the game is not a favourite.
void GWFavoriteThisGameController::onReviewLoaded(GWPaginatedSeries& page) {
    Ref<GWPlayerReview> favorite;
    for (const Ref<GWPlayerReview>& review : page.objectsOf<GWPlayerReview>())
        if (review->favorite()) {
            favorite = review;
            break;
        }
    if (favorite)
        onGameIsFavorite(favorite->review());
    else
        onGameIsNotFavorite();
    hideLoadingScreen();
}

// Leaves the review area withdrawn, as viewWillAppear put it, and mIsFavorite at its last known
// value.
void GWFavoriteThisGameController::onRequestFailed(Object*) { hideLoadingScreen(); }

void GWFavoriteThisGameController::setStarImage(bool filled) {
    const char* name = GWDashboardHost::current().isLargeScreen() ? (filled ? "GWFavoriteThisGameIconRateOn.png" : "GWFavoriteThisGameIconRateOff.png")
                                                  : (filled ? "GWButtonStarFilled.png" : "GWButtonStarEmpty.png");
    Ref<Picture> image = GWImageLoader::loadImage(name);
    // The same picture serves both states, so holding the star down does not make it look toggled
    // before the server has answered.
    mFavoriteButton->setImage(image, StateNormal);
    mFavoriteButton->setImage(image, StateHighlighted);
}

// The review field keeps its text: a player who takes the star away and sets it again finds the
// same words, because onRequestSucceeded reads them back from the field.
void GWFavoriteThisGameController::onGameIsNotFavorite() {
    mIsFavorite = false;
    mDescriptionLabel->setText(notFavoriteText());
    setStarImage(false);
    setReviewAreaAvailable(false, true);
}

void GWFavoriteThisGameController::onGameIsFavorite(const std::string& review) {
    mIsFavorite = true;
    setStarImage(true);
    mReviewTextField->setText(review);
    mDescriptionLabel->setText(favoriteText(getClientApplicationName()));
    setReviewAreaAvailable(true, true);
}

void GWFavoriteThisGameController::onFavoritePressed() {
    // Asks for the opposite of the current state but does not change mIsFavorite, which flips in
    // onIsFavoriteChanged once the request has succeeded. The first argument is false, so text
    // typed but not submitted is not sent along with the star.
    updateState(false, !mIsFavorite, GWDelegate(this, &GWFavoriteThisGameController::onIsFavoriteChanged));
}

void GWFavoriteThisGameController::onIsFavoriteChanged(Object*) {
    mIsFavorite = !mIsFavorite;
    onRequestSucceeded();
}

// Redraws the page from mIsFavorite, so the flag must be flipped before this is called. The
// field's own text is passed back in, which keeps what the player has typed.
void GWFavoriteThisGameController::onRequestSucceeded() {
    if (mIsFavorite)
        onGameIsFavorite(mReviewTextField->text());
    else
        onGameIsNotFavorite();
    hideLoadingScreen();
}

void GWFavoriteThisGameController::updateState(bool updateReview, bool makeFavorite, const GWDelegate& success) {
    showLoadingScreen();
    // A post the server does not take is told as every form tells it, in the form's alert. (Told by
    // nothing, a failed change left the star as the player had set it, as if the change had been made.)
    const GWDelegate failure(this, &GWFavoriteThisGameController::requestErrored);
    if (!makeFavorite) {
        GWClientApplicationService::unfavoriteGame(getClientApplicationId(), success, failure);
        return;
    }
    // Stays unset, rather than becoming an empty string, when the caller sends no review or the
    // field is empty.
    std::optional<std::string> review;
    if (updateReview && !mReviewTextField->text().empty()) review = mReviewTextField->text();
    GWClientApplicationService::makeGameFavorite(getClientApplicationId(), review, success, failure);
}

void GWFavoriteThisGameController::onSubmitReviewPressed() {
    // The keyboard goes first, whether an alert or the request follows. Empty text ends here,
    // before updateState puts up the loading screen.
    mReviewTextField->resignFirstResponder();
    if (mReviewTextField->text().empty()) {
        GWSocialPages::showAlert("", "You must enter a comment before submitting.", "OK");
        return;
    }
    updateState(true, true, GWDelegate(this, &GWFavoriteThisGameController::onReviewSubmitted));
}

// The favourite flag needs no change here: "Submit" is on the bar only while the area is
// available, which means the game is already a favourite.
void GWFavoriteThisGameController::onReviewSubmitted(Object*) {
    hideLoadingScreen();
    GWSocialPages::showAlert("", "Your comment has been submitted.", "OK");
}

void GWFavoriteThisGameController::setReviewAreaAvailable(bool available, bool animate) {
    const double w = view()->bounds().width();
    if (GWDashboardHost::current().isInLandscapeMode()) {
        if (animate) {
            ViewAnimation::begin("slidingIn");
            ViewAnimation::setDuration(kSlideSeconds);
        }
        // With w = 480 and the area 312 wide, an available area has its left edge at 144 and its
        // centre at 300, and the star moves to x = 72, the middle of the free strip. Otherwise the
        // star is centred at 240 and the area's centre goes to 636, so its left edge is at 480,
        // just outside the view.
        mFavoriteButton->setCenter(Point{available ? w * 0.3 / 2 : w / 2, mFavoriteButton->center().y});
        mReviewArea->setCenter(Point{(available ? w * 0.3 : w) + mReviewArea->frame().width() / 2, mReviewArea->center().y});
        if (animate) ViewAnimation::commit();
    } else {
        // In portrait the area stays in place and only fades, so touches are switched off as well
        // as the alpha.
        mReviewArea->setUserInteractionEnabled(available);
        if (animate) {
            ViewAnimation::begin("fadingIn");
            ViewAnimation::setDuration(kSlideSeconds);
        }
        mReviewArea->setAlpha(available ? 1 : 0);
        if (animate) ViewAnimation::commit();
    }
    if (available) {
        setRightBarButton(GWSocialPages::barButton("Submit", "", [this] { onSubmitReviewPressed(); }));
    } else {
        // The field is about to leave the screen, so it must give up the keyboard, which would
        // otherwise stay up with nothing visible to type into.
        mReviewTextField->resignFirstResponder();
        setRightBarButton(nullptr);
    }
}

// The form's own submission -----------------------------------------------------------------------------------

std::string GWFavoriteThisGameController::getFormSubmissionUrl() { return "client_applications/" + getClientApplicationId() + "/users/review.xml"; }

void GWFavoriteThisGameController::addHiddenParameters(GWISerializer* serializer) {
    GWFormControllerHelper::addHiddenParameters(serializer);
    // The scope object lives to the end of the method, so both the review and the flag are written
    // inside it. An empty review is left out, while the flag is written either way.
    GWISerializer::Scope scope(serializer, "client_application_user");
    if (!mReviewTextField->text().empty()) {
        std::string review = mReviewTextField->text();
        serializer->io("review", review);
    }
    bool favorite = mIsFavorite;
    serializer->io("favorite", favorite);
}

// Answers a submission made through the form helper. The "Submit" button takes another way,
// through updateState, and ends in onReviewSubmitted.
void GWFavoriteThisGameController::onFormSubmitted() {
    mReviewTextField->resignFirstResponder();
    hideLoadingScreen();
    GWSocialPages::showAlert("", "Your comment has been submitted successfully.", "OK");
}

}  // namespace gw
