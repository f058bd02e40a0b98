/*
 * Holds the state of a Plaza login, stores it in the user defaults and limits how fast requests
 * start. begin() records and saves a login, resume() loads it back and announces it, and logout()
 * clears both memory and storage. Requests enter through send(); those beyond the burst limit wait
 * in a queue that a single timer empties in order. Delegates and requests run code of their own
 * while being called, so state is updated before such calls wherever they could re-enter.
 */
#include "sdk/accounts/plaza/PZSession.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZRequest.h"

namespace gw {
namespace {

// The names under which earlier launches stored their session; with a changed name resume() would
// no longer find the saved value.
constexpr const char* kUserIdKey = "PZUserId";
constexpr const char* kSessionKeyKey = "PZSessionKey";
constexpr const char* kSessionSecretKey = "PZSessionSecret";
constexpr const char* kSessionExpiresKey = "PZSessionExpires";

PZSession* gSharedSession = nullptr;  // not retained

}  // namespace

Ref<PZSession> PZSession::sessionForApplication(std::string key, std::string secret, PZSessionDelegate* delegate) {
    auto session = make<PZSession>(std::move(key), std::move(secret), std::nullopt);
    session->addDelegate(delegate);
    return session;
}

Ref<PZSession> PZSession::sessionForApplication(std::string key, GetSessionProxy proxy, PZSessionDelegate* delegate) {
    auto session = make<PZSession>(std::move(key), std::nullopt, std::move(proxy.url));
    session->addDelegate(delegate);
    return session;
}

PZSession::PZSession(std::string key, std::optional<std::string> secret, std::optional<std::string> getSessionProxy)
    : mApiKey(std::move(key)),
      mApiSecret(std::move(secret)),
      mGetSessionProxy(std::move(getSessionProxy)),
      mApiURL(PZHosts::kApiURL),
      mApiSecureURL(PZHosts::kApiSecureURL) {
    // Fills the slot whenever it is empty, so a session created after the shared one was destroyed
    // becomes the shared one in turn.
    if (!gSharedSession) gSharedSession = this;
}

PZSession::~PZSession() {
    // Another session may have been made the shared one through setSession(), and that one must
    // stay.
    if (gSharedSession == this) gSharedSession = nullptr;
}

PZSession* PZSession::session() { return gSharedSession; }
void PZSession::setSession(PZSession* session) { gSharedSession = session; }

// call() copies the address when it is made, so requests already queued keep the old one.
void PZSession::setApiURLs(std::string http, std::string https) {
    mApiURL = std::move(http);
    mApiSecureURL = std::move(https);
}

void PZSession::addDelegate(PZSessionDelegate* delegate) {
    if (delegate) mDelegates.push_back(delegate);
}

void PZSession::removeDelegate(PZSessionDelegate* delegate) {
    std::erase(mDelegates, delegate);
}

template <typename Fn>
void PZSession::forEachDelegate(Fn fn) {
    Ref<PZSession> keep(this);  // a delegate may drop the last reference to this session
    // Delegates may add or remove entries while being told, which would invalidate iterators into
    // the live list. The copy fixes who may hear this event and the search drops those removed
    // meanwhile: if the first of two removes the second, the second is skipped. One added
    // meanwhile hears the next event.
    const std::vector<PZSessionDelegate*> snapshot = mDelegates;
    for (PZSessionDelegate* d : snapshot)
        if (std::find(mDelegates.begin(), mDelegates.end(), d) != mDelegates.end()) fn(*d);
}

void PZSession::begin(uint64_t uid, std::string sessionKey, std::optional<std::string> sessionSecret,
                      std::optional<Date> expires) {
    mUid = uid;
    mSessionKey = std::move(sessionKey);
    mSessionSecret = std::move(sessionSecret);
    mExpirationDate = expires;
    save();
}

bool PZSession::resume() {
    UserDefaults& defaults = UserDefaults::standard();
    const Value uidValue = defaults.objectForKey(kUserIdKey);
    // A user id not stored as a number is left to integerForKey() to convert; 0 means nobody and
    // ends the attempt.
    const auto uid = static_cast<uint64_t>(uidValue.isNumber() ? uidValue.asInt() : defaults.integerForKey(kUserIdKey));
    if (uid == 0) return false;

    std::optional<Date> expires;
    const Value expiresValue = defaults.objectForKey(kSessionExpiresKey);
    if (!expiresValue.isNull()) {
        // A damaged entry must not turn into a session that never expires.
        if (!expiresValue.isDate()) return false;
        // A session ending at this very moment counts as expired, since the difference is then 0.
        // An absent entry means no expiry and skips this check.
        if (expiresValue.asDate().secondsSince1970 - Date::now().secondsSince1970 <= 0) return false;
        expires = expiresValue.asDate();
    }

    // Without its key a session cannot sign a call: telling the delegates of a login would be a lie.
    const Value key = defaults.objectForKey(kSessionKeyKey);
    if (!key.isString()) return false;
    // Optional, unlike the key: without it PZRequest::call signs with the application secret.
    const Value secret = defaults.objectForKey(kSessionSecretKey);

    // Assigned only after every check has passed, so a refused resume leaves the current session
    // untouched.
    mUid = uid;
    mSessionKey = key.asString();
    mSessionSecret = secret.isString() ? std::optional<std::string>(secret.asString()) : std::nullopt;
    mExpirationDate = expires;
    forEachDelegate([&](PZSessionDelegate& d) { d.sessionDidLogin(*this, mUid); });
    return true;
}

void PZSession::cancelLogin() {
    if (isConnected()) return;
    forEachDelegate([&](PZSessionDelegate& d) { d.sessionDidNotLogin(*this); });
}

void PZSession::logout() {
    if (!isConnected()) {
        // Even with no session in memory, a saved one that was not resumed and Plaza's cookies may
        // remain, so both are removed without telling the delegates.
        deletePlazaCookies();
        unsave();
        return;
    }
    Ref<PZSession> keep(this);
    const uint64_t uid = mUid;
    // Told while the key and secret are still held, so a delegate can still read them. The copied
    // uid stays the same for each of them.
    forEachDelegate([&](PZSessionDelegate& d) { d.sessionWillLogout(*this, uid); });
    deletePlazaCookies();
    mUid = 0;
    mSessionKey.reset();
    mSessionSecret.reset();
    mExpirationDate.reset();
    // Done before the last notice, so that a delegate beginning a new session in sessionDidLogout
    // does not have it erased here.
    unsave();
    forEachDelegate([&](PZSessionDelegate& d) { d.sessionDidLogout(*this); });
}

void PZSession::save() {
    UserDefaults& defaults = UserDefaults::standard();
    // Each entry is written even when its value is not held, so nothing of an earlier session
    // remains beside the new one.
    if (mUid != 0)
        defaults.setObject(Value(mUid), kUserIdKey);
    else
        defaults.removeObjectForKey(kUserIdKey);
    defaults.setObject(mSessionKey ? Value(*mSessionKey) : Value(), kSessionKeyKey);
    defaults.setObject(mSessionSecret ? Value(*mSessionSecret) : Value(), kSessionSecretKey);
    defaults.setObject(mExpirationDate ? Value(*mExpirationDate) : Value(), kSessionExpiresKey);
    defaults.synchronize();
}

void PZSession::unsave() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(kUserIdKey);
    defaults.removeObjectForKey(kSessionKeyKey);
    defaults.removeObjectForKey(kSessionSecretKey);
    defaults.removeObjectForKey(kSessionExpiresKey);
    defaults.synchronize();
}

void PZSession::send(const Ref<PZRequest>& request) { performRequest(request, true); }

bool PZSession::performRequest(const Ref<PZRequest>& request, bool enqueue) {
    if (!request) return false;
    const double now = RunLoop::current().now();
    // A burst lasts two seconds from its first request. "No burst yet" is kept apart from "a burst
    // began this very instant", so requests issued within one run-loop turn are throttled too.
    if (mLastRequestTime && now - *mLastRequestTime < kBurstSeconds) {
        // With a burst begun at 10.0, the second and third requests raise the count to 2 and 3 and
        // start; the fourth makes it 4 and is refused. It stops growing there, however many more
        // are refused. At 12.0 the burst is over and the next request opens a new one.
        if (mRequestBurstCount <= kMaxBurstRequests) ++mRequestBurstCount;
        if (mRequestBurstCount > kMaxBurstRequests) {
            // flushRequestQueue() passes false because it puts the refused request back itself;
            // queuing it here would send it to the end.
            if (enqueue) {
                mRequestQueue.push_back(request);
                startFlushTimer();
            }
            return false;
        }
        request->connect();
        return true;
    }
    // Book the new burst before starting: the request's delegate may send another one at once.
    mRequestBurstCount = 1;
    mLastRequestTime = now;
    request->connect();
    return true;
}

void PZSession::startFlushTimer() {
    // One timer serves the whole queue, however many requests are added while it is pending.
    if (mRequestTimerPending) return;
    RunLoop& loop = RunLoop::current();
    const double sinceBurst = mLastRequestTime ? loop.now() - *mLastRequestTime : 0.0;
    // Waits for the rest of the burst: begun at 10.0 and asked at 10.5, it gives 1.5 seconds. The
    // lower bound covers a burst that has already ended.
    const double delay = std::max(0.0, kBurstSeconds - sinceBurst);
    mRequestTimerPending = true;
    Ref<PZSession> self(this);  // the pending timer keeps the session alive until it fires
    loop.scheduleTimer(delay, false, [self](Timer&) { self->requestTimerReady(); });
}

void PZSession::requestTimerReady() {
    // Cleared before the flush, which may need another timer; startFlushTimer() would otherwise
    // return early and leave the queue waiting.
    mRequestTimerPending = false;
    flushRequestQueue();
}

void PZSession::flushRequestQueue() {
    while (!mRequestQueue.empty()) {
        // Taken off the queue before it starts, because its delegate may send further requests and
        // change the queue. A refused one returns to the front, keeping the order. With five
        // waiting and a new burst, three start, the fourth is put back ahead of the fifth, and a
        // timer is set for both.
        Ref<PZRequest> next = mRequestQueue.front();
        mRequestQueue.pop_front();
        if (!performRequest(next, false)) {
            mRequestQueue.push_front(next);
            startFlushTimer();
            return;
        }
    }
}

}  // namespace gw
