/*
 * Turns calls about challenges and challenge definitions into server requests, and handles the
 * replies that need work before the caller or the player sees them. A static request method looks
 * up the shared instance, fills a parameter list and hands it with the caller's two delegates to
 * getAction or postAction; without an instance it sends nothing. Replies meant for a banner, a
 * detail page or a data download pass through the `_on...` methods first. Data is packed into the
 * stored blob form when sent and unpacked after download. A challenge to user can also be kept in
 * a file as XML, read back with the same element names as server replies.
 */
#include "sdk/services/challenges/GWChallengeService.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeDefinition.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/services/storage/GWS3Response.h"

namespace gw {
namespace {

// The strings must match the class names used in the populateKnownResources methods and in the
// stats data map, which refer to these classes by text alone, so a misspelling would not show up
// when compiling.
const ClassRegistrar<GWChallengeDefinition> kChallengeServiceDefinition("GWChallengeDefinition");
const ClassRegistrar<GWChallenge> kChallenge("GWChallenge");
const ClassRegistrar<GWChallengeToUser> kChallengeToUser("GWChallengeToUser");
const ClassRegistrar<GWChallengeDefinitionStats> kStats("GWChallengeDefinitionStats");

// The largest challenge file read back; a stored challenge is a few kilobytes.
constexpr size_t kMaxChallengeFileBytes = 1024 * 1024;

using Parameters = GWService::Parameters;

// Adds the value even when it is empty; addIfGiven is the variant that leaves an empty one out.
void add(const Parameters& params, const char* name, const std::string& value) { params->addAsciiParameter(name, value); }
// Flags go through the writer's boolean form, as every service sends them.
void addChallengeFlag(const Parameters& params, const char* name) {
    bool yes = true;
    params->io(name, yes);
}
// Pages count from 1. The number is sent as given, with no range check here.
void addPage(const Parameters& params, uint32_t page) { add(params, "page", std::to_string(page)); }
// Treats an absent and an empty value alike: for std::nullopt or "" the parameter is left out
// altogether instead of being sent without a value.
void addIfGiven(const Parameters& params, const char* name, const std::optional<std::string>& value) {
    if (value && !value->empty()) add(params, name, *value);
}

Ref<GWNotificationData> challengeServiceNotice(const char* text) { return GWNotificationData::foreGroundDataWithText(text); }
constexpr const char* kDownloaded = "Downloaded Challenge Information";
constexpr const char* kDownloading = "Downloading Challenge Information";

// The id of the game now running, used where the caller names no other game.
std::string runningGame() { return GWServicesHost::current().clientApplicationId(); }

// Carries the caller's two delegates as one Object, so that they can be bound to the download's
// success delegate as its extra argument. Both are needed there, because a finished download can
// still fail when its data is unpacked.
struct ChallengeServiceCallerDelegates : Object {
    ChallengeServiceCallerDelegates(const GWDelegate& s, const GWDelegate& f) : onSuccess(s), onFailure(f) {}
    GWDelegate onSuccess, onFailure;
};

}  // namespace

// Runs for any instance, including the temporary one that readChallengeToUserFromFile makes when
// no known-resource map is at hand.
GWChallengeService::GWChallengeService() { GWS3Response::installAsStorageResult(); }

// The running download reports to this object, so its requests are cancelled before the object
// goes. The pointer is null if no download was ever started.
GWChallengeService::~GWChallengeService() {
    if (mHttpService) mHttpService->cancelAllRequests();
}

// Maps XML element names to class names. Stored challenge files are read with this map too, so a
// change here affects files already written as well as server replies.
void GWChallengeService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("challenge", "GWChallenge");
    map->addResource("challenges_user", "GWChallengeToUser");
    map->addResource("user", "GWUser");
}

// Listings ------------------------------------------------------------------------------------------------

void GWChallengeService::getUsersToChallenge(const Id& challengerUserId, uint32_t page, const GWDelegate& onSuccess,
                                             const GWDelegate& onFailure) {
    // Without a shared instance the call ends here and neither delegate runs. The other listings
    // do the same, so a caller must not count on an answer.
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    addPage(params, page);
    add(params, "user_id", "me");
    add(params, "scope", "people-of-interest");
    add(params, "with_client_application", runningGame());
    add(params, "not_sectioned", "yes");
    // With no challenger, or an empty id, the list is asked for without this parameter.
    addIfGiven(params, "challenger_user_id", challengerUserId);
    self->getAction("users.xml", params, onSuccess, onFailure, 2, challengeServiceNotice("Downloaded Friends").get());
}

void GWChallengeService::getUsersWhoReceivedChallengeWithId(const std::string& challengeId, const Id& clientApplicationId,
                                                            uint32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    add(params, "challenge_id", challengeId);
    // The running game stands in only for an absent id. An empty string counts as given and is
    // sent as it is, unlike with addIfGiven.
    add(params, "client_application_id", clientApplicationId.value_or(runningGame()));
    addPage(params, page);
    self->getAction("challenges_users.xml", params, onSuccess, onFailure, 0, nullptr);
}

void GWChallengeService::getPendingChallengesForLocalUserAndApplication(const Id& applicationId, uint32_t page,
                                                                        const Id& comparedToUserId, const GWDelegate& onSuccess,
                                                                        const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    // Pending, completed and historical challenges share the path challenges_users.xml; the flag
    // "incomplete", "complete" or "history" tells the requests apart.
    addChallengeFlag(params, "incomplete");
    addPage(params, page);
    // Sent by the pending listing alone; the completed and history listings use the same path
    // without it.
    addChallengeFlag(params, "mark_as_viewed");
    // The LocalApplication overload passes no id, so its request names no game at all; the running
    // game's id is not filled in here.
    addIfGiven(params, "client_application_id", applicationId);
    addIfGiven(params, "compared_user_id", comparedToUserId);
    self->getAction("challenges_users.xml", params, onSuccess, onFailure, 2, challengeServiceNotice(kDownloaded).get());
}

void GWChallengeService::getCompletedChallengesForLocalUserAndLocalApplication(uint32_t page, const GWDelegate& onSuccess,
                                                                               const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    addChallengeFlag(params, "complete");
    addPage(params, page);
    self->getAction("challenges_users.xml", params, onSuccess, onFailure, 2, challengeServiceNotice(kDownloaded).get());
}

void GWChallengeService::getSentChallengesForLocalUserAndLocalApplication(uint32_t page, const GWDelegate& onSuccess,
                                                                          const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    addPage(params, page);
    // Sent challenges are listed from the path that sendChallenge posts to, while the recipients'
    // copies are listed from challenges_users.xml.
    self->getAction("challenges.xml", params, onSuccess, onFailure, 2, challengeServiceNotice(kDownloaded).get());
}

void GWChallengeService::getChallengeHistoryForType(const std::string& definitionId, const Id& clientApplicationId, uint32_t page,
                                                    const Id& comparedToUserId, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    addChallengeFlag(params, "history");
    addPage(params, page);
    add(params, "challenge_definition_id", definitionId);
    // Sent whenever an id is given, even an empty one, while the compared user below is dropped
    // when empty. With "" for both, the request has client_application_id but no compared_user_id.
    if (clientApplicationId) add(params, "client_application_id", *clientApplicationId);
    addIfGiven(params, "compared_user_id", comparedToUserId);
    self->getAction("challenges_users.xml", params, onSuccess, onFailure, 2, challengeServiceNotice(kDownloading).get());
}

void GWChallengeService::getChallengeHistoryAcrossAllTypes(uint32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    // The same history request as getChallengeHistoryForType, but with no definition, game or
    // compared user to narrow it.
    addChallengeFlag(params, "history");
    addPage(params, page);
    self->getAction("challenges_users.xml", params, onSuccess, onFailure, 2, challengeServiceNotice(kDownloading).get());
}

void GWChallengeService::getChallengeToUserWithId(const std::string& id, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // The id becomes part of the path: "42" asks for challenges_users/42.xml. The handlers below
    // expect even this single challenge to arrive inside a GWPaginatedSeries and take its first
    // entry.
    if (GWChallengeService* self = sharedInstance())
        self->getAction("challenges_users/" + id + ".xml", nullptr, onSuccess, onFailure, 0, nullptr);
}

void GWChallengeService::getChallengeToUserAndShowNotification(const std::string& id) {
    // The instance is needed here to bind the two delegates, before getChallengeToUserWithId looks
    // it up again for the request.
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    getChallengeToUserWithId(id, GWDelegate(self, &GWChallengeService::_onChallengeReceivedNotification),
                             GWDelegate(self, &GWChallengeService::_onChallengeReceivedFailed));
}

void GWChallengeService::_onChallengeReceivedNotification(Object* result) {
    // A null result or one of another type gives a null page. Like an empty page, it ends quietly:
    // the error notice belongs to failed requests, not to replies without content.
    auto* page = dynamic_cast<GWPaginatedSeries*>(result);
    if (!page || page->count() == 0) return;
    GWNotification::sharedInstance().showChallengeNotice(page->objectAtIndex(0).get());
}

void GWChallengeService::getChallengeToUserAndShowDetailView(const std::string& id) {
    GWChallengeService* self = sharedInstance();
    if (!self) return;
    GWServicesHost& host = GWServicesHost::current();
    // The lambda copies the id, since the reference may be gone by the time of the login. It calls
    // the static method and not `self`, so the instance and the online state are looked up afresh;
    // if the host is still offline then, the call queues itself once more.
    if (!host.isOnline()) {
        // After the next login: the same again (the service may have been replaced by then).
        host.addBootstrapDelegates(GWDelegate(self, [id](Object*, Object*, Object*) { getChallengeToUserAndShowDetailView(id); }),
                                   GWDelegate(self, &GWChallengeService::_onChallengeReceivedFailed));
        return;
    }
    getChallengeToUserWithId(id, GWDelegate(self, &GWChallengeService::_onChallengeReceivedDetailView),
                             GWDelegate(self, &GWChallengeService::_onChallengeReceivedFailed));
}

void GWChallengeService::_onChallengeReceivedDetailView(Object* result) {
    auto* page = dynamic_cast<GWPaginatedSeries*>(result);
    if (!page || page->count() == 0) return;
    // The detail page lists a challenge's recipients: it is opened by the challenge's id.
    auto* copy = dynamic_cast<GWChallengeToUser*>(page->objectAtIndex(0).get());
    // The first entry may be of another class, and a copy may lack its challenge; either way this
    // is null and no page is opened.
    GWChallenge* challenge = copy ? copy->challenge() : nullptr;
    // The id is dereferenced on the next line, so this check must come first.
    if (!challenge || !challenge->resourceId()) return;
    GWServicesHost::current().showChallengeDetail(*challenge->resourceId());
}

void GWChallengeService::_onChallengeReceivedFailed(Object*) {
    // This local hides the helper function of the same name, so the helper cannot be called inside
    // this body. The method serves both the banner and the detail view, including a login that
    // fails while a detail view is waiting.
    auto challengeServiceNotice = GWNotificationData::dataWithText("Error downloading challenge.", 3, 3);
    GWNotification::sharedInstance().showBackgroundNotice(challengeServiceNotice.get(), GWNotificationStatusFailure);
}

// Sending and answering -----------------------------------------------------------------------------------

void GWChallengeService::displaySendChallengeModal(const std::string& definitionId, const std::string& text,
                                                   const std::optional<Bytes>& data) {
    GWServicesHost::current().displaySendChallengeModal(definitionId, text, data);
}

void GWChallengeService::displayChallengeCompletedModal(GWChallengeToUser* challenge, const std::optional<Bytes>& resultData,
                                                        const std::string& resultDescription,
                                                        const std::string& reChallengeDescription) {
    if (!challenge) return;
    GWChallenge* sent = challenge->challenge();
    GWChallengeDefinition* definition = sent ? sent->challengeDefinition() : nullptr;
    // A copy without its challenge, or a challenge without its definition, counts as single
    // attempt and is therefore marked completed below.
    const bool multiAttempt = definition && definition->multiAttempt();
    // The caller must have set the result before this call, since it is read here. A lost
    // single-attempt challenge becomes completed, a won multi-attempt one too; a lost or tied
    // multi-attempt one keeps the flag it had, so it stays open for another try.
    if (!multiAttempt || challenge->result() == GWChallengeToUser::kResultWon) challenge->setIsCompleted(true);
    // Set before the host is called, because the host is handed this same object to show.
    challenge->setResultDescription(resultDescription);
    GWServicesHost::current().displayChallengeCompletedModal(challenge, resultData, reChallengeDescription);
}

Ref<GWRequestHandle> GWChallengeService::sendChallenge(const std::string& definitionId, const std::string& challengeText,
                                                       const std::optional<Bytes>& challengeData, const Id& userMessage,
                                                       const std::string& hiddenText, const std::vector<std::string>& userIds,
                                                       const Id& inResponseToChallengeId, const GWDelegate& onSuccess,
                                                       const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    // Answers null without running onFailure, unlike the empty definition id below, which does run
    // it. A null answer alone does not tell the two cases apart.
    if (!self) return nullptr;
    if (definitionId.empty()) {
        onFailure.invoke(nullptr);
        return nullptr;
    }
    Parameters params = GWService::newParameters();
    add(params, "challenge_hidden_text", hiddenText);
    add(params, "challenger_id", "me");
    add(params, "challenge_description", challengeText);
    add(params, "challenge_definition_id", definitionId);
    // This id and the user message are sent whenever they are given, even if empty; only an absent
    // value leaves the parameter out.
    if (inResponseToChallengeId) add(params, "challenge_response_to_challenge_id", *inResponseToChallengeId);
    if (userMessage) add(params, "challenge_user_message", *userMessage);
    // Always sent: without data, an empty byte list is serialized instead. _onDataDownloaded
    // undoes this packing on the receiving side, so the two must change together.
    params->addBlobParameter("challenge_user_data", GWCompressableData::serializedDataFromData(challengeData.value_or(Bytes())));
    // One parameter per recipient under the same name: ids "7" and "9" add challenge_user_ids[]
    // twice. An empty list adds none, and the request is still posted.
    for (const std::string& id : userIds) add(params, "challenge_user_ids[]", id);
    return self->postAction("challenges.xml", params, onSuccess, onFailure, 1,
                            GWNotificationData::dataWithText("Challenge Sent", 3, 1).get());
}

Ref<GWRequestHandle> GWChallengeService::rejectChallenge(const std::string& challengeToUserId, const GWDelegate& onSuccess,
                                                         const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return nullptr;
    Parameters params = GWService::newParameters();
    // The scope places the flag under challenges_user, the prefix that submitChallengeResult
    // writes out in its parameter names. It is popped before posting so that pushes and pops stay
    // balanced.
    params->pushScope("challenges_user", false);
    addChallengeFlag(params, "ignored");
    params->popScope();
    return self->postAction("challenges_users/" + challengeToUserId + "/update.xml", params, onSuccess, onFailure, 2,
                            challengeServiceNotice("Rejected Challenge").get());
}

Ref<GWRequestHandle> GWChallengeService::submitChallengeResult(const std::string& challengeToUserId, int32_t result,
                                                               const std::string& resultDescription, const GWDelegate& onSuccess,
                                                               const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self) return nullptr;
    if (challengeToUserId.empty()) {
        onFailure.invoke(nullptr);
        return nullptr;
    }
    Parameters params = GWService::newParameters();
    add(params, "challenges_user[result_text]", resultDescription);
    // The null at index 0 lets the result code index the table directly: 2 gives "lose".
    const char* names[] = {nullptr, "win", "lose", "tie"};
    // The range check keeps the index inside the table and off the null entry. For 0 or 4 no
    // result parameter is added and the text is posted by itself.
    if (result >= 1 && result <= 3) add(params, "challenges_user[result]", names[result]);
    return self->postAction("challenges_users/" + challengeToUserId + "/update.xml", params, onSuccess, onFailure, 2,
                            challengeServiceNotice("Submitted Challenge").get());
}

// Game data -----------------------------------------------------------------------------------------------

GWHttpService* GWChallengeService::createHttpService() {
    // Cancelling comes before the replacement, while the old service can still be reached through
    // the member. This is what limits the service to one download at a time.
    if (mHttpService) mHttpService->cancelAllRequests();
    mHttpService = GWProvider::createHttpService();
    // The member keeps ownership; the caller gets a plain pointer that the next call to this
    // method replaces.
    return mHttpService.get();
}

Ref<GWRequestHandle> GWChallengeService::downloadChallengeData(const std::string& url, const GWDelegate& onSuccess,
                                                               const GWDelegate& onFailure) {
    GWChallengeService* self = sharedInstance();
    if (!self || url.empty()) return nullptr;
    GWHttpService* http = self->createHttpService();
    // If no HTTP service could be made, the answer is null and neither delegate runs, as with an
    // empty url.
    if (!http) return nullptr;
    auto callers = make<ChallengeServiceCallerDelegates>(onSuccess, onFailure);
    // Success takes a detour through _onDataDownloaded, with the caller's delegates bound as its
    // second argument, while a failed transfer goes straight to the caller's onFailure.
    GWPointer<GWHttpServiceObserver> observer(new GWBlobDownloadObserver(
        GWDelegate(self, &GWChallengeService::_onDataDownloaded, callers.get()), onFailure, true));
    Ref<GWHttpRequest> request = http->startRequest(url, "GET", {}, std::nullopt, std::nullopt, nullptr, std::nullopt, observer.get());
    return GWRequestHandle::requestHandle(request.get());
}

void GWChallengeService::_onDataDownloaded(Object* response, Object* delegates) {
    // The object bound in downloadChallengeData. Without it there is nobody to report to, so the
    // method returns.
    auto* callers = dynamic_cast<ChallengeServiceCallerDelegates*>(delegates);
    auto* result = dynamic_cast<GWS3Response*>(response);
    if (!callers) return;
    // A response that carries no data skips the unpacking and goes to onSuccess as it came.
    if (result && result->data()) {
        // The data was sent in the stored blob form; the game gets back exactly what it sent.
        std::optional<Bytes> plain = GWCompressableData::uncompressedDataFromSerializedData(*result->data());
        if (!plain) {
            logf("GWChallengeService: challenge data of %zu bytes does not expand", result->data()->size());
            // Cleared so that the failure delegate does not find the packed bytes and take them
            // for game data. The log line above reads their size, so it has to come first.
            result->setData(std::nullopt);
            callers->onFailure.invoke(response);
            return;
        }
        // `result` and `response` are the same object, so the success delegate below sees the
        // unpacked bytes.
        result->setData(std::move(plain));
    }
    callers->onSuccess.invoke(response);
}

// The challenge file --------------------------------------------------------------------------------------

bool GWChallengeService::writeChallengeToUserToFile(const std::string& path, const GWChallengeToUser* challenge) {
    // A null challenge answers false without a log line; only a failed write is logged.
    if (!challenge) return false;
    std::string error;
    // The text is a resource array even for one challenge, which is why the reader below parses a
    // series and searches it.
    if (!AtomicFile::write(path, challenge->toResourceArrayXml(), -1, &error)) {
        logf("GWChallengeService: the challenge cannot be written to %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

Ref<GWChallengeToUser> GWChallengeService::readChallengeToUserFromFile(const std::string& path) {
    std::error_code ec;
    // A missing file is an ordinary case and gives null without a log line. Passing `ec` keeps the
    // file system calls from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // The size is checked before reading, so an oversized file is never loaded. A file of exactly
    // 1,048,576 bytes is accepted, one byte more is refused. `ec` is tested after the call that
    // sets it, which catches a size that could not be determined.
    if (std::filesystem::file_size(path, ec) > kMaxChallengeFileBytes || ec) {
        logf("GWChallengeService: %s is no stored challenge (too large or unreadable)", path.c_str());
        return nullptr;
    }
    std::string text;
    if (!AtomicFile::read(path, text, ec)) {
        logf("GWChallengeService: %s cannot be read: %s", path.c_str(), ec.message().c_str());
        return nullptr;
    }
    // May be null: reading a stored challenge works without a shared instance, thanks to the
    // fallback map below.
    GWChallengeService* self = sharedInstance();
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(text);
    if (!document || !document->isWellFormed()) {
        logf("GWChallengeService: %s is no stored challenge (not an XML document)", path.c_str());
        return nullptr;
    }
    // Declared outside the `if` because `map` is a plain pointer into it and is still used after
    // that block ends.
    GWPointer<GWResourceNameMap> fallback;
    const GWResourceNameMap* map = self ? self->getKnownResources() : nullptr;
    if (!map) {
        fallback = GWPointer<GWResourceNameMap>(new GWResourceNameMap);
        // A temporary service fills the map, so the element names are listed in one place and are
        // the same with or without a shared instance.
        make<GWChallengeService>()->populateKnownResources(fallback.get());
        map = fallback.get();
    }
    Ref<GWPaginatedSeries> series = GWResource::resourcesFromXml(document.get(), map);
    if (!series) return nullptr;
    // The first challenge to user wins and entries of other classes are passed over. The returned
    // Ref holds the challenge on its own account, as the series goes away on return.
    for (const Ref<Object>& object : *series)
        if (auto* challenge = dynamic_cast<GWChallengeToUser*>(object.get())) return Ref<GWChallengeToUser>(challenge);
    // Well-formed XML without a challenge to user ends here, with null and no log line.
    return nullptr;
}

// Definitions ---------------------------------------------------------------------------------------------

void GWChallengeDefinitionService::populateKnownResources(GWResourceNameMap* map) {
    // Both names are needed, because the path challenge_definitions.xml serves the plain index as
    // well as the statistics, and each statistics entry has a definition nested in it.
    map->addResource("challenge_definition", "GWChallengeDefinition");
    map->addResource("challenge_definition_stats", "GWChallengeDefinitionStats");
}

Ref<GWRequestHandle> GWChallengeDefinitionService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // An instance method, unlike the other requests here, so the caller must already hold the
    // service. It sends no parameters.
    return getAction("challenge_definitions.xml", nullptr, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWChallengeDefinitionService::getChallengeDefinitionWithId(const std::string& id, const GWDelegate& onSuccess,
                                                                                const GWDelegate& onFailure) {
    GWChallengeDefinitionService* self = sharedInstance();
    if (!self) return nullptr;
    // An empty id would build the path challenge_definitions/.xml, so it is refused before a
    // request is made.
    if (id.empty()) {
        onFailure.invoke(nullptr);
        return nullptr;
    }
    return self->getAction("challenge_definitions/" + id + ".xml", nullptr, onSuccess, onFailure, 0, nullptr);
}

void GWChallengeDefinitionService::getChallengeDefinitionStatsForLocalUser(uint32_t page,
                                                                           const std::optional<std::string>& clientApplicationId,
                                                                           const std::optional<std::string>& comparedToUserId,
                                                                           const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWChallengeDefinitionService* self = sharedInstance();
    if (!self) return;
    Parameters params = GWService::newParameters();
    // This flag is what sets the request apart from the plain index, which uses the same path
    // without parameters.
    addChallengeFlag(params, "challenge_definition_stats");
    // Asks for 20 entries a page, so page 2 is meant to hold entries 21 to 40; the page number has
    // to be read together with this size.
    add(params, "per_page", "20");
    addPage(params, page);
    // Only an absent id is replaced by the running game's; an empty one is sent as given.
    add(params, "client_application_id", clientApplicationId.value_or(runningGame()));
    addIfGiven(params, "compared_user_id", comparedToUserId);
    self->getAction("challenge_definitions.xml", params, onSuccess, onFailure, 2, challengeServiceNotice(kDownloading).get());
}

GWPointer<GWResourceDataMap> GWChallengeDefinitionStats::getDataMap() const {
    // Built on the first call and then shared by all stats objects, so the setters must not
    // capture an instance; they receive the object to fill as `r`. The static_casts hold only
    // while this map is used for GWChallengeDefinitionStats.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addNestedResourceField(
            "challenge_definition",
            [](GWResource& r, const auto& v) { static_cast<GWChallengeDefinitionStats&>(r).mChallengeDefinition = v.resource; },
            "GWChallengeDefinition");
        // Makes the setter for one count from a pointer to its member, so the five fields below
        // share the same parsing.
        auto count = [](int32_t GWChallengeDefinitionStats::*member, bool compared) {
            return [member, compared](GWResource& r, const GWResourceDataMap::FieldValue& v) {
                auto& stats = static_cast<GWChallengeDefinitionStats&>(r);
                stats.*member = GWResourceFieldCodec<int32_t>::fromText(v.text);
                // The comparison flag depends on the text being present, not on its value: "0"
                // sets the count to 0 and the flag to true, while an empty text leaves the flag
                // alone. Nothing here sets it back to false.
                if (compared && !v.text.empty()) stats.mComparison = true;
            };
        };
        m->addField("local_users_wins", count(&GWChallengeDefinitionStats::mLocalUsersWins, false));
        m->addField("local_users_losses", count(&GWChallengeDefinitionStats::mLocalUsersLosses, false));
        m->addField("local_users_ties", count(&GWChallengeDefinitionStats::mLocalUsersTies, false));
        // The compared player has wins and losses but no ties field, and either of the two is
        // enough to mark the stats as a comparison.
        m->addField("compared_users_wins", count(&GWChallengeDefinitionStats::mComparedUsersWins, true));
        m->addField("compared_users_losses", count(&GWChallengeDefinitionStats::mComparedUsersLosses, true));
        return m;
    }();
    return map;
}

}  // namespace gw
