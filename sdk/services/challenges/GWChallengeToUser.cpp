/*
 * Maps one recipient's challenge record between reply fields and members, and sends the
 * recipient's answer to the service. Completing or rejecting starts a service request registered
 * under kModule; its reply comes back to a handler on the same object, which passes it to the
 * class-wide delegate if one is set. The banner getters walk from the record to its challenge and
 * on to the challenger or the definition, and give empty text or false where a link is missing.
 */
#include "sdk/services/challenges/GWChallengeToUser.h"

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeDefinition.h"
#include "sdk/services/challenges/GWChallengeService.h"

namespace gw {
namespace {

// Returns a reference to the pointer itself, so setDelegate assigns through it and the reply
// handlers read the same slot. It is null until a delegate is set.
GWChallengeToUserDelegate*& challengeToUserDelegate() {
    static GWChallengeToUserDelegate* delegate = nullptr;
    return delegate;
}

GWResourceDataMap::FieldValue textValue(std::string text) {
    GWResourceDataMap::FieldValue v;
    v.text = std::move(text);
    return v;
}

}  // namespace

GWPointer<GWResourceDataMap> GWChallengeToUser::getDataMap() const {
    // Built by the lambda on the first call and then shared by all instances. The field functions
    // must therefore work on the resource handed to them and never capture `this`.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("result_text", &GWChallengeToUser::setResultDescription, &GWChallengeToUser::resultDescription);
        // The result travels as a word: "lose" is stored as 2 and written back as "lose". Result 0
        // is written as empty text, which setResultFromString ignores on reading.
        m->addField(
            "result", [](GWResource& r, const auto& v) { static_cast<GWChallengeToUser&>(r).setResultFromString(v.text); },
            [](const GWResource& r) { return textValue(static_cast<const GWChallengeToUser&>(r).getResultAsString()); });
        m->addField("completed_at", &GWChallengeToUser::setIsCompletedFromString, &GWChallengeToUser::getIsCompletedAsString);
        m->addFieldWrittenAs("viewed", &GWChallengeToUser::setHasBeenViewed, [](const GWResource& r) {
            return textValue(static_cast<const GWChallengeToUser&>(r).getHasBeenViewedAsString());
        });
        m->addFieldWrittenAs("attempts", &GWChallengeToUser::setNumAttempts, [](const GWResource& r) {
            return textValue(static_cast<const GWChallengeToUser&>(r).getNumAttemptsAsString());
        });
        // A nested resource of another type casts to null, so the challenge is cleared rather than
        // held under a wrong type.
        m->addNestedResourceField(
            "challenge",
            [](GWResource& r, const auto& v) { static_cast<GWChallengeToUser&>(r).setChallenge(dynamic_cast<GWChallenge*>(v.resource.get())); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.resource = Ref<GWResource>(static_cast<const GWChallengeToUser&>(r).getChallenge());
                return v;
            },
            "GWChallenge");
        m->addNestedResourceField(
            "user",
            [](GWResource& r, const auto& v) { static_cast<GWChallengeToUser&>(r).setRecipient(dynamic_cast<GWUser*>(v.resource.get())); },
            [](const GWResource& r) {
                GWResourceDataMap::FieldValue v;
                v.resource = Ref<GWResource>(static_cast<const GWChallengeToUser&>(r).getRecipient());
                return v;
            },
            "GWUser");
        return m;
    }();
    return map;
}

// The member is held as a plain GWResource because the header only forward-declares GWChallenge.
// The cast back needs the full type, included here, and gives null when nothing is set.
GWChallenge* GWChallengeToUser::challenge() const { return dynamic_cast<GWChallenge*>(mChallenge.get()); }
GWUser* GWChallengeToUser::recipient() const { return dynamic_cast<GWUser*>(mRecipient.get()); }
void GWChallengeToUser::setChallenge(GWChallenge* challenge) { mChallenge = Ref<GWResource>(challenge); }
void GWChallengeToUser::setRecipient(GWUser* recipient) { mRecipient = Ref<GWResource>(recipient); }
// Only the flag is kept; the text itself is dropped, so a completion time cannot be read back from
// this object.
void GWChallengeToUser::setIsCompletedFromString(const std::string& text) {
    mIsCompleted = GWResourceFieldCodec<bool>::fromText(text);
}

namespace {
// Folds two possible gaps, no challenge and no challenger, into one null for the banner getters to
// test.
GWUser* challengerOf(const GWChallengeToUser& copy) { return copy.challenge() ? copy.challenge()->challenger() : nullptr; }
}  // namespace

std::string GWChallengeToUser::bannerChallengerName() const {
    GWUser* user = challengerOf(*this);
    return user ? user->name() : std::string();
}
std::string GWChallengeToUser::bannerChallengerPictureUrl() const {
    GWUser* user = challengerOf(*this);
    return user ? user->profilePictureUrl() : std::string();
}
bool GWChallengeToUser::bannerChallengerIsLocalPlayer() const {
    GWUser* user = challengerOf(*this);
    return user && user->isLocalUser();
}
std::string GWChallengeToUser::bannerChallengeIconUrl() const {
    GWChallengeDefinition* definition = challenge() ? challenge()->challengeDefinition() : nullptr;
    return definition ? definition->iconUrl() : std::string();
}

// The match is exact and case-sensitive: "Win" or empty text keeps the earlier result, so this
// cannot reset it to none.
void GWChallengeToUser::setResultFromString(const std::string& text) {
    if (text == "win") mResult = kResultWon;
    if (text == "lose") mResult = kResultLost;
    if (text == "tie") mResult = kResultTied;
}

std::string GWChallengeToUser::getResultAsString() const {
    switch (mResult) {
        case kResultWon: return "win";
        case kResultLost: return "lose";
        case kResultTied: return "tie";
        // Covers 0 and also any number outside 1 to 3, since setResult stores its argument
        // unchecked.
        default: return "";
    }
}

void GWChallengeToUser::setDelegate(GWChallengeToUserDelegate* delegate) {
    // The slot is emptied before the requests are cancelled, so a handler that ran during
    // cancelling would find no delegate. Swapping in another delegate cancels nothing, and replies
    // still pending go to the new one.
    challengeToUserDelegate() = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

std::optional<std::string> GWChallengeToUser::getChallengeResultIconName(int32_t result) {
    switch (result) {
        case kResultWon: return "GWChallengeIconWon.png";
        case kResultLost: return "GWChallengeIconLost.png";
        case kResultTied: return "GWChallengeIconTied.png";
        default: return std::nullopt;
    }
}

Ref<GWChallengeToUser> GWChallengeToUser::readFromFile(const std::string& path) {
    return GWChallengeService::readChallengeToUserFromFile(path);
}

bool GWChallengeToUser::writeToFile(const std::string& path) const { return GWChallengeService::writeChallengeToUserToFile(path, this); }

Ref<GWRequestHandle> GWChallengeToUser::completeWithResult(int32_t result) {
    // Returns before mResult is touched, so a result set earlier survives.
    if (result == kResultNone) return nullptr;
    // Stored before the request goes out: result() gives the new value while the reply is pending,
    // and _completeFailed leaves it in place.
    mResult = result;
    return GWRequestHandlesForModule::registered(GWChallengeService::submitChallengeResult(resourceId().value_or(""), result, mResultDescription,
                                                                GWDelegate(this, &GWChallengeToUser::_completed),
                                                                GWDelegate(this, &GWChallengeToUser::_completeFailed)), GWChallengeToUser::kModule);
}

Ref<GWRequestHandle> GWChallengeToUser::reject() {
    return GWRequestHandlesForModule::registered(GWChallengeService::rejectChallenge(resourceId().value_or(""), GWDelegate(this, &GWChallengeToUser::_rejected),
                                                          GWDelegate(this, &GWChallengeToUser::_rejectFailed)), GWChallengeToUser::kModule);
}

void GWChallengeToUser::displayCompletionWithData(const std::optional<std::vector<uint8_t>>& data,
                                                  const std::string& reChallengeDescription) {
    if (mResult == kResultNone) return;
    // The description is passed as stored, with any "%@" still in it; formattedResultDescription
    // is not applied here.
    GWChallengeService::displayChallengeCompletedModal(this, data, mResultDescription, reChallengeDescription);
}

std::string GWChallengeToUser::formattedResultDescription() const {
    // Only the first "%@" is replaced. For "Score: %@ won", `at` is 7, so the text is "Score: ",
    // the name, then " won" from position 9. A marker at the very end is fine too, because substr
    // at the string's length gives empty text.
    size_t at = mResultDescription.find("%@");
    if (at == std::string::npos) return mResultDescription;
    GWUser* who = recipient();
    // The null test comes first, so isLocalUser() and name() are reached only with a recipient.
    std::string name = !who || who->isLocalUser() ? "You" : who->name();
    return mResultDescription.substr(0, at) + name + mResultDescription.substr(at + 2);
}

// The delegate is looked up when the reply arrives, not when the request starts. The reply object
// is ignored and mIsCompleted is not changed here.
void GWChallengeToUser::_completed(Object*) {
    if (auto* d = challengeToUserDelegate()) d->didCompleteChallenge(this);
}
void GWChallengeToUser::_completeFailed(Object*) {
    if (auto* d = challengeToUserDelegate()) d->didFailCompleteChallenge(this);
}
void GWChallengeToUser::_rejected(Object*) {
    if (auto* d = challengeToUserDelegate()) d->didRejectChallenge(this);
}
void GWChallengeToUser::_rejectFailed(Object*) {
    if (auto* d = challengeToUserDelegate()) d->didFailRejectChallenge(this);
}

}  // namespace gw
