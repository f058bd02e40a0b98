#pragma once
// The scores of one leaderboard posted near a place, as pins on a map ("Mapping"): a pin a scorer, the
// player's own in red, a callout with name, distance, rank in the area and score, and a disclosure
// button to the scorer's profile. "Find Me" goes back to the player's location, "Close" closes the
// map, and the refresh button, shown once the view has moved or zoomed far enough from what was
// loaded, loads the scores of the area in view. The score list presents it modally in a navigation of
// its own. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/LocationManager.h"
#include "platform/maps/MapView.h"
#include "sdk/dashboard/game/GWHighScoreAnnotation.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWPaginatedSeries;

class GWHighScoreMapViewController : public GWViewController, public MapViewDelegate {
public:
    static constexpr double kMilesPerMetre = 0.000621371;

    ~GWHighScoreMapViewController() override;

    // The leaderboard's id: its stored record and the player's own pin.
    void setLeaderboard(const std::string& leaderboardId);
    // The first load: around the player, 100 miles.
    void getScores();
    void findMe();
    void closeMe();
    void _clickedRefresh();
    void doIndexAction(const std::optional<Location>& location, int radius, const std::string& userMapMode);
    void loadAnnotationsFromHighScores(GWPaginatedSeries& reply);
    // The pin of `score`'s scorer (the player's own for the player), or null.
    GWHighScoreAnnotation* getAnnotationForHighScore(GWHighScore* score) const;
    // Does nothing: the pins' badges show the ranks the server gave.
    void rankVisibleAnnotations() {}

    MapView* mapView() const { return mMapView.get(); }
    GWDefaultButton* refreshButton() const { return mRefreshButton.get(); }
    GWDefaultButton* findMeButton() const { return mFindMeButton.get(); }
    GWDefaultButton* closeButton() const { return mCloseButton.get(); }
    const std::string& leaderboardId() const { return mLeaderboardId; }
    const std::optional<Location>& locationOfUser() const { return mLocationOfUser; }
    const std::optional<Location>& locationOfCenter() const { return mLocationOfCenter; }
    GWHighScoreAnnotation* annotationForUser() const { return mAnnotationForUser.get(); }
    const std::vector<Ref<GWHighScoreAnnotation>>& annotations() const { return mAnnotations; }
    double smallestBoarderDistance() const { return mSmallestBoarderDistance; }
    int dontShowit() const { return mDontShowit; }
    bool receivedScores() const { return mReceivedScores; }

    void loadView() override;
    void viewDidLoad() override;
    bool canReceiveCallbacksNow() const override { return true; }
    Ref<MapAnnotationView> viewForAnnotation(MapView& map, MapAnnotation* annotation) override;
    void regionDidChangeAnimated(MapView& map, bool animated) override;
    void didFinishLoadingMap(MapView& map) override;
    void calloutAccessoryControlTapped(MapView& map, MapAnnotationView& view, Control& control) override;
    std::string className() const override { return "GWHighScoreMapViewController"; }

    // Steps, public for the refresh rules' tests.
    void setBoundaryCoordinates();
    bool isNewCoordinateInsideView() const;
    void determineIfResetShouldShow();

private:
    void hideRefresh();
    std::vector<MapAnnotation*> mapAnnotations() const;

    Ref<MapView> mMapView;
    Ref<GWDefaultButton> mRefreshButton, mFindMeButton, mCloseButton;
    std::string mLeaderboardId;
    Ref<GWLeaderboard_Sync> mLeaderboardInfo;
    std::optional<Location> mLocationOfUser, mLocationOfCenter;
    Ref<GWHighScoreAnnotation> mAnnotationForUser;
    std::vector<Ref<GWHighScoreAnnotation>> mAnnotations;
    bool mReceivedScores = false, mZoomToLocation = false;
    MapCoordinate mBoundaryCoordNE, mBoundaryCoordSW;
    double mSmallestBoarderDistance = 0;  // miles
    int mDontShowit = 0;
};

}  // namespace gw
