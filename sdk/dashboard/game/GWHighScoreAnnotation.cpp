/*
 * Builds the pins of a score map and the views that draw them. An annotation holds a score, a
 * coordinate and a rank badge, and works out its callout texts whenever they are asked for. The
 * view takes the scorer's picture from the annotation and adds the annotation's own badge as a
 * subview, so the badge belongs to the pin and is borrowed by the view. The player's location
 * serves both as the own pin's place and as the point distances are measured from.
 */
#include "sdk/dashboard/game/GWHighScoreAnnotation.h"

#include <cstdio>

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "sdk/services/GWUser.h"

namespace gw {
namespace {

constexpr double kMilesPerMetre = 0.000621371;

// With no known location this is a default MapCoordinate, so callers get a coordinate in either
// case.
MapCoordinate playerLocation() {
    std::optional<Location> here = GameweaveLocation::getUserLocation();
    return here ? MapCoordinate{here->latitude, here->longitude} : MapCoordinate{};
}

}  // namespace

// A pin is the player's own when it has no score or when the score's user id equals the local
// user's; a score without a user counts as someone else's. The own pin starts at the player's
// location even when its score carries coordinates.
GWHighScoreAnnotation::GWHighScoreAnnotation(GWHighScore* score, GWLeaderboard_Sync* leaderboardInfo)
    : mHighScore(score), mLeaderboardInfo(leaderboardInfo) {
    Ref<GWUser> me = GameweaveUserOptions::localUser();
    mOwnPin = !score || (score->user() && me && score->user()->userId() == me->userId());
    mRankBadge = mOwnPin ? GWBadgeView::redBadge() : GWBadgeView::greenBadge();
    mRankBadge->setCenter(Point{15, -15});
    if (mOwnPin) {
        mCoordinate = playerLocation();
        if (!score) {
            mRankBadge->setValueText("-");
            return;
        }
    } else {
        mCoordinate = {score->latitude(), score->longitude()};
    }
    mRank = score->rank();
    showRank(mRank);
}

// The badge may still be a subview of an annotation view, which would go on showing it after the
// pin is gone.
GWHighScoreAnnotation::~GWHighScoreAnnotation() { mRankBadge->removeFromSuperview(); }

void GWHighScoreAnnotation::showRank(int rank) {
    if (rank < 10)
        mRankBadge->setValue(rank);
    else
        mRankBadge->setValueText("-");
}

void GWHighScoreAnnotation::setScore(GWHighScore* score, bool useScoreLocation) {
    mHighScore = Ref<GWHighScore>(score);
    if (score && score->rank() >= 1 && score->rank() <= 9)
        mRankBadge->setValue(score->rank());
    else
        mRankBadge->setValueText("-");
    mCoordinate = playerLocation();
    // Zero stands for a missing coordinate, and each axis is tested by itself, so the player's
    // location set above remains as the fallback.
    if (useScoreLocation && score) {
        if (score->latitude() != 0) mCoordinate.latitude = score->latitude();
        if (score->longitude() != 0) mCoordinate.longitude = score->longitude();
    }
}

// A missing score counts as 0, and without a leaderboard the lower score comes first. With 500
// against 300 the result is -1 when the board sorts descending and 1 otherwise.
int GWHighScoreAnnotation::compareScores(const GWHighScoreAnnotation& other) const {
    const int64_t a = mHighScore ? mHighScore->score() : 0, b = other.mHighScore ? other.mHighScore->score() : 0;
    if (a == b) return 0;
    const bool descending = mLeaderboardInfo && mLeaderboardInfo->descendingSortOrder();
    const bool aFirst = descending ? a > b : a < b;
    return aFirst ? -1 : 1;
}

void GWHighScoreAnnotation::updateRankBadge() { mRankBadge->setValue(mRank); }

std::string GWHighScoreAnnotation::title() const {
    if (!mHighScore) return GameweaveUserOptions::lastLoggedInUserName();
    // Measured to the score's own position, not to the pin's coordinate. For 5000 metres the
    // suffix is " [3.1 miles]" with unit 2 and " [5.0 kms]" with any other.
    const double metres = mapDistanceInMetres(playerLocation(), {mHighScore->latitude(), mHighScore->longitude()});
    char distance[64];
    if (GameweaveUserOptions::userDistanceUnit() == 2)
        std::snprintf(distance, sizeof distance, " [%.1f %s]", metres * kMilesPerMetre, "miles");
    else
        std::snprintf(distance, sizeof distance, " [%.1f %s]", metres / 1000, "kms");
    GWUser* user = mHighScore->user();
    return (user ? user->name() : std::string()) + distance;
}

std::string GWHighScoreAnnotation::subtitle() const {
    if (!mHighScore || mHighScore->rank() <= 0) return "No Score";
    return "Rank in area " + std::to_string(mHighScore->rank()) + ". " + mHighScore->displayText();
}

// Annotation view ---------------------------------------------------------------------------------------

GWHighScoreAnnotationView::GWHighScoreAnnotationView(GWHighScoreAnnotation* annotation, const std::string& reuseIdentifier)
    : MapAnnotationView(annotation, reuseIdentifier) {
    setEnabled(true);
    setCanShowCallout(true);
    setMultipleTouchEnabled(false);
    setImage(GWImageLoader::loadImage("GWBlankIcon.png"));
    if (!image()) setFrame(Rect(0, 0, 1, 1));
    setHighScoreAnnotation(annotation);
    setRightCalloutAccessoryView(Button::withType(ButtonType::DetailDisclosure));
}

void GWHighScoreAnnotationView::setHighScoreAnnotation(GWHighScoreAnnotation* annotation) {
    setAnnotation(annotation);
    GWUser* user = annotation && annotation->highScore() ? annotation->highScore()->user() : nullptr;
    mProfilePictureView = make<GWImageView>(Rect(0, 0, 30, 30));
    GWGamePageLinks::useProfilePictureFromUser(mProfilePictureView.get(), user);
    setLeftCalloutAccessoryView(mProfilePictureView);
    if (mMapImageView) mMapImageView->removeFromSuperview();
    // Centred on the centre offset: at offset (0, 0) the frame runs from -15 to 15 on both axes.
    mMapImageView = make<GWImageView>(Rect(centerOffset().x - 15, centerOffset().y - 15, 30, 30));
    mMapImageView->setContentMode(ContentMode::ScaleToFill);
    GWGamePageLinks::useProfilePictureFromUser(mMapImageView.get(), user);
    // Touches on the picture and the badge select the pin.
    mMapImageView->setUserInteractionEnabled(false);
    addSubview(mMapImageView);
    if (annotation) {
        annotation->rankBadge()->setUserInteractionEnabled(false);
        // Added after the picture so that the badge is drawn over it.
        addSubview(Ref<View>(annotation->rankBadge()));
    }
}

}  // namespace gw

namespace gw {

bool GWHighScoreAnnotationView::pointInside(Point point, const ViewTouchEvent* event) const {
    // The picture is centred on the pin's point, outside the blank icon's bounds. It is the pin the
    // player sees: without it a tap on the picture fell through to the map, and a pin could be
    // selected (and its callout opened) only by a tap on an invisible icon.
    return MapAnnotationView::pointInside(point, event) || (mMapImageView && mMapImageView->frame().contains(point));
}

}  // namespace gw
