#pragma once
// The server's end of the presence connection: a STOMP session with the presence broker that takes the
// requests clients pipe through it (queue "mcp"), answers each with the server's REST handlers exactly
// as if it had come over HTTP, and puts the reply into the player's own queue (the presence queue the
// login reply names, reached as "/amq/queue/<name>" so that it is never declared here); and the way
// the server pushes a resource to a player (its routes through the server state's `presence`, which
// the pipe end opens for its lifetime).
//
//   PresencePipeEnd::Options options;
//   options.port = brokerPort;  options.login = "admin";  options.passcode = secret;
//   PresencePipeEnd pipe(server, options);
//   pipe.start();
//   pipe.waitUntilSubscribed(30);
//   pipe.pushToPlayer(42, "<resources><user>...</user></resources>");
//
// A piped request is a SEND with the headers "X-HTTP-REQUEST" (the client's key), "X-HTTP-METHOD",
// "X-HTTP-CONTENT-TYPE", "X-HTTP-URL" (absolute) and the body (form-encoded text). Its reply is a
// SEND with "X-HTTP-REQUEST" and "X-HTTP-STATUS" and the reply's body. The reply goes to the player
// whose access token signed the request; a request whose token is unknown cannot be answered and is
// logged. The broker connection is plain TCP (a loopback or data-centre link); a lost connection is
// made again every `reconnectSeconds` until stop(). The session may also follow the broker's events
// (options `eventsDestination`, `onEvent`, `onFollowing`). Its own thread; every member is thread-safe.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/gameweave/StompWire.h"

namespace gw::server {

class GameweaveServer;

struct PresencePipeEndOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string login, passcode;
    std::string requestQueue = "mcp";
    double reconnectSeconds = 1;
    // Where the broker reports events (its connections opening and closing: RabbitMQ's
    // "/exchange/amq.rabbitmq.event/connection.#"), given to `onEvent` on the session's thread; none
    // when empty.
    std::string eventsDestination;
    std::function<void(const StompFrame&)> onEvent;
    // Called on the session's thread when a session begins to follow the events: the broker has
    // confirmed the subscription, so every later event reaches `onEvent`.
    std::function<void()> onFollowing;
    // One line per event worth knowing (connections, unanswerable requests); none when empty.
    std::function<void(const std::string&)> log;
};

class PresencePipeEnd {
public:
    using Options = PresencePipeEndOptions;

    // `server` answers the requests and must outlive this object.
    PresencePipeEnd(GameweaveServer& server, Options options);
    ~PresencePipeEnd();
    PresencePipeEnd(const PresencePipeEnd&) = delete;
    PresencePipeEnd& operator=(const PresencePipeEnd&) = delete;

    // Starts the thread that connects and serves; nothing when started.
    void start();
    // Closes the connection and joins the thread; nothing when stopped.
    void stop();
    // Blocks until the session is subscribed to the request queue or `seconds` have passed; answers
    // whether it is.
    bool waitUntilSubscribed(double seconds);
    bool isSubscribed() const;
    // The name the broker knows the session's connection by ("127.0.0.1:40112 -> 127.0.0.1:61613":
    // this end, then the broker's); "" while there is none.
    std::string connectionName() const;

    // Puts `xml` into player `userId`'s presence queue; false when there is no session (nothing sent).
    bool pushToPlayer(int64_t userId, const std::string& xml);
    // The destination of player `userId`'s queue.
    std::string playerDestination(int64_t userId) const;
    // Piped requests answered (counted as their reply is sent), and those dropped because no player
    // could be found to answer.
    size_t answeredCount() const;
    size_t droppedCount() const;

private:
    void run();
    // One connection: logs in, subscribes and serves until it ends. False when it could not connect.
    bool serveOneSession();
    void answer(const StompFrame& message);
    bool send(const StompFrame& frame);
    void closeSocket();
    void log(const std::string& line) const;

    GameweaveServer& mServer;
    Options mOptions;
    std::thread mThread;

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    int mSocket = -1;        // the broker connection; -1 when none
    std::string mConnectionName;
    bool mStopping = false;
    bool mSubscribed = false;
    bool mEscaping = false;  // the session escapes its headers (STOMP 1.1 and later)
    size_t mAnswered = 0, mDropped = 0;
    std::mutex mWriteMutex;  // one frame at a time on the socket
};

}  // namespace gw::server
