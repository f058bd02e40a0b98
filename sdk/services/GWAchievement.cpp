/*
 * Fills achievements from two sources, server fields through a data map of setters and local
 * database rows through typed reads, and reports the player's progress. GWAchievementService does
 * the sending and storing; the code here hands it success and failure callbacks and registers the
 * resulting requests under kModule. The answers become calls on a single delegate shared by all
 * achievements, and clearing that delegate cancels the module's requests. Progress is either sent
 * at once or queued until submitDeferredAchievements() is called.
 */
#include "sdk/services/GWAchievement.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"

namespace gw {

namespace {
// "GWAchievement" is also the class name that the nested "achievement_definition" field gives
// below, so the two must change together.
ClassRegistrar<GWAchievement> achievementRegistrar("GWAchievement");
ClassRegistrar<GWUnlockedAchievement> unlockedRegistrar("GWUnlockedAchievement");

// Turns a null column into an empty string, since a std::string must not be built from a null
// pointer.
std::string achievementTextOf(const GWSqlQuery& row, const char* column) {
    const char* text = row.getText(column);
    return text ? text : "";
}
}  // namespace

// Shares the leaderboards' parser, so both take the same form of date text.
void GWAchievement::setUnlockDateFromString(const std::string& text) { mUnlockDate = GWLeaderboard_Sync::parseReachedAt(text); }

// The data map delivers fields as text, and setters like this one convert them to the member's
// type. initWithLocalSQL() bypasses them, as it reads typed columns.
void GWAchievement::setGamerscoreFromString(const std::string& text) { mGamerscore = GWResourceFieldCodec<uint32_t>::fromText(text); }

void GWAchievement::setIsSecretFromString(const std::string& text) { mIsSecret = GWResourceFieldCodec<bool>::fromText(text); }

void GWAchievement::setIsUnlockedByComparedToUserFromString(const std::string& text) {
    mIsUnlockedByComparedToUser = GWResourceFieldCodec<bool>::fromText(text);
}

void GWAchievement::setPositionFromString(const std::string& text) { mPosition = GWResourceFieldCodec<uint32_t>::fromText(text); }

// Builds a new achievement from a row. Some columns are named differently from the server's fields
// in getDataMap(): "icon_file_name" for "icon_url" and "unlocked_date" for "unlock_date". A
// renamed field has to be followed up in both places.
Ref<GWAchievement> GWAchievement::initWithLocalSQL(const GWSqlQuery& row) {
    Ref<GWAchievement> achievement = make<GWAchievement>();
    achievement->setTitle(achievementTextOf(row, "title"));
    achievement->setDescription(achievementTextOf(row, "description"));
    achievement->setStartVersion(achievementTextOf(row, "start_version"));
    achievement->setEndVersion(achievementTextOf(row, "end_version"));
    achievement->setIconUrl(achievementTextOf(row, "icon_file_name"));
    achievement->setResourceId(achievementTextOf(row, "id"));
    achievement->setGamerscore(static_cast<uint32_t>(row.getInt64("gamerscore")));
    achievement->setPosition(static_cast<uint32_t>(row.getInt64("position")));
    achievement->setIsSecret(row.getBool("is_secret"));
    long long unlocked = row.getInt64("unlocked_date");
    // Only a positive date counts as an unlock; 0 or less leaves the member as it was constructed.
    if (unlocked > 0) achievement->mUnlockDate = unlocked;
    // Progress belongs to a player, not to the achievement's row, so it is looked up separately
    // for the last player logged in. Without a valid player it keeps its initial value.
    std::string userId = GWServicesHost::current().lastLoggedInUserId();
    if (!userId.empty() && userId != GWUser::kInvalidUserId)
        achievement->setPercentComplete(GWAchievementService::getPercentComplete(achievementTextOf(row, "id"), userId));
    return achievement;
}

GWPointer<GWResourceDataMap> GWAchievement::getDataMap() const {
    // Built on the first call and then shared by all instances. That works because the map holds
    // setters, not values, and the object to fill is supplied when a field is applied.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        using A = GWAchievement;
        m->addField("title", &A::setTitle);
        m->addField("description", &A::setDescription);
        m->addField("gamerscore", &A::setGamerscoreFromString);
        m->addField("icon_url", &A::setIconUrl);
        m->addField("is_secret", &A::setIsSecretFromString);
        m->addField("percent_complete", &A::setPercentComplete);
        m->addField("is_unlocked_by_compared_to_user", &A::setIsUnlockedByComparedToUserFromString);
        m->addField("compared_to_user_id", &A::setComparedToUserId);
        m->addField("unlock_date", &A::setUnlockDateFromString);
        m->addField("position", &A::setPositionFromString);
        m->addField("end_version", &A::setEndVersion);
        m->addField("start_version", &A::setStartVersion);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> GWUnlockedAchievement::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addNestedResourceField(
            "achievement_definition",
            [](GWResource& r, const GWResourceDataMap::FieldValue& v) {
                // The dynamic_cast gives null when the nested resource is absent or of another
                // class, so setAchievement() must accept null. The static_cast relies on this map
                // being applied to unlocked achievements only.
                static_cast<GWUnlockedAchievement&>(r).setAchievement(dynamic_cast<GWAchievement*>(v.resource.get()));
            },
            "GWAchievement");
        m->addField("result", &GWUnlockedAchievement::setResult);
        m->addField("percent_complete", &GWUnlockedAchievement::setPercentComplete);
        return m;
    }();
    return map;
}

namespace {

// Returns a reference so that setDelegate() can assign through it. The pointer is not retained:
// its owner must call setDelegate(nullptr) before going away.
GWAchievementDelegate*& achievementDelegate() {
    static GWAchievementDelegate* delegate = nullptr;
    return delegate;
}

// Receives the class operations' answers.
struct AchievementModule : Object, GWCallbackable {
    // The delegate is looked up when the answer arrives, not when the request starts, so one set
    // in the meantime receives it.
    void submitted(Object*) {
        if (GWAchievementDelegate* d = achievementDelegate()) d->didSubmitDeferredAchievements();
    }
    void failed(Object*) {
        if (GWAchievementDelegate* d = achievementDelegate()) d->didFailSubmittingDeferredAchievements();
    }
};

}  // namespace

// Without a service instance the URL is dropped silently, so call this once the service exists.
void GWAchievement::setCustomUrlForSocialNotificaion(const std::string& url) {
    if (GWAchievementService* service = GWAchievementService::sharedInstance()) service->setCustomUrlWithSocialNotification(url);
}

void GWAchievement::setDelegate(GWAchievementDelegate* delegate) {
    achievementDelegate() = delegate;
    // Clearing the delegate also stops progress updates and icon downloads still under way, for
    // every achievement. Replacing it with another delegate leaves them running, and they report
    // to the new one.
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWAchievementDelegate* GWAchievement::delegate() { return achievementDelegate(); }

// Answered directly by the service, with no request handle and no delegate call.
std::vector<Ref<GWAchievement>> GWAchievement::achievements() { return GWAchievementService::getAchievementsLocal(); }

// The result is not null even for an unknown id: the caller then gets an achievement holding only
// that id, which is all that unlock() and the progress updates take from it.
Ref<GWAchievement> GWAchievement::achievement(const std::string& achievementId) {
    if (Ref<GWAchievement> found = GWAchievementService::getAchievementLocalWithUnlockInfo(achievementId)) return found;
    Ref<GWAchievement> bare = make<GWAchievement>();
    bare->setResourceId(achievementId);
    return bare;
}

Ref<GWRequestHandle> GWAchievement::submitDeferredAchievements() {
    // This operation belongs to no single achievement, so a separate object receives its answers.
    // Being static, it outlives any request that points to it.
    static Ref<AchievementModule> module = make<AchievementModule>();
    return GWRequestHandlesForModule::registered(GWAchievementService::submitQueuedUpadteAchievements(
        GWDelegate(module.get(), &AchievementModule::submitted), GWDelegate(module.get(), &AchievementModule::failed)), GWAchievement::kModule);
}

// `percentComplete` runs from 0 to 100, as unlock() shows: halfway is 50.0, not 0.5. It is passed
// on without a range check, and an achievement without an id sends an empty one.
Ref<GWRequestHandle> GWAchievement::updateProgressionComplete(double percentComplete, bool showNotification) {
    return GWRequestHandlesForModule::registered(GWAchievementService::updateAchievement(
        resourceId().value_or(""), percentComplete, showNotification,
        GWDelegate(this, &GWAchievement::_updateProgressionCompleteSuccess),
        GWDelegate(this, &GWAchievement::_updateProgressionCompleteFailure)), GWAchievement::kModule);
}

Ref<GWRequestHandle> GWAchievement::unlock() { return updateProgressionComplete(100.0, false); }

// Gives back no handle and makes no delegate call; the outcome is reported for the whole queue
// after submitDeferredAchievements().
void GWAchievement::deferUpdateProgressionComplete(double percentComplete, bool showNotification) {
    GWAchievementService::queueUpdateAchievement(resourceId().value_or(""), percentComplete, showNotification);
}

void GWAchievement::unlockAndDefer() { deferUpdateProgressionComplete(100.0, false); }

Ref<GWRequestHandle> GWAchievement::getIcon() {
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle = mIconDownload.start(mIconUrl, kModule, cached, GWDelegate(this, &GWAchievement::_getIconSuccess),
                                                      GWDelegate(this, &GWAchievement::_getIconFailure));
    // With a cached picture the delegate is called before getIcon() returns, so the caller must be
    // ready for didGetIcon() before it holds the handle.
    if (cached) {
        if (GWAchievementDelegate* d = achievementDelegate()) d->didGetIcon(cached.get(), this);
    }
    return handle;
}

void GWAchievement::_getIconSuccess(Object* data) {
    Ref<Picture> icon = mIconDownload.finished(mIconUrl, data);
    // A download can succeed and still yield no picture; that counts as a failure, so the delegate
    // hears either of the icon or of the failure, not both.
    if (!icon) {
        _getIconFailure(nullptr);
        return;
    }
    if (GWAchievementDelegate* d = achievementDelegate()) d->didGetIcon(icon.get(), this);
}

void GWAchievement::_getIconFailure(Object*) {
    // Also reached from _getIconSuccess(), so failed() may follow finished() for the same
    // download.
    mIconDownload.failed();
    if (GWAchievementDelegate* d = achievementDelegate()) d->didFailGetIconGWAchievement(this);
}

// The answer's object is ignored; passing `this` tells the shared delegate which achievement was
// updated.
void GWAchievement::_updateProgressionCompleteSuccess(Object*) {
    if (GWAchievementDelegate* d = achievementDelegate()) d->didUpdateProgressionCompleteGWAchievement(this);
}

void GWAchievement::_updateProgressionCompleteFailure(Object*) {
    if (GWAchievementDelegate* d = achievementDelegate()) d->didFailUpdateProgressionCompleteGWAchievement(this);
}

}  // namespace gw
