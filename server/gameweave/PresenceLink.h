#pragma once
// The server's whole side of presence, as the program runs it beside a broker: its end of the pipe
// (PresencePipeEnd), which also follows the broker's events, and the roster of who is online
// (PresenceRoster) fed by them. Each time a session with the broker begins to follow the events (the
// server starts, or the broker comes back), the roster is rebuilt from the broker's own list of open
// connections (its management API), once the list has caught up with that moment (it names the
// session's own connection; it trails the broker by its statistics interval, a few seconds): players
// whose games stayed connected while the server was away are online again within seconds, and those
// who left meanwhile go offline. Without a management API the first session's rebuild finds nobody
// connected (players are offline until a connection of theirs is seen), and later ones keep what the
// roster knows.
//
//   PresenceLink::Options options;
//   options.pipe.port = brokerPort;  options.pipe.login = "admin";  options.pipe.passcode = secret;
//   options.managementPort = managementPort;
//   PresenceLink link(server, options);
//   link.start();
//
// Threads of its own (the pipe's session, and the rebuilds); every member is thread-safe.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "server/gameweave/PresencePipeEnd.h"
#include "server/gameweave/PresenceRoster.h"

namespace gw::server {

class GameweaveServer;

struct PresenceLinkOptions {
    // The broker, the account and the log; the events and their handlers are the link's own.
    PresencePipeEnd::Options pipe;
    // The broker's management API (HTTP) on the pipe's host, asked with the pipe's account; 0: none.
    int managementPort = 0;
    // A list that cannot be had, or has not caught up yet, is asked for again after this long, at most
    // `listAttempts` times in all; the last list had is taken then.
    double listRetrySeconds = 1.0;
    int listAttempts = 30;
};

class PresenceLink {
public:
    using Options = PresenceLinkOptions;
    static constexpr const char* kEventsDestination = "/exchange/amq.rabbitmq.event/connection.#";

    // `server` must outlive the link.
    PresenceLink(GameweaveServer& server, Options options);
    ~PresenceLink();
    PresenceLink(const PresenceLink&) = delete;
    PresenceLink& operator=(const PresenceLink&) = delete;

    // Starts the pipe's session and the rebuilds; nothing when started.
    void start();
    // Ends both; nothing when stopped.
    void stop();

    PresencePipeEnd& pipe() { return *mPipe; }
    PresenceRoster& roster() { return mRoster; }
    // How many rebuilds were done since the link was made; blocks until there were `count` or
    // `seconds` have passed, and answers whether there were.
    size_t rebuildCount() const;
    bool waitUntilRebuilt(size_t count, double seconds);

private:
    void following();
    void rebuildWhenAsked();
    void log(const std::string& line) const;

    GameweaveServer& mServer;
    Options mOptions;
    PresenceRoster mRoster;
    std::unique_ptr<PresencePipeEnd> mPipe;
    std::thread mThread;

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mRunning = false;
    bool mFollowedBefore = false;
    uint64_t mAsked = 0;  // the session whose rebuild is due; 0 when none
    std::string mAskedConnection;  // that session's connection, as the broker names it
    size_t mRebuilt = 0;
};

}  // namespace gw::server
