/*
 * Loads one leaderboard's scores around a place, turns them into map pins, and then watches the
 * map to decide when to offer a new load. Loads go through doIndexAction, which sends the request,
 * and loadAnnotationsFromHighScores, which swaps the pins, zooms if asked and records the view
 * with setBoundaryCoordinates. Later map callbacks compare the current view with that record in
 * determineIfResetShouldShow, and _clickedRefresh turns the current view into the next request.
 * mReceivedScores holds those callbacks back until a reply has been handled. setLeaderboard has to
 * come before the first load, since it supplies the request's id and the player's own pin.
 */
#include "sdk/dashboard/game/GWHighScoreMapViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/NavigationController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboardService.h"

namespace gw {
namespace {

MapCoordinate toCoordinate(const Location& l) { return {l.latitude, l.longitude}; }

Location toLocation(const MapCoordinate& c) {
    Location l;
    l.latitude = c.latitude;
    l.longitude = c.longitude;
    return l;
}

// The scores of a reply, whether it came in sections or as one list.
std::vector<Ref<GWHighScore>> scoresOf(const GWPaginatedSeries* series) {
    // Sections are searched recursively and in place, so the result keeps the reply's order;
    // loadAnnotationsFromHighScores may take the first score as its centre. A null series, or a
    // section without a page, adds nothing, and objects of other types are skipped.
    std::vector<Ref<GWHighScore>> found;
    if (!series) return found;
    for (const Ref<Object>& o : series->objects()) {
        if (auto* s = dynamic_cast<GWHighScore*>(o.get())) found.emplace_back(s);
        if (auto* section = dynamic_cast<GWTableSectionDescription*>(o.get()))
            for (const Ref<GWHighScore>& s : scoresOf(section->page().get())) found.push_back(s);
    }
    return found;
}

// A green bar button; the navigation bar gives it its height. Its title is in the system's bold face:
// the view layer draws only the DejaVu faces, so DejaVu Sans Bold stands in for Helvetica Bold.
Ref<GWDefaultButton> mapBarButton(const std::string& title, std::function<void()> action, const void* owner) {
    Ref<GWDefaultButton> button = GWDefaultButton::greenButton(Rect(0, 0, 100, 10));
    button->setTitle(title);
    if (button->titleLabel()) button->titleLabel()->setFont(Font::boldSystem(13));
    button->addTarget(owner, [action](Control&) { action(); }, TouchUpInside);
    return button;
}

}  // namespace

GWHighScoreMapViewController::~GWHighScoreMapViewController() {
    // The map is handed the pins and this controller as plain pointers. mAnnotations is declared
    // after mMapView and so is destroyed first, which is why the pins leave the map here, while
    // they still exist. mMapView is null if the view was never loaded.
    if (mMapView) {
        mMapView->removeAnnotations(mapAnnotations());
        mMapView->setDelegate(nullptr);
    }
}

std::vector<MapAnnotation*> GWHighScoreMapViewController::mapAnnotations() const {
    std::vector<MapAnnotation*> list;
    for (const Ref<GWHighScoreAnnotation>& a : mAnnotations) list.push_back(a.get());
    return list;
}

void GWHighScoreMapViewController::setLeaderboard(const std::string& leaderboardId) {
    mLeaderboardInfo = GWLeaderboardService::getLeaderboardDetails(leaderboardId);
    mLeaderboardId = leaderboardId;
    // The pin starts without a score and gets one when a reply contains a score of the player's.
    // mLeaderboardInfo has to be set before this, because the pin is built with it.
    mAnnotationForUser = make<GWHighScoreAnnotation>(nullptr, mLeaderboardInfo.get());
}

void GWHighScoreMapViewController::loadView() {
    auto v = make<View>(Rect(0, 0, 320, 416));
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mMapView = make<MapView>(v->bounds());
    mMapView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->addSubview(mMapView);
    // Centred in the 320 point width (90 + 140 + 90), with its bottom at 402, 14 points above the
    // view's edge. The flexible margins keep it centred and at that distance from the bottom when
    // the view resizes.
    mRefreshButton = GWDefaultButton::greenButton(Rect(90, 366, 140, 36));
    mRefreshButton->setTitle("Refresh");
    mRefreshButton->setAutoresizingMask(FlexibleTopMargin | FlexibleLeftMargin | FlexibleRightMargin);
    mRefreshButton->addTarget(this, [this](Control&) { _clickedRefresh(); }, TouchUpInside);
    v->addSubview(mRefreshButton);
    setView(v);
}

void GWHighScoreMapViewController::viewDidLoad() {
    GWViewController::viewDidLoad();
    mFindMeButton = mapBarButton("Find Me", [this] { findMe(); }, this);
    setRightBarButton(mFindMeButton);
    setTitle("Near Me");
    mCloseButton = mapBarButton("Close", [this] { closeMe(); }, this);
    setLeftBarButton(mCloseButton);
    mMapView->setMapType(MapView::MapType::Standard);
    mMapView->setDelegate(this);
    mRefreshButton->setEnabled(false);
    mRefreshButton->setHidden(true);
    // The button moves from the root view into the map. The map fills the root view, so the same
    // frame still means the same place, and mRefreshButton keeps the button alive between the two
    // calls.
    mRefreshButton->removeFromSuperview();
    mMapView->addSubview(mRefreshButton);
    mLocationOfUser = GameweaveLocation::getUserLocation();
    mReceivedScores = false;
    mZoomToLocation = true;
}

// No location is sent, so the first score of the reply supplies the centre. The zoom flag is not
// set here either: the first load zooms because viewDidLoad has set it.
void GWHighScoreMapViewController::getScores() { doIndexAction(std::nullopt, 100, "location"); }

void GWHighScoreMapViewController::findMe() {
    // A finished zoom clears this flag, so it has to be set again or the pins would load without
    // the map moving back.
    mZoomToLocation = true;
    doIndexAction(mLocationOfUser, 100, "location");
}

void GWHighScoreMapViewController::closeMe() {
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    // A map that another page presented (the root controller presenting nothing) is closed by the
    // page that presented it: dismissing through the root alone left "Close" doing nothing, and the
    // player shut in the map.
    if (root && root->modalViewController()) {
        root->dismissModalViewController(true);
    } else if (parentViewController()) {
        parentViewController()->dismissModalViewController(true);
    } else if (navigationController() && navigationController()->parentViewController()) {
        navigationController()->parentViewController()->dismissModalViewController(true);
    }
}

void GWHighScoreMapViewController::hideRefresh() {
    // doIndexAction can be called before loadView has made the button.
    if (!mRefreshButton) return;
    mRefreshButton->setEnabled(false);
    mRefreshButton->setHidden(true);
}

void GWHighScoreMapViewController::doIndexAction(const std::optional<Location>& location, int radius, const std::string& userMapMode) {
    // On a refresh `location` refers to mLocationOfCenter itself, so this assignment changes
    // nothing. On a load without a location it clears the old centre, which lets the reply choose
    // a new one.
    mLocationOfCenter = location;
    hideRefresh();
    showLoadingScreen();
    GWHighScoreService::getHighScoresFromLocation(location, radius, 1, mLeaderboardId, userMapMode,
                                                  GWDelegate(this, &GWHighScoreMapViewController::loadAnnotationsFromHighScores), GWDelegate());
    mReceivedScores = false;
}

void GWHighScoreMapViewController::loadAnnotationsFromHighScores(GWPaginatedSeries& reply) {
    if (!mMapView) return;
    // The old pins are taken off the map before the list is cleared, because mapAnnotations() is
    // built from that list; the other way round the map would be given nothing to remove.
    mMapView->removeAnnotations(mapAnnotations());
    mAnnotations.clear();
    double latDiff = 0, lonDiff = 0;
    bool first = true;
    for (const Ref<GWHighScore>& score : scoresOf(&reply)) {
        if (!mLocationOfCenter && first) {
            Location c;
            c.latitude = score->latitude();
            c.longitude = score->longitude();
            mLocationOfCenter = c;
        }
        first = false;
        GWUser* user = score->user();
        // The player's score goes into the one pin kept across loads, whose position
        // _clickedRefresh reads. If the reply has no score of the player's, that pin is kept but
        // not added to the map.
        if (user && user->userId() == GameweaveUserOptions::lastLoggedInUserId() && mAnnotationForUser) {
            mAnnotationForUser->setScore(score.get(), true);
            mAnnotations.push_back(mAnnotationForUser);
        } else {
            mAnnotations.push_back(make<GWHighScoreAnnotation>(score.get(), mLeaderboardInfo.get()));
        }
        if (mZoomToLocation && mLocationOfCenter) {
            latDiff = std::max(latDiff, std::fabs(std::fabs(mLocationOfCenter->latitude) - std::fabs(score->latitude())));
            lonDiff = std::max(lonDiff, std::fabs(std::fabs(mLocationOfCenter->longitude) - std::fabs(score->longitude())));
        }
    }
    mMapView->addAnnotations(mapAnnotations());
    if (mZoomToLocation) {
        MapCoordinateRegion region;
        region.center = mAnnotationForUser ? mAnnotationForUser->coordinate() : mMapView->centerCoordinate();
        // The differences are half spans, so they are doubled, with a little added to keep the
        // farthest pin off the very edge: a largest difference of 0.3 degrees gives 0.601. Without
        // any difference, as with a single score at the centre, 0.5 avoids an empty span.
        region.span.latitudeDelta = latDiff == 0 ? 0.5 : latDiff * 2 + 0.001;
        region.span.longitudeDelta = lonDiff == 0 ? 0.5 : lonDiff * 2 + 0.001;
        // The automatic zoom's own region changes do not offer a refresh.
        mDontShowit = 3;
        // The zoom happens once per request for it; a later refresh leaves the map where the
        // player moved it.
        mZoomToLocation = false;
        mMapView->setRegion(region, true);
    }
    setBoundaryCoordinates();
    hideLoadingScreen();
    hideRefresh();
    mReceivedScores = true;
}

void GWHighScoreMapViewController::setBoundaryCoordinates() {
    const MapCoordinateRegion r = mMapView->region();
    mBoundaryCoordNE = {r.center.latitude + r.span.latitudeDelta * 0.5, r.center.longitude + r.span.longitudeDelta * 0.5};
    mBoundaryCoordSW = {r.center.latitude - r.span.latitudeDelta * 0.5, r.center.longitude - r.span.longitudeDelta * 0.5};
    // From here on the centre is that of the view, not the place that was asked for. Later moves
    // are measured from it, and a refresh sends it as its location.
    mLocationOfCenter = toLocation(r.center);
    // The nearer edge is the limit: 10000 m to the top and 8000 m to the right give 8000 *
    // 0.000621371, about 4.97 miles.
    const double toTop = mapDistanceInMetres(r.center, {mBoundaryCoordNE.latitude, r.center.longitude});
    const double toRight = mapDistanceInMetres(r.center, {r.center.latitude, mBoundaryCoordNE.longitude});
    mSmallestBoarderDistance = std::min(toTop, toRight) * kMilesPerMetre;
}

bool GWHighScoreMapViewController::isNewCoordinateInsideView() const {
    const MapCoordinate c = mMapView->centerCoordinate();
    // Only the centre of the current view is tested against the recorded box, and the comparisons
    // are strict: with a box from 10 to 12 degrees, a centre at exactly 12 is outside.
    const bool latInside = c.latitude > mBoundaryCoordSW.latitude && c.latitude < mBoundaryCoordNE.latitude;
    bool lonInside;
    if (mBoundaryCoordSW.longitude > mBoundaryCoordNE.longitude)  // the box crosses the 180th meridian
        lonInside = c.longitude > mBoundaryCoordSW.longitude || c.longitude < mBoundaryCoordNE.longitude;
    else
        lonInside = c.longitude > mBoundaryCoordSW.longitude && c.longitude < mBoundaryCoordNE.longitude;
    return latInside && lonInside;
}

void GWHighScoreMapViewController::determineIfResetShouldShow() {
    const MapCoordinateRegion r = mMapView->region();
    const MapCoordinate ne{r.center.latitude + r.span.latitudeDelta * 0.5, r.center.longitude + r.span.longitudeDelta * 0.5};
    const double halfDiagonal = mapDistanceInMetres(r.center, ne) * kMilesPerMetre;
    bool wanted = !isNewCoordinateInsideView();
    // A centre outside the recorded box is enough by itself. Inside it, views with a half diagonal
    // under 1000 miles are also checked for a smaller move or a change of zoom. With a recorded
    // edge distance of 5 miles, a move of more than 4.5 counts; with a recorded half diagonal of 6
    // miles, so does zooming out past 9 or in below 4.
    if (!wanted && halfDiagonal < 1000 && mLocationOfCenter) {
        const MapCoordinate saved = toCoordinate(*mLocationOfCenter);
        const double moved = mapDistanceInMetres(saved, r.center) * kMilesPerMetre;
        const double savedHalfDiagonal = mapDistanceInMetres(saved, mBoundaryCoordNE) * kMilesPerMetre;
        wanted = moved > 0.9 * mSmallestBoarderDistance || savedHalfDiagonal > 1.5 * halfDiagonal || halfDiagonal > 1.5 * savedHalfDiagonal;
    }
    if (wanted && mDontShowit <= 0) {
        mRefreshButton->setEnabled(true);
        mRefreshButton->setHidden(false);
        return;
    }
    // Counts down on calls that do not show the button, whether or not a refresh was wanted. After
    // a zoom sets 3, three calls bring it to 0 and the fourth is the first that can show the
    // button.
    --mDontShowit;
    hideRefresh();
}

void GWHighScoreMapViewController::_clickedRefresh() {
    // Has to run first: the centre and the edge distance used for the request below are then those
    // of the view now on screen, not of the last load.
    setBoundaryCoordinates();
    const Rect bounds = mMapView->bounds();
    auto inside = [&](Point p) { return p.x > 0 && p.y > 0 && p.x <= bounds.width() && p.y <= bounds.height(); };
    std::string mode = "no";
    if (mAnnotationForUser) {
        const MapCoordinate pin = mAnnotationForUser->coordinate();
        // The mode depends on where the player's pin is. A pin within 1e-6 degrees of the player's
        // location, and on screen, gives "location"; a pin elsewhere on screen gives "score";
        // otherwise it stays "no". A latitude that differs by 0.0000005 still matches, and without
        // a known location "location" cannot be chosen.
        const bool atUser = mLocationOfUser && std::fabs(pin.latitude - mLocationOfUser->latitude) <= 1e-6 &&
                            std::fabs(pin.longitude - mLocationOfUser->longitude) <= 1e-6;
        if (atUser && inside(mMapView->convertCoordinateToPoint(toCoordinate(*mLocationOfUser))))
            mode = "location";
        else if (inside(mMapView->convertCoordinateToPoint(pin)))
            mode = "score";
    }
    // The radius reaches a quarter beyond the nearer edge, in whole miles: 4.97 gives 6.21, sent
    // as 6. Close in, 0.3 gives 0.375, which would round to 0, so at least 1 is sent.
    const int radius = std::max(1, int(std::lround(mSmallestBoarderDistance * 1.25)));
    doIndexAction(mLocationOfCenter, radius, mode);
}

GWHighScoreAnnotation* GWHighScoreMapViewController::getAnnotationForHighScore(GWHighScore* score) const {
    if (!score) return nullptr;
    // For the player this returns the kept pin without comparing score ids, even if the last reply
    // did not put it on the map. Other scorers' pins are matched by the id of the score.
    if (score->user() && score->user()->userId() == GameweaveUserOptions::lastLoggedInUserId())
        return mAnnotationForUser.get();
    for (const Ref<GWHighScoreAnnotation>& a : mAnnotations)
        if (a->highScore() && a->highScore()->resourceId() == score->resourceId()) return a.get();
    return nullptr;
}

Ref<MapAnnotationView> GWHighScoreMapViewController::viewForAnnotation(MapView& map, MapAnnotation* annotation) {
    auto* pin = dynamic_cast<GWHighScoreAnnotation*>(annotation);
    if (!pin) return nullptr;
    Ref<MapAnnotationView> reused = map.dequeueReusableAnnotationViewWithIdentifier(GWHighScoreAnnotationView::kReuseIdentifier);
    if (auto* view = dynamic_cast<GWHighScoreAnnotationView*>(reused.get())) {
        // A reused view still belongs to an earlier pin, so it has to be given the new one before
        // it is returned.
        view->setHighScoreAnnotation(pin);
        return reused;
    }
    return make<GWHighScoreAnnotationView>(pin, GWHighScoreAnnotationView::kReuseIdentifier);
}

void GWHighScoreMapViewController::regionDidChangeAnimated(MapView&, bool) {
    // Between a request and its reply mLocationOfCenter may already hold the new centre while the
    // box is still the old one, so the two are not compared until the reply has been handled.
    if (mReceivedScores) determineIfResetShouldShow();
}

void GWHighScoreMapViewController::didFinishLoadingMap(MapView&) {
    if (mReceivedScores) determineIfResetShouldShow();
}

void GWHighScoreMapViewController::calloutAccessoryControlTapped(MapView&, MapAnnotationView& view, Control& control) {
    auto* pin = dynamic_cast<GWHighScoreAnnotation*>(view.annotation());
    // The player's own pin can exist without a score, so the score is checked before its user is
    // read.
    if (!dynamic_cast<Button*>(&control) || !pin || !pin->highScore()) return;
    GWGamePageLinks::showProfileForUser(pin->highScore()->user());
}

}  // namespace gw
