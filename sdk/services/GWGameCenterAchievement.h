#pragma once
// One achievement report sent to the server and, while the player is signed in to Game Center, to
// Game Center too (ids without a Game Center identifier are not reported there). Once both sides
// have finished the caller hears exactly one result: failure (with the server's page, or nothing)
// when either side failed, the rows then staying pending; else success with the server's page. When
// only Game Center was used, the ids it took are written as confirmed and success gets nothing.
// The server side runs only for a player id above 0; when neither side starts, nothing is heard.
//
// GWSubmitAchievementToGameCenterOnly reports to Game Center alone (a player who has not approved
// the SDK) and stores nothing: success once every report succeeded, one failure at most (an id
// without a Game Center identifier counts as one).
//
// The delegates and Game Center handlers handed out keep the objects alive until they have run. Main
// thread only.

#include <string>
#include <vector>

#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/services/GWMirroredReport.h"

namespace gw {

class GWGameCenterAchievement : public GWMirroredReport {
public:
    // Index i of one list belongs to index i of the other.
    void setAchievementIds(std::vector<std::string> ids) { mAchievementIds = std::move(ids); }
    const std::vector<std::string>& achievementIds() const { return mAchievementIds; }
    void setPercentsComplete(std::vector<double> percents) { mPercentsComplete = std::move(percents); }
    const std::vector<double>& percentsComplete() const { return mPercentsComplete; }
    // Part of a batch, and sent by the login's sync (no banner for a synced page).
    void setBatch(bool batch) { mBatch = batch; }
    bool batch() const { return mBatch; }
    void setSync(bool sync) { mSync = sync; }
    bool sync() const { return mSync; }
    // The server's reply page, or null.
    const Ref<Object>& gameweavePage() const { return mGameweavePage; }
    void setGameweavePage(Ref<Object> page) { mGameweavePage = std::move(page); }
    // The caller's delegates (copies); submitOnSuccess sets them.
    GWDelegate successDelegate() const { return mSuccessDelegate; }
    void setSuccessDelegate(const GWDelegate& delegate) { mSuccessDelegate = delegate; }
    GWDelegate failureDelegate() const { return mFailureDelegate; }
    void setFailureDelegate(const GWDelegate& delegate) { mFailureDelegate = delegate; }

    // Starts both sides; answers the server side's handle, or null when it did not start.
    Ref<GWRequestHandle> submitOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The server side's answers (the reply page, or nothing).
    void onGameweaveSuccess(Object* page);
    void onGameweaveFailure(Object* page);
    // Calls the caller once neither side is pending.
    void testCompletion() override;

    std::string className() const override { return "GWGameCenterAchievement"; }

private:
    std::vector<std::string> mAchievementIds;
    std::vector<double> mPercentsComplete;
    Ref<Object> mGameweavePage;  // the server's reply page, or null
    bool mBatch = false;
    bool mSync = false;
    GWDelegate mSuccessDelegate;
    GWDelegate mFailureDelegate;
    bool mStarting = false;  // inside submitOnSuccess
};

class GWSubmitAchievementToGameCenterOnly : public GWGameCenterOnlyReport {
public:
    // Reports each id with its percent; lists of different lengths report nothing and call nothing.
    void submitToGameCenterOnlyWithIds(const std::vector<std::string>& ids, const std::vector<double>& percents,
                                       const GWDelegate& onSuccess, const GWDelegate& onFailure);

    std::string className() const override { return "GWSubmitAchievementToGameCenterOnly"; }
};

}  // namespace gw
