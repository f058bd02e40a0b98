/*
 * Fills a short score record from its reply element and fetches the player's picture for it. A
 * picture request ends in the delegate in one of three ways: at once from the cache, through the
 * success handler, or through the failure handler. The delegate pointer is shared by all records,
 * so each call passes the record it concerns.
 */
#include "sdk/services/scores/GWAbridgedHighScore.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"

namespace gw {

namespace {

ClassRegistrar<GWAbridgedHighScore> abridgedHighScoreRegistrar("GWAbridgedHighScore");

// Returns a reference to the one static pointer, so setDelegate can assign through the same
// function that the handlers read from.
GWAbridgedHighScoreDelegate*& abridgedHighScoreDelegate() {
    static GWAbridgedHighScoreDelegate* delegate = nullptr;
    return delegate;
}

// Keeps "" from counting as a value. With a score of 1200 and an empty display text, displayText()
// thus falls back to "1200" instead of showing nothing.
std::optional<std::string> abridgedHighScoreNonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

GWPointer<GWResourceDataMap> GWAbridgedHighScore::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("score", &GWAbridgedHighScore::setScore);
        m->addField("leaderboard_id", &GWAbridgedHighScore::setLeaderboardId);
        m->addField("display_text", &GWAbridgedHighScore::setDisplayText);
        m->addField("user_id", &GWAbridgedHighScore::setUserId);
        m->addField("user_name", &GWAbridgedHighScore::setUserName);
        m->addField("user_profile_picture_url", &GWAbridgedHighScore::setUserProfilePictureUrl);
        m->addField("user_gamer_score", &GWAbridgedHighScore::setUserGamerScore);
        return m;
    }();
    return map;
}

void GWAbridgedHighScore::setDisplayText(const std::string& text) { mDisplayText = abridgedHighScoreNonEmpty(text); }
void GWAbridgedHighScore::setUserId(const std::string& id) { mUserId = abridgedHighScoreNonEmpty(id); }
void GWAbridgedHighScore::setUserName(const std::string& name) { mUserName = abridgedHighScoreNonEmpty(name); }
void GWAbridgedHighScore::setUserProfilePictureUrl(const std::string& url) { mUserProfilePictureUrl = abridgedHighScoreNonEmpty(url); }

Ref<GWRequestHandle> GWAbridgedHighScore::getProfilePicture() {
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle = mPictureDownload.start(
        mUserProfilePictureUrl.value_or(""), kModule, cached, GWDelegate(this, &GWAbridgedHighScore::_getProfilePictureSuccess),
        GWDelegate(this, &GWAbridgedHighScore::_getProfilePictureFailure));
    // For a cached picture the delegate is called before this method returns, so the caller must
    // be ready for it before asking.
    if (cached) {
        if (GWAbridgedHighScoreDelegate* d = abridgedHighScoreDelegate()) d->didGetProfilePicture(cached.get(), this);
    }
    return handle;
}

void GWAbridgedHighScore::_getProfilePictureSuccess(Object* data) {
    Ref<Picture> picture = mPictureDownload.finished(mUserProfilePictureUrl.value_or(""), data);
    // A download can succeed and still give no picture. It then takes the failure path, so the
    // delegate hears one failure and no success.
    if (!picture) {
        _getProfilePictureFailure(nullptr);
        return;
    }
    if (GWAbridgedHighScoreDelegate* d = abridgedHighScoreDelegate()) d->didGetProfilePicture(picture.get(), this);
}

void GWAbridgedHighScore::_getProfilePictureFailure(Object*) {
    mPictureDownload.failed();
    if (GWAbridgedHighScoreDelegate* d = abridgedHighScoreDelegate()) d->didFailGetProfilePictureGWAbridgedHighScore(this);
}

void GWAbridgedHighScore::setDelegate(GWAbridgedHighScoreDelegate* delegate) {
    abridgedHighScoreDelegate() = delegate;
    // The pointer is cleared before the requests are cancelled, so a handler that runs during the
    // cancelling finds no delegate to call. The cancelling covers the requests of all records, not
    // of one.
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWAbridgedHighScoreDelegate* GWAbridgedHighScore::delegate() { return abridgedHighScoreDelegate(); }

}  // namespace gw
