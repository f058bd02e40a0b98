#pragma once
// Challenges: sending one, the player's pending, completed, sent and historical challenges, one
// challenge to user by id, posting a result or a rejection, downloading a challenge's game data, and
// storing a challenge to user in a file. Failures reach the caller's failure delegate with nothing.
// Main thread only.
//
// GWChallengeDefinitionService lists the game's challenge definitions and the player's win, loss and
// tie statistics per definition.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWChallengeToUser;
class GWHttpService;

class GWChallengeService : public GWSharedService<GWChallengeService> {
public:
    using Bytes = std::vector<uint8_t>;
    using Id = std::optional<std::string>;

    // Listings (a page index from 1).
    static void getUsersToChallenge(const Id& challengerUserId, uint32_t page, const GWDelegate& onSuccess,
                                    const GWDelegate& onFailure);
    static void getUsersWhoReceivedChallengeWithId(const std::string& challengeId, const Id& clientApplicationId, uint32_t page,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void getPendingChallengesForLocalUserAndApplication(const Id& applicationId, uint32_t page, const Id& comparedToUserId,
                                                               const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void getPendingChallengesForLocalUserAndApplication(const Id& applicationId, uint32_t page,
                                                               const GWDelegate& onSuccess, const GWDelegate& onFailure) {
        getPendingChallengesForLocalUserAndApplication(applicationId, page, std::nullopt, onSuccess, onFailure);
    }
    static void getPendingChallengesForLocalUserAndLocalApplication(uint32_t page, const GWDelegate& onSuccess,
                                                                    const GWDelegate& onFailure) {
        getPendingChallengesForLocalUserAndApplication(std::nullopt, page, std::nullopt, onSuccess, onFailure);
    }
    static void getCompletedChallengesForLocalUserAndLocalApplication(uint32_t page, const GWDelegate& onSuccess,
                                                                      const GWDelegate& onFailure);
    static void getSentChallengesForLocalUserAndLocalApplication(uint32_t page, const GWDelegate& onSuccess,
                                                                 const GWDelegate& onFailure);
    static void getChallengeHistoryForType(const std::string& definitionId, const Id& clientApplicationId, uint32_t page,
                                           const Id& comparedToUserId, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void getChallengeHistoryForType(const std::string& definitionId, const Id& clientApplicationId, uint32_t page,
                                           const GWDelegate& onSuccess, const GWDelegate& onFailure) {
        getChallengeHistoryForType(definitionId, clientApplicationId, page, std::nullopt, onSuccess, onFailure);
    }
    static void getChallengeHistoryAcrossAllTypes(uint32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void getChallengeToUserWithId(const std::string& id, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Fetches challenge to user `id` (a challenge pushed while the game runs) and shows it as a
    // challenge banner; a failed fetch shows "Error downloading challenge." instead. Nothing without a
    // shared instance.
    static void getChallengeToUserAndShowNotification(const std::string& id);
    // Fetches challenge to user `id` (the game was launched from its push) and opens the dashboard on
    // the challenge list with its challenge's detail page; a failed fetch shows "Error downloading
    // challenge.". Offline, it waits for the next login and tries again then.
    static void getChallengeToUserAndShowDetailView(const std::string& id);

    // Sends a challenge of definition `definitionId` (empty: the failure delegate runs at once and
    // null is answered) to the players `userIds`; the data travels in the stored blob form.
    static Ref<GWRequestHandle> sendChallenge(const std::string& definitionId, const std::string& challengeText,
                                              const std::optional<Bytes>& challengeData, const Id& userMessage,
                                              const std::string& hiddenText, const std::vector<std::string>& userIds,
                                              const Id& inResponseToChallengeId, const GWDelegate& onSuccess,
                                              const GWDelegate& onFailure);
    static Ref<GWRequestHandle> rejectChallenge(const std::string& challengeToUserId, const GWDelegate& onSuccess,
                                                const GWDelegate& onFailure);
    // Result 1 "win", 2 "lose", 3 "tie"; any other code posts the text alone. An empty id fails at once.
    static Ref<GWRequestHandle> submitChallengeResult(const std::string& challengeToUserId, int32_t result,
                                                      const std::string& resultDescription, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);
    // Downloads the data at `url` (empty: null, no delegate); a new download cancels the one before.
    // Both delegates receive a GWS3Response; the success one carries the plain bytes, and data that
    // does not expand fails the download.
    static Ref<GWRequestHandle> downloadChallengeData(const std::string& url, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure);

    // Opens the dashboard's page that sends a challenge of definition `definitionId`, worded `text` and
    // carrying `data`, to friends the player ticks.
    static void displaySendChallengeModal(const std::string& definitionId, const std::string& text, const std::optional<Bytes>& data);
    // The player's result on `challenge` (null: nothing): the copy is marked completed, unless it is a
    // multi-attempt challenge not won, and takes `resultDescription`; then the dashboard shows the
    // result: a won multi-attempt challenge offers to send `resultData` back as a challenge worded
    // `reChallengeDescription`, any other result is shown alone.
    static void displayChallengeCompletedModal(GWChallengeToUser* challenge, const std::optional<Bytes>& resultData,
                                               const std::string& resultDescription, const std::string& reChallengeDescription);

    // The stored form of a challenge to user: its XML reply text, written atomically. False (logged)
    // when the file cannot be written.
    static bool writeChallengeToUserToFile(const std::string& path, const GWChallengeToUser* challenge);
    // The challenge to user stored at `path`; null when there is no file, it is not a stored challenge
    // (logged) or it holds none.
    static Ref<GWChallengeToUser> readChallengeToUserFromFile(const std::string& path);

    // Installs GWS3Response as the result of storage transfers (the data downloads).
    GWChallengeService();
    // Cancels the running download.
    ~GWChallengeService() override;

    // A new HTTP service for a download, cancelling the requests of the one before.
    GWHttpService* createHttpService();

    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWChallengeService"; }

    void _onDataDownloaded(Object* response, Object* delegates);
    // The fetched page of a pushed challenge: its first challenge to user as a banner (none: nothing).
    void _onChallengeReceivedNotification(Object* page);
    void _onChallengeReceivedFailed(Object*);
    // The fetched page of a challenge the game was launched from: the dashboard on its detail page.
    void _onChallengeReceivedDetailView(Object* page);

private:
    GWPointer<GWHttpService> mHttpService;  // the running download's; null before the first
};

class GWChallengeDefinitionService : public GWSharedService<GWChallengeDefinitionService> {
public:
    // GET "challenge_definitions.xml".
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    // One definition; an empty id fails at once and answers null.
    static Ref<GWRequestHandle> getChallengeDefinitionWithId(const std::string& id, const GWDelegate& onSuccess,
                                                             const GWDelegate& onFailure);
    static void getChallengeDefinitionStatsForLocalUser(uint32_t page, const std::optional<std::string>& clientApplicationId,
                                                        const std::optional<std::string>& comparedToUserId,
                                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void getChallengeDefinitionStatsForLocalUser(uint32_t page, const std::optional<std::string>& clientApplicationId,
                                                        const GWDelegate& onSuccess, const GWDelegate& onFailure) {
        getChallengeDefinitionStatsForLocalUser(page, clientApplicationId, std::nullopt, onSuccess, onFailure);
    }

    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWChallengeDefinitionService"; }
};

// The player's wins, losses and ties in one challenge definition, optionally beside another player's
// ("challenge_definition_stats").
class GWChallengeDefinitionStats : public GWResource {
public:
    std::string getResourceName() const override { return "challenge_definition_stats"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_challenge_definition_stats_discovered"; }
    GWServiceClass getService() const override { return "GWChallengeDefinitionService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWChallengeDefinitionStats"; }

    GWResource* challengeDefinition() const { return mChallengeDefinition.get(); }
    int32_t localUsersWins() const { return mLocalUsersWins; }
    int32_t localUsersLosses() const { return mLocalUsersLosses; }
    int32_t localUsersTies() const { return mLocalUsersTies; }
    int32_t comparedUsersWins() const { return mComparedUsersWins; }
    int32_t comparedUsersLosses() const { return mComparedUsersLosses; }
    // The stats compare the player with another one.
    bool comparison() const { return mComparison; }

private:
    Ref<GWResource> mChallengeDefinition;  // retained; a GWChallengeDefinition
    int32_t mLocalUsersWins = 0, mLocalUsersLosses = 0, mLocalUsersTies = 0, mComparedUsersWins = 0, mComparedUsersLosses = 0;
    bool mComparison = false;
};

}  // namespace gw
