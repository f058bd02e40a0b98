#include "sdk/services/GWGameCenterAchievement.h"

#include "platform/foundation/Log.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWGameCenterHost.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"

namespace gw {

Ref<GWRequestHandle> GWGameCenterAchievement::submitOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    mSuccessDelegate = onSuccess;
    mFailureDelegate = onFailure;
    mGameweaveStatus = GWMirrorStatusNotStarted;
    mGameCenterStatus = GWMirrorStatusNotStarted;
    Ref<GWRequestHandle> handle;
    GWGameCenterHost& gameCenter = GWGameCenterHost::current();
    const size_t count = std::min(mAchievementIds.size(), mPercentsComplete.size());
    // An answer that arrives inside the calls below (a post refused at once) is counted when both
    // sides have started, so that the report completes like any other: after Game Center answered too.
    mStarting = true;
    if (isSendableUserId(GWServicesHost::current().lastLoggedInUserId()) && !mAchievementIds.empty()) {
        // Pending before the post: a post refused at once answers the failure inside the call.
        mGameweaveStatus = GWMirrorStatusPending;
        handle = GWAchievementService::updateAchievements(mAchievementIds, mPercentsComplete,
                                                          GWDelegate(this, &GWGameCenterAchievement::onGameweaveSuccess),
                                                          GWDelegate(this, &GWGameCenterAchievement::onGameweaveFailure));
    }
    if (gameCenter.isLoggedIntoGameCenter()) {
        for (size_t i = 0; i < count; ++i) {
            std::optional<std::string> identifier = gameCenter.achievementIdentifier(mAchievementIds[i]);
            if (identifier)
                gameCenter.submitAchievement(*identifier, static_cast<float>(mPercentsComplete[i]), expectGameCenterAnswer());
        }
    }
    mStarting = false;
    testCompletion();
    return handle;
}

void GWGameCenterAchievement::onGameweaveSuccess(Object* page) {
    mGameweavePage = Ref<Object>(page);
    if (mGameweaveStatus != GWMirrorStatusPending) {
        logLine("Achievement state is invalid");
    } else {
        mGameweaveStatus = GWMirrorStatusDone;
    }
    testCompletion();
}

void GWGameCenterAchievement::onGameweaveFailure(Object* page) {
    mGameweavePage = Ref<Object>(page);
    if (mGameweaveStatus != GWMirrorStatusPending) {
        logLine("Achievement state is invalid");
    } else {
        mGameweaveStatus = GWMirrorStatusFailed;
    }
    testCompletion();
}

void GWGameCenterAchievement::testCompletion() {
    if (mStarting) return;  // submitOnSuccess tests once both sides have started
    // Neither side started: nothing to report.
    if (mGameweaveStatus == GWMirrorStatusNotStarted && mGameCenterStatus == GWMirrorStatusNotStarted) return;
    if (!readyToComplete()) return;
    // What the server accepted is shown (banner, social post) even when Game Center failed.
    if (mGameweaveStatus == GWMirrorStatusDone) GWAchievementService::finishAchievementsPage(mGameweavePage.get(), mSync, mBatch);
    if (eitherFailed()) {
        mFailureDelegate.invoke(mGameweavePage);
        return;
    }
    if (mGameweaveStatus == GWMirrorStatusDone) {
        GWAchievementService::syncOfflineAchievements(mGameweavePage.get());
        mSuccessDelegate.invoke(mGameweavePage);
        return;
    }
    // Only Game Center took the report: what it took counts as confirmed.
    GWGameCenterHost& gameCenter = GWGameCenterHost::current();
    const std::string userId = GWServicesHost::current().lastLoggedInUserId();
    const long long now = GWHighScoreServicePrivate::environment().nowUnix();
    for (size_t i = 0; i < mAchievementIds.size() && i < mPercentsComplete.size(); ++i) {
        if (gameCenter.achievementIdentifier(mAchievementIds[i]))
            GWAchievementService::synchUnlockedAchievement(mAchievementIds[i], userId, "", now, mPercentsComplete[i]);
    }
    mSuccessDelegate.invoke(mGameweavePage);
}

void GWSubmitAchievementToGameCenterOnly::submitToGameCenterOnlyWithIds(const std::vector<std::string>& ids,
                                                                        const std::vector<double>& percents,
                                                                        const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure) {
    if (ids.size() != percents.size()) return;
    begin(onSuccess, onFailure);
    GWGameCenterHost& gameCenter = GWGameCenterHost::current();
    for (size_t i = 0; i < ids.size(); ++i) {
        std::optional<std::string> identifier = gameCenter.achievementIdentifier(ids[i]);
        if (identifier) {
            gameCenter.submitAchievement(*identifier, percents[i], expectAnswer());
        } else {
            unmapped();
        }
    }
}

}  // namespace gw
