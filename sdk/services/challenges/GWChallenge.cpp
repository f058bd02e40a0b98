/*
 * Maps a challenge to and from its XML fields, and sends it or downloads its game data through
 * GWChallengeService. Both requests name this object's own handlers as delegates and are
 * registered under one module. When the reply comes, the handler passes the outcome to the
 * class-wide delegate, if one is set at that moment. Clearing the delegate cancels the module's
 * requests for every challenge at once.
 */
#include "sdk/services/challenges/GWChallenge.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/services/storage/GWS3Response.h"

namespace gw {
namespace {

// Returns a reference to the pointer, so setDelegate can assign through the call. The pointer
// starts null and owns nothing.
GWChallengeDelegate*& challengeDelegate() {
    static GWChallengeDelegate* delegate = nullptr;
    return delegate;
}

}  // namespace

// Built on the first call and shared by all challenges from then on, so it may hold accessors but
// no state of a single challenge.
GWPointer<GWResourceDataMap> GWChallenge::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("description", &GWChallenge::setChallengeDescription, &GWChallenge::challengeDescription);
        m->addField("hidden_text", &GWChallenge::setHiddenText, &GWChallenge::hiddenText);
        m->addField("user_message", &GWChallenge::setUserMessage, &GWChallenge::userMessage);
        m->addField("user_data_url", &GWChallenge::setDataUrl, &GWChallenge::challengeDataUrl);
        m->addNestedResourceField(
            "challenge_definition",
            [](GWResource& r, const auto& v) {
                // A nested resource of another class casts to null, so the definition is cleared
                // instead of pointing at the wrong type. The setter wraps the raw pointer in a
                // Ref, which keeps the definition alive after the reply is gone.
                static_cast<GWChallenge&>(r).setChallengeDefinition(dynamic_cast<GWChallengeDefinition*>(v.resource.get()));
            },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.resource = Ref<GWResource>(static_cast<const GWChallenge&>(r).getChallengeDefinition());
                return v;
            },
            "GWChallengeDefinition");
        m->addNestedResourceField(
            "user",
            [](GWResource& r, const auto& v) { static_cast<GWChallenge&>(r).setChallenger(dynamic_cast<GWUser*>(v.resource.get())); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.resource = Ref<GWResource>(static_cast<const GWChallenge&>(r).getChallenger());
                return v;
            },
            "GWUser");
        return m;
    }();
    return map;
}

// The sender is stored as a plain GWResource because the header only forward-declares GWUser; the
// cast needs the full class, which is included here.
GWUser* GWChallenge::challenger() const { return dynamic_cast<GWUser*>(mChallenger.get()); }

void GWChallenge::setChallenger(GWUser* user) { mChallenger = Ref<GWResource>(user); }

void GWChallenge::setDelegate(GWChallengeDelegate* delegate) {
    challengeDelegate() = delegate;
    // The pointer is already null at this point, so a handler that still ran during the cancelling
    // would find no delegate to call.
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

void GWChallenge::displayAndSendChallenge() {
    // Empty when there is no definition or when the definition has no id.
    std::string definitionId = mChallengeDefinition ? mChallengeDefinition->resourceId().value_or("") : "";
    GWChallengeService::displaySendChallengeModal(definitionId, mChallengeDescription, mChallengeData);
}

Ref<GWRequestHandle> GWChallenge::sendChallenge(const GWChallenge* challenge, const std::vector<std::string>& userIds,
                                                const GWChallengeToUser* inResponseTo) {
    (void)challenge;
    std::string definitionId = mChallengeDefinition ? mChallengeDefinition->resourceId().value_or("") : "";
    // Stays empty both for a fresh challenge and when the answered one carries no id.
    std::optional<std::string> answered = inResponseTo ? inResponseTo->resourceId() : std::nullopt;
    // An empty message is passed on as absent, while the hidden text goes along as it is, even
    // when empty.
    std::optional<std::string> message = mUserMessage.empty() ? std::nullopt : std::optional<std::string>(mUserMessage);
    return GWRequestHandlesForModule::registered(GWChallengeService::sendChallenge(definitionId, mChallengeDescription, mChallengeData, message, mHiddenText,
                                                        userIds, answered, GWDelegate(this, &GWChallenge::_sent),
                                                        GWDelegate(this, &GWChallenge::_sendFailed)), GWChallenge::kModule);
}

Ref<GWRequestHandle> GWChallenge::downloadChallengeData() {
    return GWRequestHandlesForModule::registered(GWChallengeService::downloadChallengeData(mChallengeDataUrl, GWDelegate(this, &GWChallenge::_dataDownloaded),
                                                                GWDelegate(this, &GWChallenge::_dataFailed)), GWChallenge::kModule);
}

void GWChallenge::_sent(Object*) {
    if (auto* d = challengeDelegate()) d->didSendChallenge(this);
}

void GWChallenge::_sendFailed(Object*) {
    if (auto* d = challengeDelegate()) d->didFailSendChallenge(this);
}

void GWChallenge::_dataDownloaded(Object* response) {
    auto* result = dynamic_cast<GWS3Response*>(response);
    // Only a storage response that has data replaces the bytes. Otherwise the earlier ones stay
    // and are what the delegate gets: a challenge built with 3 bytes reports those 3, and one that
    // never had data reports an empty vector.
    if (result && result->data()) mChallengeData = result->data();
    if (auto* d = challengeDelegate()) d->didDownloadChallengeData(mChallengeData.value_or(Bytes()), this);
}

void GWChallenge::_dataFailed(Object*) {
    if (auto* d = challengeDelegate()) d->didFailDownloadChallengeDataGWChallenge(this);
}

}  // namespace gw
