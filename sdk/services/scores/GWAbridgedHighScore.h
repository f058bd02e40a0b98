#pragma once
// A light score record of the score ranges (GWDistributedScoreEnumerator): the score with its
// player's id, name, picture URL and gamer score; it can fetch the player's picture.
//
// Reply element "abridged_score", discovery notification "gameweave_abridged_high_score_discovered".
// getProfilePicture registers its handle under the module "GWAbridgedHighScore" and reports to the
// one class-wide delegate (not retained); setting no delegate drops the module's handles. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

class GWAbridgedHighScore;
class Picture;

// What the game hears of a picture request; every operation has a default that does nothing.
class GWAbridgedHighScoreDelegate {
public:
    virtual ~GWAbridgedHighScoreDelegate() = default;
    virtual void didGetProfilePicture(Picture* /*picture*/, GWAbridgedHighScore* /*score*/) {}
    virtual void didFailGetProfilePictureGWAbridgedHighScore(GWAbridgedHighScore* /*score*/) {}
};

class GWAbridgedHighScore : public GWResource, public GWCallbackable {
public:
    static constexpr const char* kResourceName = "abridged_score";
    static constexpr const char* kModule = "GWAbridgedHighScore";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_abridged_high_score_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWHighScoreService"; }
    std::string className() const override { return "GWAbridgedHighScore"; }
    bool canReceiveCallbacksNow() const override { return true; }

    int64_t score() const { return mScore; }
    void setScore(int64_t score) { mScore = score; }
    const std::string& leaderboardId() const { return mLeaderboardId; }
    void setLeaderboardId(const std::string& id) { mLeaderboardId = id; }
    // The stored display text, else the score as a decimal number.
    std::string displayText() const { return mDisplayText ? *mDisplayText : std::to_string(mScore); }
    // The setters of the four texts below store nothing for "".
    void setDisplayText(const std::string& text);
    const std::optional<std::string>& userId() const { return mUserId; }
    void setUserId(const std::string& id);
    const std::optional<std::string>& userName() const { return mUserName; }
    void setUserName(const std::string& name);
    const std::optional<std::string>& userProfilePictureUrl() const { return mUserProfilePictureUrl; }
    void setUserProfilePictureUrl(const std::string& url);
    uint32_t userGamerScore() const { return mUserGamerScore; }
    void setUserGamerScore(uint32_t score) { mUserGamerScore = score; }

    // The player's picture: from the image cache at once (answer null), else downloaded (answer the
    // handle). The delegate hears didGetProfilePicture or didFailGetProfilePictureGWAbridgedHighScore;
    // when no download could start (answer null) it hears nothing.
    Ref<GWRequestHandle> getProfilePicture();

    // The class-wide delegate (not retained). Null drops every request of the module.
    static void setDelegate(GWAbridgedHighScoreDelegate* delegate);
    static GWAbridgedHighScoreDelegate* delegate();

    // Picture handlers.
    void _getProfilePictureSuccess(Object* data);
    void _getProfilePictureFailure(Object*);

private:
    int64_t mScore = 0;
    std::string mLeaderboardId;
    std::optional<std::string> mDisplayText;
    std::optional<std::string> mUserId;
    std::optional<std::string> mUserName;
    std::optional<std::string> mUserProfilePictureUrl;
    uint32_t mUserGamerScore = 0;
    GWPictureDownload mPictureDownload;
};

}  // namespace gw
