#pragma once
// The pins of the score map: one a scorer, with the scorer's picture and a rank badge (green), and the
// player's own (red), which stands at the player's location until the player's score moves it. Main
// thread only.

#include <optional>
#include <string>

#include "platform/maps/MapView.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWHighScoreAnnotation : public Object, public MapAnnotation {
public:
    // `score` null: the player's own pin with no score yet.
    GWHighScoreAnnotation(GWHighScore* score, GWLeaderboard_Sync* leaderboardInfo);
    ~GWHighScoreAnnotation() override;

    GWHighScore* highScore() const { return mHighScore.get(); }
    void setHighScore(GWHighScore* score) { mHighScore = Ref<GWHighScore>(score); }
    int rank() const { return mRank; }
    void setRank(int rank) { mRank = rank; }
    GWBadgeView* rankBadge() const { return mRankBadge.get(); }
    bool isOwnPin() const { return mOwnPin; }

    // The player's score: the badge shows its rank (1 to 9, else "-"); the pin stands at the player's
    // location, or, with `useScoreLocation`, at the score's own latitude and longitude where non-zero.
    void setScore(GWHighScore* score, bool useScoreLocation);
    void setCoordinate(const MapCoordinate& c) { mCoordinate = c; }
    // Orders by score, the better first (higher when the leaderboard sorts descending).
    int compareScores(const GWHighScoreAnnotation& other) const;
    void updateRankBadge();

    MapCoordinate coordinate() const override { return mCoordinate; }
    // "<name> [<distance> <unit>]" (the player's name alone for the own pin without a score).
    std::string title() const override;
    // "Rank in area <rank>. <score>", or "No Score".
    std::string subtitle() const override;
    std::string className() const override { return "GWHighScoreAnnotation"; }

private:
    void showRank(int rank);

    Ref<GWHighScore> mHighScore;
    int mRank = 0;
    Ref<GWBadgeView> mRankBadge;
    Ref<GWLeaderboard_Sync> mLeaderboardInfo;
    MapCoordinate mCoordinate;
    bool mOwnPin = false;
};

// The view of a pin: the scorer's picture with the badge on top; the callout shows the picture at its
// left and a disclosure button at its right.
class GWHighScoreAnnotationView : public MapAnnotationView {
public:
    static constexpr const char* kReuseIdentifier = "HighScoreAnnotationView";

    GWHighScoreAnnotationView(GWHighScoreAnnotation* annotation, const std::string& reuseIdentifier);
    void setHighScoreAnnotation(GWHighScoreAnnotation* annotation);
    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    GWImageView* mapImageView() const { return mMapImageView.get(); }
    bool pointInside(Point point, const ViewTouchEvent* event) const override;
    std::string className() const override { return "GWHighScoreAnnotationView"; }

private:
    Ref<GWImageView> mProfilePictureView, mMapImageView;
};

}  // namespace gw
