#pragma once
// One challenge as sent ("challenge"): its definition, its sender, the texts and the game data (the
// data travels apart: the server hands out its URL). The public operations send a challenge and
// download its data, reporting to the one class-wide delegate (module "GWChallenge").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/challenges/GWChallengeDefinition.h"

namespace gw {

class GWChallenge;
class GWChallengeToUser;
class GWUser;

// The challenge delegate: the class-wide delegate of GWChallenge (the first four operations) and the
// game's challenge delegate of the delegates container, which the dashboard's challenge pages call
// (the rest). Every operation is optional; where a page acts differently when the game answers an
// operation, `implements*` says whether it does (as the phone asks whether an object responds).
class GWChallengeDelegate {
public:
    virtual ~GWChallengeDelegate() = default;
    virtual void didSendChallenge(GWChallenge* /*challenge*/) {}
    virtual void didFailSendChallenge(GWChallenge* /*challenge*/) {}
    virtual void didDownloadChallengeData(const std::vector<uint8_t>& /*data*/, GWChallenge* /*challenge*/) {}
    virtual void didFailDownloadChallengeDataGWChallenge(GWChallenge* /*challenge*/) {}

    // The player started a received challenge from its page; the dashboard has been dismissed.
    virtual bool implementsUserLaunchedChallenge() const { return false; }
    virtual void userLaunchedChallenge(GWChallengeToUser* /*challenge*/, const std::optional<std::vector<uint8_t>>& /*data*/) {}
    // The challenge was posted to the chosen friends.
    virtual void userSentChallenges() {}
    // The send page or the result page closed.
    virtual void sendChallengeScreenClosed() {}
    virtual void completedChallengeScreenClosed() {}
    // The player asked to play the challenge again.
    virtual void userRestartedChallenge() {}
    // The send page offers "try again" only when the game answers this.
    virtual bool implementsUserRestartedCreateChallenge() const { return false; }
    virtual void userRestartedCreateChallenge() {}
    virtual void createStrongerChallenge() {}
};

class GWChallenge : public GWResource, public GWCallbackable {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr const char* kModule = "GWChallenge";

    GWChallenge() = default;
    GWChallenge(Ref<GWChallengeDefinition> definition, std::string description, std::optional<Bytes> data)
        : mChallengeDefinition(std::move(definition)), mChallengeDescription(std::move(description)), mChallengeData(std::move(data)) {}
    static Ref<GWChallenge> initWithDefinition(Ref<GWChallengeDefinition> definition, std::string description,
                                               std::optional<Bytes> data) {
        return make<GWChallenge>(std::move(definition), std::move(description), std::move(data));
    }

    std::string getResourceName() const override { return "challenge"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_challenge_discovered"; }
    GWServiceClass getService() const override { return "GWChallengeService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChallenge"; }

    static void setDelegate(GWChallengeDelegate* delegate);
    // Opens the dashboard's page that sends this challenge (its definition, description and data) to
    // friends the player ticks.
    void displayAndSendChallenge();
    // Sends this challenge (the receiver's definition, texts and data; `challenge` is not consulted)
    // to the players `userIds`, in answer to `inResponseTo` when given.
    Ref<GWRequestHandle> sendChallenge(const GWChallenge* challenge, const std::vector<std::string>& userIds,
                                       const GWChallengeToUser* inResponseTo);
    // Downloads the game data at challengeDataUrl.
    Ref<GWRequestHandle> downloadChallengeData();
    // Whether the challenge carries game data (a URL other than "/empty.blob").
    bool usesChallengeData() const { return !mChallengeDataUrl.empty() && mChallengeDataUrl != "/empty.blob"; }

    GWChallengeDefinition* challengeDefinition() const { return mChallengeDefinition.get(); }
    GWUser* challenger() const;
    // The nested resources as the reply carries them ("challenge_definition", "user").
    void setChallengeDefinition(GWChallengeDefinition* definition) { mChallengeDefinition = Ref<GWChallengeDefinition>(definition); }
    GWChallengeDefinition* getChallengeDefinition() const { return mChallengeDefinition.get(); }
    void setChallenger(GWUser* user);
    GWUser* getChallenger() const { return challenger(); }
    const std::string& challengeDescription() const { return mChallengeDescription; }
    void setChallengeDescription(const std::string& v) { mChallengeDescription = v; }
    const std::string& userMessage() const { return mUserMessage; }
    void setUserMessage(const std::string& v) { mUserMessage = v; }
    const std::string& challengeDataUrl() const { return mChallengeDataUrl; }
    void setDataUrl(const std::string& v) { mChallengeDataUrl = v; }
    const std::string& hiddenText() const { return mHiddenText; }
    void setHiddenText(const std::string& v) { mHiddenText = v; }
    const std::optional<Bytes>& challengeData() const { return mChallengeData; }

    void _sent(Object*);
    void _sendFailed(Object*);
    void _dataDownloaded(Object* response);
    void _dataFailed(Object*);

private:
    friend class GWChallengeToUser;
    Ref<GWChallengeDefinition> mChallengeDefinition;  // retained
    Ref<GWResource> mChallenger;                      // retained; a GWUser
    std::string mChallengeDescription, mUserMessage, mChallengeDataUrl, mHiddenText;
    std::optional<Bytes> mChallengeData;  // not part of the XML
};

}  // namespace gw
