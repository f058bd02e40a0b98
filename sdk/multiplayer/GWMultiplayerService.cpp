/*
 * Keeps one shared instance and moves it along tick by tick. Until mLoginToken is nonzero,
 * internalProcess does nothing but try to log in; afterwards it decides which lobby, move and
 * forced-action requests are due. Requests are encoded into a single buffer and handed to GWMPNet
 * by send, and the static callbacks look up sInstance again before passing on the answer. Login
 * and lobby replies go through takeHeader, which adjusts the polling periods and may log the
 * service out. Push payloads enter beside this loop: one from a launch waits for a lobby reply,
 * others go to the notice sink.
 */
#include "sdk/multiplayer/GWMultiplayerService.h"

#include <algorithm>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"

namespace gw {
namespace {

GWMultiplayerService* sInstance = nullptr;  // owned: one reference, released by shutdownService
GWMultiplayerService::IdentitySource sIdentitySource;
GWMultiplayerService::NoticeSink sNoticeSink;
std::optional<std::string> sMasterUrlOverride;
std::optional<std::string> sApplicationIdOverride;

// Counts `timer` down by `dt`; true when it ran out.
bool runsOut(double& timer, double dt) {
    // A timer that runs out is not reloaded here, so the caller must set it again. With 0.25 left
    // and steps of 0.1 it goes to 0.15, then 0.05, and the third call answers true.
    if (dt >= timer) return true;
    timer -= dt;
    return false;
}

}  // namespace

// Start and end -------------------------------------------------------------------------------------------

void GWMultiplayerService::setIdentitySource(IdentitySource source) { sIdentitySource = std::move(source); }
void GWMultiplayerService::setNoticeSink(NoticeSink sink) { sNoticeSink = std::move(sink); }
void GWMultiplayerService::setMasterUrlOverride(std::optional<std::string> url) { sMasterUrlOverride = std::move(url); }
void GWMultiplayerService::setApplicationIdOverride(std::optional<std::string> id) { sApplicationIdOverride = std::move(id); }
const std::optional<std::string>& GWMultiplayerService::masterUrlOverride() { return sMasterUrlOverride; }
const std::optional<std::string>& GWMultiplayerService::applicationIdOverride() { return sApplicationIdOverride; }

GWMultiplayerService::GWMultiplayerService() : mBufferData(kGWMPRequestBufferSize) {
    std::string master;
    if (sMasterUrlOverride) {
        master = *sMasterUrlOverride;
    } else if (auto* settings = GWSettings::Instance()) {
        master = settings->getSetting("multiplayer-server-url").value_or("");
    }
    GWMPNet::createWithMasterURL(master);
    GWMPNet::setFailureHandler(&GWMultiplayerService::internalSignalNetworkFailure);
    mProcessLastTime = RunLoop::main().now();
    // One empty slot from the start, so getGame() has something to return before setSlotArraySize
    // is called.
    mSlotArray.push_back(Ref<GWMultiplayerGame>::adopt(new GWMultiplayerGame));
}

GWMultiplayerService::~GWMultiplayerService() = default;

void GWMultiplayerService::initializeService() {
    if (sInstance) return;
    sInstance = new GWMultiplayerService;
    sInstance->init();
}

void GWMultiplayerService::populateKnownResources(GWResourceNameMap*) {}

void GWMultiplayerService::shutdownService() {
    GWMultiplayerService* s = sInstance;
    if (!s) return;
    s->mSlotArray.clear();
    s->mChallenges.clear();
    s->mLaunchingGameOptions = Value();
    s->mLaunchingGameSlot = -1;
    // Cleared before internalLogout below, which would otherwise call
    // didLogoutFromMultiplayerServer in the middle of the teardown.
    s->mDelegate = nullptr;
    if (s->mProcessTimer) {
        // One last tick sends what is queued.
        s->mGetGamesTimer = 0;
        s->mGetMovesTimer = 0;
        s->internalProcess();
    }
    internalStopProcessing();
    s->mOutgoingMoveQueue.reset();
    s->mIncomingMoveQueue.reset();
    s->mAnomalyProcessor.reset();
    // Must come before GWMPNet::destroy, because logging out still cancels move requests through
    // the transport.
    s->internalLogout();
    // The static callbacks and the failure handler test sInstance, so from here on anything the
    // transport reports while it is destroyed finds no service. The local pointer keeps the object
    // reachable for the final release.
    sInstance = nullptr;
    GWMPNet::destroy();
    GWMPNet::setFailureHandler(nullptr);
    sMasterUrlOverride.reset();
    sApplicationIdOverride.reset();
    s->release();
}

GWMultiplayerService* GWMultiplayerService::sharedInstance() { return sInstance; }

void GWMultiplayerService::internalStartProcessing() {
    if (!sInstance) return;
    internalStopProcessing();
    // Without this the time spent stopped would count as one huge first step and run out every
    // timer at once.
    sInstance->mProcessLastTime = RunLoop::main().now();
    sInstance->mProcessTimer = RunLoop::main().scheduleTimer(kTickInterval, true, [](Timer&) {
        if (sInstance) sInstance->internalProcess();
    });
}

void GWMultiplayerService::internalStopProcessing() {
    if (!sInstance || !sInstance->mProcessTimer) return;
    sInstance->mProcessTimer->invalidate();
    sInstance->mProcessTimer.reset();
}

void GWMultiplayerService::internalProcess() {
    double now = RunLoop::main().now();
    double dt = now - mProcessLastTime;
    mProcessLastTime = now;

    if (mLoginToken == 0) {
        // The timer stands still while a login is out, because the in-process test comes first.
        // The retry delay therefore counts from the reply: a login refused after 2 s is tried
        // again about 3 s after that.
        if (!mLoginInProcess && runsOut(mLoginTimer, dt)) internalLogin();
        return;
    }
    // A pending launch makes the lobby due at every tick, even when the game is not viewing it,
    // until a lobby reply clears the slot. internalGetGames itself refuses to send a second
    // request while one is out.
    if ((mViewingGames && runsOut(mGetGamesTimer, dt)) || mLaunchingGameSlot != -1) {
        mGetGamesTimer = mUpdateRateGetGames;
        internalGetGames();
    }
    GWMultiplayerGame* game = activeGame();
    // The moves timer only runs down while a game is active.
    if (game && runsOut(mGetMovesTimer, dt)) {
        mGetMovesTimer = mUpdateRateGetMoves;
        internalGetMoves();
    }
    // Forced actions go for their own game, whether it is the active one or not.
    if (mAnomalyProcessor.waitingCount() > 0)
        internalSendAnomalies();
    else if (game && !mOutgoingMoveQueue.moves.empty() && !mOutgoingMoveQueue.movesSent)
        internalSendMoves();
}

void GWMultiplayerService::internalSignalNetworkFailure(unsigned reason) {
    if (!sInstance) return;
    // A transport that gives up never answers the request it held: a login waiting there would hold
    // the in-process mark for good, and no login would ever be tried again. It is tried again after
    // the usual delay instead.
    sInstance->mLoginInProcess = false;
    if (sInstance->mDelegate) sInstance->mDelegate->networkFailureWithReason(reason);
}

// Plain state --------------------------------------------------------------------------------------------

void GWMultiplayerService::setDelegate(GWMultiplayerDelegate* delegate) {
    if (sInstance) sInstance->mDelegate = delegate;
}
void GWMultiplayerService::unsetDelegate(GWMultiplayerDelegate*) {
    if (sInstance) sInstance->mDelegate = nullptr;
}

void GWMultiplayerService::startViewingGames() {
    if (!sInstance) return;
    // Only the change from not viewing to viewing makes a request due at once; repeated calls
    // leave the running period alone.
    if (!sInstance->mViewingGames) sInstance->mGetGamesTimer = 0;
    sInstance->mViewingGames = true;
}
void GWMultiplayerService::stopViewingGames() {
    if (sInstance) sInstance->mViewingGames = false;
}
bool GWMultiplayerService::isViewingGames() { return sInstance && sInstance->mViewingGames; }
bool GWMultiplayerService::isLoggedIn() { return sInstance && sInstance->mLoginToken != 0; }

void GWMultiplayerService::setSlotArraySize(unsigned size) {
    if (!sInstance) return;
    // Releases the service's references to the old slots along with any lobby actions queued on
    // them, so pointers obtained earlier from getSlot must not be relied on afterwards.
    sInstance->mSlotArray.clear();
    for (unsigned i = 0; i < size; ++i) {
        auto slot = Ref<GWMultiplayerGame>::adopt(new GWMultiplayerGame);
        // The number has 8 bits and the lobby uses 255 to mark a challenge, so slot numbers stay
        // distinct for sizes up to 255, that is 0 to 254.
        slot->gameSlot = static_cast<uint8_t>(i);
        sInstance->mSlotArray.push_back(std::move(slot));
    }
    // The old index would now point at a fresh slot holding no game.
    sInstance->mActiveGameSlot = -1;
}
unsigned GWMultiplayerService::getSlotCount() { return sInstance ? static_cast<unsigned>(sInstance->mSlotArray.size()) : 0; }
GWMultiplayerGame* GWMultiplayerService::getSlot(unsigned index) {
    return sInstance && index < sInstance->mSlotArray.size() ? sInstance->mSlotArray[index].get() : nullptr;
}
// This is the number of records in the last accepted lobby reply, with challenges among them,
// rather than a count made over mSlotArray. Logging out sets it to 0.
unsigned GWMultiplayerService::getNonEmptyGameSlotCount() { return sInstance ? sInstance->mGameCount : 0; }
int GWMultiplayerService::getActiveGameSlot() {
    if (!sInstance) return -1;
    // Called for its side effect: it resets an index whose slot no longer holds an active game.
    sInstance->activeGame();
    return sInstance->mActiveGameSlot;
}
unsigned GWMultiplayerService::getNumberOfChallenges() { return sInstance ? static_cast<unsigned>(sInstance->mChallenges.size()) : 0; }
GWMultiplayerGame* GWMultiplayerService::getChallengeAtIndex(unsigned index) {
    // The service drops its references to the challenges at the next accepted lobby reply, so the
    // pointer is only good until then.
    return sInstance && index < sInstance->mChallenges.size() ? sInstance->mChallenges[index].get() : nullptr;
}
void GWMultiplayerService::setChallengeAutoAssign(bool autoAssign) {
    if (sInstance) sInstance->mChallengesAutoAssign = autoAssign;
}

// The active game is kept as an index because lobby replies refill the slots in place. Each lookup
// checks the index again and forgets it once the slot is gone or inactive, so callers must expect
// null at any time.
GWMultiplayerGame* GWMultiplayerService::activeGame() {
    if (mActiveGameSlot < 0) return nullptr;
    if (static_cast<size_t>(mActiveGameSlot) >= mSlotArray.size() || !mSlotArray[mActiveGameSlot]->isActive()) {
        mActiveGameSlot = -1;
        return nullptr;
    }
    return mSlotArray[mActiveGameSlot].get();
}

uint8_t GWMultiplayerService::activeGameCurrentPlayer() { return sInstance ? sInstance->mActiveGameCurrentPlayer : 0; }

void GWMultiplayerService::createMoveQueueWithOutgoingSize(size_t outgoing, size_t incoming) {
    if (!sInstance) return;
    // Comes first so that an answer about moves in the old queues is not applied to the new, empty
    // ones.
    sInstance->dropInFlightMoveRequests();
    sInstance->mOutgoingMoveQueue = GWMPOutgoingMoveQueue(outgoing);
    sInstance->mIncomingMoveQueue = GWMPIncomingMoveQueue(incoming);
}

// Random numbers both players draw alike --------------------------------------------------------------

uint32_t GWMultiplayerService::randomValue() {
    if (!sInstance) return 0;
    // Relies on unsigned arithmetic wrapping at 32 bits. Every call advances the sequence, so both
    // players must draw equally often and in the same order. From state 1 the next value is 214013
    // + 2531011 = 2745024.
    sInstance->mRandomValueVar = sInstance->mRandomValueVar * 214013u + 2531011u;
    return sInstance->mRandomValueVar;
}

uint32_t GWMultiplayerService::randomRange(uint32_t a, uint32_t b) {
    // Equal bounds take nothing from the sequence; all others take exactly one value.
    if (a == b) return a;
    uint32_t lo = std::min(a, b), hi = std::max(a, b);
    uint32_t span = hi - lo + 1;  // 0 for the whole range
    uint32_t r = randomValue();
    // For bounds 1 and 6 the span is 6, and a draw of 2745024 gives 1 + 0 = 1. The full range
    // wraps the span to 0, which must not reach the remainder.
    return span == 0 ? r : lo + r % span;
}

// Login and logout --------------------------------------------------------------------------------------

bool GWMultiplayerService::send(const GWMPEncoded& encoded, ReplyCallback callback) {
    if (!encoded.result.ok()) {
        logf("multiplayer: request not sent: %s", encoded.result.message().c_str());
        return false;
    }
    // The encoder's result carries only the size; the bytes lie in mBufferData. No other request
    // may be encoded between encoding this one and sending it.
    return GWMPNet::requestWithBytes(mBufferData.data(), encoded.size, callback);
}

void GWMultiplayerService::internalLogin() {
    std::optional<GWMultiplayerIdentity> identity = sIdentitySource ? sIdentitySource() : std::nullopt;
    // Leaves before the timer is reloaded, so a player who logs in is noticed within a tick or so
    // instead of after the retry delay.
    if (!identity || identity->userId.empty() || identity->clientApplicationId.empty() || identity->accessToken.empty()) return;
    // Set before sending, so a request that could not be sent also waits the full delay.
    mLoginTimer = kLoginRetryDelay;
    GWMPLoginRequest request;
    request.applicationId = sApplicationIdOverride.value_or(identity->clientApplicationId);
    request.clientApplicationId = identity->clientApplicationId;
    request.userId = identity->userId;
    request.accessToken = identity->accessToken;
    if (auto* settings = GWSettings::Instance()) request.version = settings->getClientBundleVersion().value_or("");
    // Marked only when the request went out, since otherwise no reply would come to clear the
    // mark.
    if (send(mEncoder.login(request, mBufferData), onLoginReply)) mLoginInProcess = true;
}

void GWMultiplayerService::loginResponse(std::span<const uint8_t> bytes) {
    mLoginInProcess = false;
    GWMPLoginReply reply;
    auto result = mDecoder.login(bytes, reply);
    // The header is taken even from a refused reply, so its periods and statuses still count.
    if (!takeHeader(reply.header) || !GWMPReplyDecoder::accepted(reply, result)) return;
    // Token 0 is the logged-out state: taking it and telling the delegate of a login would report a
    // login that never was, and the next tick would log in again. Such a reply is a refused login.
    if (reply.token == 0) return;
    // Moves left from an earlier login must not be sent under the new token.
    mOutgoingMoveQueue.reset();
    mIncomingMoveQueue.reset();
    mLoginToken = reply.token;
    if (mDelegate) mDelegate->didLoginToMultiplayerServer();
}

void GWMultiplayerService::dropInFlightMoveRequests() {
    // A cancelled request brings no reply to clear these marks, and with movesSent left set
    // internalProcess would never send moves again.
    mOutgoingMoveQueue.movesSent = false;
    mIncomingMoveQueue.gettingMoves = false;
    GWMPNet::cancelRequestsForCallback(onGetMovesReply);
    GWMPNet::cancelRequestsForCallback(onSendMovesReply);
}

void GWMultiplayerService::internalLogout() {
    mLoginToken = 0;
    mGameCount = 0;
    for (auto& slot : mSlotArray) slot->cleanupGameSlot();
    dropInFlightMoveRequests();
    // Told last, so a delegate that asks isLoggedIn from the callback already gets false.
    if (mDelegate) mDelegate->didLogoutFromMultiplayerServer();
}

// The header of every reply: the periods, then the statuses that mean something on their own. False
// when the service logged out over it.
bool GWMultiplayerService::takeHeader(const GWMPReplyHeader& header) {
    if (header.hasPeriods) {
        // Periods are in seconds and apply from the next reload; a countdown already running keeps
        // its old length.
        mUpdateRateGetGames = header.getGamesPeriod;
        mUpdateRateGetMoves = header.getMovesPeriod;
    }
    if (header.status == kGWMPStatusNetworkFailure) internalSignalNetworkFailure(3);
    if (header.status == kGWMPStatusTokenExpired) {
        internalLogout();
        return false;
    }
    return true;
}

// The transport's callbacks: they run on the main loop with the reply's bytes (none for a failure).
int GWMultiplayerService::onLoginReply(const uint8_t* bytes, size_t size) {
    if (sInstance) sInstance->loginResponse({bytes, size});
    return 0;
}
int GWMultiplayerService::onGetGamesReply(const uint8_t* bytes, size_t size) {
    if (sInstance) sInstance->getGamesResponse({bytes, size});
    return 0;
}
int GWMultiplayerService::onSendMovesReply(const uint8_t* bytes, size_t size) {
    if (sInstance) sInstance->sendMovesResponse({bytes, size});
    return 0;
}
int GWMultiplayerService::onGetMovesReply(const uint8_t* bytes, size_t size) {
    // dropInFlightMoveRequests cancels by callback, so the two move requests need callbacks that
    // no other request shares.
    if (sInstance) sInstance->getMovesResponse({bytes, size});
    return 0;
}
int GWMultiplayerService::onSendAnomaliesReply(const uint8_t* bytes, size_t size) {
    if (sInstance) sInstance->sendAnomaliesResponse({bytes, size});
    return 0;
}

// Push notifications -------------------------------------------------------------------------------------

bool GWMultiplayerService::notificationIsMultiplayer(const Value& payload) {
    return payload["notification_type"].asString() == "mp";
}

void GWMultiplayerService::internalProcessPushNotification(const Value& payload, bool fromLaunch) {
    if (!sInstance) return;
    if (fromLaunch) {
        // The slot may arrive as text or as a number: "3" gives 3, and text without leading digits
        // gives 0.
        int64_t slot = payload["slot"].isString() ? std::atoll(payload["slot"].asString().c_str()) : payload["slot"].asInt(0);
        // A slot the game does not have cannot be launched into.
        if (slot < 0 || slot >= static_cast<int64_t>(sInstance->mSlotArray.size())) return;
        sInstance->mLaunchingGameSlot = static_cast<int>(slot);
        sInstance->mLaunchingGameOptions = payload;
        return;
    }
    if (sNoticeSink) sNoticeSink(payload);
}

void GWMultiplayerService::handleInputResponseFromPushNotification(const Value& payload) {
    if (!sInstance || !sInstance->mDelegate) return;
    int64_t slot = payload["slot"].isString() ? std::atoll(payload["slot"].asString().c_str()) : payload["slot"].asInt(0);
    // A negative slot is ruled out before the conversion to unsigned, and getSlot answers null
    // past the count; the delegate then hears nothing.
    GWMultiplayerGame* game = slot >= 0 ? getSlot(static_cast<unsigned>(slot)) : nullptr;
    if (game) sInstance->mDelegate->gameRequestedFromPushRequest(game, payload);
}

}  // namespace gw
