#pragma once
// The client side of a Plaza Connect session: the application's key (with its secret, or else the
// URL of a session proxy on the game's own server), the logged-in Plaza user, the session key and
// secret that Plaza issued, and their expiry. The session is kept in the standard user defaults across
// launches ("PZUserId", "PZSessionKey", "PZSessionSecret", "PZSessionExpires"), tells its delegates of
// login and logout, and throttles the REST requests sent through it: at most three in any two seconds,
// later ones wait in a queue and go out in order.
//
// Main thread only: requests and the flush timer run on the current thread's run loop.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "sdk/accounts/plaza/PZSessionDelegate.h"

namespace gw {

class PZRequest;
class Timer;

class PZSession : public Object {
public:
    // The URL of a session proxy, as the second argument of sessionForApplication.
    struct GetSessionProxy {
        std::string url;
    };

    static constexpr int kMaxBurstRequests = 3;
    static constexpr double kBurstSeconds = 2.0;

    // A session for application `key` signed with the application `secret`, or asking `proxy` for
    // its sessions (no secret). `delegate` (may be null) is added to the delegates; it is not
    // retained. The first session ever made becomes the shared one.
    static Ref<PZSession> sessionForApplication(std::string key, std::string secret, PZSessionDelegate* delegate);
    static Ref<PZSession> sessionForApplication(std::string key, GetSessionProxy proxy, PZSessionDelegate* delegate);
    PZSession(std::string key, std::optional<std::string> secret, std::optional<std::string> getSessionProxy);
    ~PZSession() override;

    // The shared session, or null. Not retained: a session clears it when it goes away.
    static PZSession* session();
    static void setSession(PZSession* session);

    const std::string& apiKey() const { return mApiKey; }
    const std::optional<std::string>& apiSecret() const { return mApiSecret; }
    const std::optional<std::string>& getSessionProxy() const { return mGetSessionProxy; }
    uint64_t uid() const { return mUid; }
    const std::optional<std::string>& sessionKey() const { return mSessionKey; }
    const std::optional<std::string>& sessionSecret() const { return mSessionSecret; }
    // Nothing for a session that does not expire.
    const std::optional<Date>& expirationDate() const { return mExpirationDate; }
    // True exactly when a session key is held.
    bool isConnected() const { return mSessionKey.has_value(); }

    // The REST endpoint over http and over https.
    const std::string& apiURL() const { return mApiURL; }
    const std::string& apiSecureURL() const { return mApiSecureURL; }
    // Points this session's REST calls at other addresses (a test's fake Plaza).
    void setApiURLs(std::string http, std::string https);

    // Delegates are not retained: each must remove itself before it goes away. Adding one twice has
    // it hear each event twice; removing it takes every entry of it. Removing one while the session
    // is telling its delegates is safe: it hears no more.
    void addDelegate(PZSessionDelegate* delegate);
    void removeDelegate(PZSessionDelegate* delegate);
    const std::vector<PZSessionDelegate*>& delegates() const { return mDelegates; }

    // Keeps the session that Plaza issued and saves it; tells no delegate (follow with resume()).
    // `expires` nothing: a session that does not expire.
    void begin(uint64_t uid, std::string sessionKey, std::optional<std::string> sessionSecret,
               std::optional<Date> expires);
    // Restores the saved session and tells every delegate sessionDidLogin. Answers false, leaving
    // this session as it was, when nothing usable is saved: no user, no session key, an expiry that
    // has passed, or stored values of the wrong kind. The stored entries stay as they are.
    bool resume();
    // While not connected, tells the delegates that the login did not happen.
    void cancelLogin();
    // Ends the session: delegates hear sessionWillLogout and sessionDidLogout (only when a session
    // was held), Plaza's login cookies are deleted and the saved session removed.
    void logout();

    // Issues `request` now, or queues it when the current burst is full. Used by PZRequest.
    void send(const Ref<PZRequest>& request);
    // The throttle: starts `request` (answering true) unless the current burst is full; then, with
    // `enqueue`, queues it and schedules the flush. Answers false when it did not start.
    bool performRequest(const Ref<PZRequest>& request, bool enqueue);
    size_t queuedRequestCount() const { return mRequestQueue.size(); }

    // Writes the session to the user defaults (removing the entries of values not held) and
    // synchronises them.
    void save();
    // Removes the four entries and synchronises.
    void unsave();
    // Deletes every cookie of the shared cookie store that goes to Plaza's login host.
    static void deletePlazaCookies();

private:
    void startFlushTimer();
    void requestTimerReady();
    void flushRequestQueue();
    // Calls `fn` on each delegate still registered when its turn comes.
    template <typename Fn>
    void forEachDelegate(Fn fn);

    std::vector<PZSessionDelegate*> mDelegates;  // not retained
    std::string mApiKey;
    std::optional<std::string> mApiSecret;
    std::optional<std::string> mGetSessionProxy;
    uint64_t mUid = 0;                           // 0: nobody logged in
    std::optional<std::string> mSessionKey;
    std::optional<std::string> mSessionSecret;
    std::optional<Date> mExpirationDate;
    std::string mApiURL;
    std::string mApiSecureURL;
    std::deque<Ref<PZRequest>> mRequestQueue;    // waiting requests, oldest first (owned)
    std::optional<double> mLastRequestTime;      // run-loop time at which the current burst began
    int32_t mRequestBurstCount = 0;              // requests started or refused in the current burst
    bool mRequestTimerPending = false;           // a flush timer is scheduled (it retains this session)
};

}  // namespace gw
