/*
 * Joins the pipe to the roster and runs the thread that rebuilds the roster. The pipe's session
 * thread hands broker events straight to the roster, and in following() it notes which session
 * wants a rebuild. The rebuild thread picks that note up, asks the broker for its connections and
 * passes them on. The two threads share mAsked, mAskedConnection and mRunning under mMutex, and
 * mChanged wakes the waiting side.
 */
#include "server/gameweave/PresenceLink.h"

#include <algorithm>
#include <chrono>

#include "server/gameweave/BrokerConnections.h"
#include "server/gameweave/GameweaveServer.h"

namespace gw::server {

PresenceLink::PresenceLink(GameweaveServer& server, Options options)
    : mServer(server),
      mOptions(std::move(options)),
      mRoster(server.state(), [this](int64_t userId, const std::string& xml) { return mPipe && mPipe->pushToPlayer(userId, xml); }) {
    PresencePipeEnd::Options pipe = mOptions.pipe;
    pipe.eventsDestination = kEventsDestination;
    pipe.onEvent = [this](const StompFrame& event) { mRoster.brokerEvent(event); };
    pipe.onFollowing = [this] { following(); };
    mPipe = std::make_unique<PresencePipeEnd>(mServer, std::move(pipe));
}

PresenceLink::~PresenceLink() { stop(); }

void PresenceLink::start() {
    {
        std::lock_guard lock(mMutex);
        if (mRunning) return;
        mRunning = true;
    }
    mThread = std::thread([this] { rebuildWhenAsked(); });
    mPipe->start();
}

void PresenceLink::stop() {
    {
        std::lock_guard lock(mMutex);
        if (!mRunning) return;
        // Cleared before the wake-up, so that the rebuild thread finds it false and returns; a
        // list request already under way is waited out by the join.
        mRunning = false;
    }
    mChanged.notify_all();
    mPipe->stop();
    mThread.join();
}

size_t PresenceLink::rebuildCount() const {
    std::lock_guard lock(mMutex);
    return mRebuilt;
}

bool PresenceLink::waitUntilRebuilt(size_t count, double seconds) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return mRebuilt >= count; });
}

void PresenceLink::log(const std::string& line) const {
    if (mOptions.pipe.log) mOptions.pipe.log("presence roster: " + line);
}

// The session's thread: the broker confirmed that its events are followed from now on.
void PresenceLink::following() {
    std::lock_guard lock(mMutex);
    // Without the broker's list, only the first session starts the roster afresh.
    if (mOptions.managementPort == 0 && mFollowedBefore) return;
    mFollowedBefore = true;
    // A newer session overwrites an older one still waiting, so only the latest is rebuilt.
    mAsked = mRoster.beginFollowing();
    mAskedConnection = mPipe->connectionName();
    mChanged.notify_all();
}

void PresenceLink::rebuildWhenAsked() {
    const BrokerConnections broker(mOptions.pipe.host, mOptions.managementPort, mOptions.pipe.login, mOptions.pipe.passcode);
    std::unique_lock lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [&] { return !mRunning || mAsked != 0; });
        if (!mRunning) return;
        const uint64_t session = mAsked;
        const std::string own = mAskedConnection;
        // Tells that the work in hand is pointless: the link is stopping, or another session has
        // begun since. It reads shared fields, so mMutex must be held.
        auto superseded = [&] { return !mRunning || mAsked != session; };
        // The list, once it names the session's own connection: it then holds every connection made
        // before the session began.
        std::optional<std::vector<BrokerConnection>> open;
        // Without a management API an empty list counts as caught up, and the loop below is
        // skipped.
        if (mOptions.managementPort == 0) open.emplace();
        bool caughtUp = open.has_value();
        for (int attempt = 0; !caughtUp && attempt < mOptions.listAttempts; ++attempt) {
            if (attempt > 0 && mChanged.wait_for(lock, std::chrono::duration<double>(mOptions.listRetrySeconds), superseded)) break;
            // The lock is released for the HTTP request, since following() needs it on the pipe's
            // session thread.
            lock.unlock();
            std::string why;
            if (auto listed = broker.list(&why)) {
                caughtUp = std::any_of(listed->begin(), listed->end(), [&](const BrokerConnection& c) { return c.name == own; });
                open = std::move(listed);
            } else if (attempt == 0 || attempt + 1 == mOptions.listAttempts) {
                log(why);
            }
            lock.lock();
        }
        // mAsked is left alone here, so the next turn takes up the newer session at once or sees
        // the stop.
        if (superseded()) continue;
        // Cleared before the lock is released: a session that begins during the rebuild sets it
        // again and is not lost.
        mAsked = 0;
        lock.unlock();
        bool rebuilt = false;
        if (open) {
            if (!caughtUp) log("the broker's list does not name this session's connection yet; taking it as it is");
            rebuilt = mRoster.rebuild(session, *open);
            if (rebuilt) log("rebuilt from the broker's " + std::to_string(open->size()) + " open connections");
        } else {
            log("the broker's connections could not be listed; the roster keeps what it knows");
            mRoster.abandonFollowing(session);
        }
        lock.lock();
        if (rebuilt) ++mRebuilt;
        mChanged.notify_all();
    }
}

}  // namespace gw::server
