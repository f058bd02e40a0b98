#pragma once
// The loopback multiplayer server: the master URL answer (GET /master gives the server's URL) and
// the binary protocol (POST /mp) over real HTTP (GuardedHttpServer) on threads of its own, with games,
// slots, turns and moves kept in SQLite (GameStore) under the rules of ProtocolHandler. Tests start
// one in-process on 127.0.0.1 with an ephemeral port; the program multiplayer-server runs one for a
// person.
//
//   MultiplayerServer server;
//   server.start();
//   settings->setSetting("multiplayer-server-url", server.masterUrl());
//   server.failures().set("sendMoves", FailureRule::of(FailureRule::Kind::Close).once());
//
// Failure rules are set per command name ("login", "getGames", "sendMoves", "getMoves",
// "sendAnomalies"; "master" for the lookup; "" for all): Status answers that HTTP status, Hold delays
// the reply until failures().release(), Close drops the reply after the request was acted on (the
// client never learns that it was), Garbage corrupts the real reply past its header, Truncate cuts
// it short. Every member is safe to call from any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "server/http/FailureControls.h"
#include "server/http/HttpGuardOptions.h"
#include "server/http/HttpMessage.h"
#include "server/multiplayer/GameStore.h"
#include "server/multiplayer/ProtocolHandler.h"

namespace gw::server {

class GuardedHttpServer;

struct MultiplayerServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string databasePath = ":memory:";
    uint8_t getGamesPeriod = 5;  // seconds, sent in every reply
    uint8_t getMovesPeriod = 10;
    // Moves one game holds (at most kMaxGameMoves, the move numbers' range).
    uint32_t maxGameMoves = kMaxGameMoves;
    // The server's clock in seconds since 1970; the system clock when empty.
    std::function<int64_t()> clock;
    // The Gameweave server that vouches for logins ("http://127.0.0.1:8470/") and the key shared
    // with it: a login is taken only when that server knows the access token as the player's, and
    // its session ends with that token (asked at each request). With no URL, every login with a
    // token is taken (a test that plays without accounts).
    std::string gameweaveUrl;
    std::string serviceKey;
    // How long a login keeps asking while the Gameweave server cannot say (busy or gone), before it
    // is answered busy (status 2): within the client's 3 s for a request.
    std::chrono::milliseconds loginCheckTime{2000};
    // How long the answer to a token refused past the bound of wrong ones (status 2; TokenGuessBound)
    // is held back after the one before it to the same address, its connection waiting (no thread): a
    // guesser who waits for his answers gets one this often from each address, however many
    // connections he opens.
    std::chrono::milliseconds refusedGuessDelay{2000};
    // What a slow or idle client may hold: request deadline, idle time, workers, backlog.
    HttpGuardOptions guard;
    // Called with one line per request answered; none when empty.
    std::function<void(const std::string&)> log;
};

class MultiplayerServer {
public:
    using Options = MultiplayerServerOptions;

    // Opens the database. Throws DatabaseError when it cannot be opened.
    explicit MultiplayerServer(Options options = {});
    ~MultiplayerServer();
    MultiplayerServer(const MultiplayerServer&) = delete;
    MultiplayerServer& operator=(const MultiplayerServer&) = delete;

    // Listens and serves on threads of its own. Throws ListenError (server/http/ListenError.h) when
    // the port cannot be bound. Nothing when already running.
    void start();
    // Ends every held reply, stops listening and joins the threads. Nothing when stopped.
    void stop();

    int port() const { return mPort; }
    // "http://<host>:<port>/master": the client's "multiplayer-server-url".
    std::string masterUrl() const;
    // "http://<host>:<port>/mp": where the master points.
    std::string serverUrl() const;

    FailureControls& failures() { return mFailures; }
    GameStore& store() { return *mStore; }
    ProtocolHandler& protocol() { return *mProtocol; }

    // How many requests of a command (as in the failure rules) were acted on.
    size_t handledCount(const std::string& command) const;

    // The longest request body taken; a client's request buffer is 64 KiB.
    static constexpr size_t kMaxRequestBytes = 65536;

private:
    void handle(const HttpRequest& req, HttpReply& res);

    Options mOptions;
    std::unique_ptr<GameStore> mStore;
    std::unique_ptr<ProtocolHandler> mProtocol;
    FailureControls mFailures;
    std::unique_ptr<GuardedHttpServer> mHttp;
    int mPort = 0;
    mutable std::mutex mCountMutex;
    std::map<std::string, size_t> mCounts;
};

}  // namespace gw::server
