#pragma once
// One recipient's copy of a challenge ("challenges_user"): the challenge, the recipient, the result
// (0 none, 1 won, 2 lost, 3 tied), how many attempts were made and whether it is completed or was
// viewed. The public operations complete or reject it, reporting to the one class-wide delegate
// (module "GWChallengeToUser"), and store it in a file that is read back later.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWChallenge;
class GWChallengeToUser;
class GWUser;

class GWChallengeToUserDelegate {
public:
    virtual ~GWChallengeToUserDelegate() = default;
    virtual void didCompleteChallenge(GWChallengeToUser* /*challenge*/) {}
    virtual void didFailCompleteChallenge(GWChallengeToUser* /*challenge*/) {}
    virtual void didRejectChallenge(GWChallengeToUser* /*challenge*/) {}
    virtual void didFailRejectChallenge(GWChallengeToUser* /*challenge*/) {}
};

class GWChallengeToUser : public GWResource, public GWCallbackable, public GWBannerChallenge {
public:
    static constexpr const char* kModule = "GWChallengeToUser";
    static constexpr int32_t kResultNone = 0, kResultWon = 1, kResultLost = 2, kResultTied = 3;

    std::string getResourceName() const override { return "challenges_user"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_challenge_to_user_discovered"; }
    GWServiceClass getService() const override { return "GWChallengeService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChallengeToUser"; }

    static void setDelegate(GWChallengeToUserDelegate* delegate);
    // The dashboard's icon of a result; nothing for "none" and unknown results.
    static std::optional<std::string> getChallengeResultIconName(int32_t result);
    // The challenge stored at `path`; null when there is none or the file cannot be read (logged).
    static Ref<GWChallengeToUser> readFromFile(const std::string& path);
    // Stores this challenge at `path` atomically; false (logged) when it cannot be written.
    bool writeToFile(const std::string& path) const;

    // Posts `result` with resultDescription; result 0 does nothing and answers null.
    Ref<GWRequestHandle> completeWithResult(int32_t result);
    Ref<GWRequestHandle> reject();
    // Shows the dashboard's result page for this copy once a result is set (result 0: nothing), with
    // `data` to send back as a re-challenge worded `reChallengeDescription`.
    void displayCompletionWithData(const std::optional<std::vector<uint8_t>>& data, const std::string& reChallengeDescription);
    // resultDescription with "%@" replaced by "You" (no recipient, or the local player) or the
    // recipient's name.
    std::string formattedResultDescription() const;

    GWChallenge* challenge() const;
    GWUser* recipient() const;
    // The nested resources as the reply carries them ("challenge", "user").
    void setChallenge(GWChallenge* challenge);
    GWChallenge* getChallenge() const { return challenge(); }
    void setRecipient(GWUser* recipient);
    GWUser* getRecipient() const { return recipient(); }
    int32_t result() const { return mResult; }
    void setResult(int32_t v) { mResult = v; }
    // "win", "lose" or "tie"; any other text leaves the result.
    void setResultFromString(const std::string& text);
    std::string getResultAsString() const;
    const std::string& resultDescription() const { return mResultDescription; }
    void setResultDescription(const std::string& v) { mResultDescription = v; }
    uint32_t attempts() const { return mAttempts; }
    void setNumAttempts(uint32_t v) { mAttempts = v; }
    std::string getNumAttemptsAsString() const { return std::to_string(mAttempts); }
    bool isCompleted() const { return mIsCompleted; }
    void setIsCompleted(bool v) { mIsCompleted = v; }
    // The reply's "completed_at" read as a flag; written back "1" or "0".
    void setIsCompletedFromString(const std::string& text);
    std::string getIsCompletedAsString() const { return mIsCompleted ? "1" : "0"; }
    bool hasBeenViewed() const { return mHasBeenViewed; }
    void setHasBeenViewed(bool v) { mHasBeenViewed = v; }
    std::string getHasBeenViewedAsString() const { return mHasBeenViewed ? "1" : "0"; }
    bool hasDecrementedChallengeCount() const { return mHasDecrementedChallengeCount; }
    void setHasDecrementedChallengeCount(bool v) { mHasDecrementedChallengeCount = v; }

    // What the received-challenge banner shows: the challenger and the definition's icon (empty
    // texts when the reply left them out).
    std::string bannerChallengerName() const override;
    std::string bannerChallengerPictureUrl() const override;
    bool bannerChallengerIsLocalPlayer() const override;
    std::string bannerChallengeIconUrl() const override;

    void _completed(Object*);
    void _completeFailed(Object*);
    void _rejected(Object*);
    void _rejectFailed(Object*);

private:
    Ref<GWResource> mChallenge;  // retained; a GWChallenge
    Ref<GWResource> mRecipient;  // retained; a GWUser
    int32_t mResult = kResultNone;
    std::string mResultDescription;
    uint32_t mAttempts = 0;
    bool mIsCompleted = false;
    bool mHasBeenViewed = false;
    bool mHasDecrementedChallengeCount = false;
};

}  // namespace gw
