/*
 * Runs one broker session at a time on a thread of its own: run() connects, serves until the
 * session ends, closes the socket, waits and tries again. Within a session, incoming bytes become
 * frames, and requests go through answer() to the server's handlers and back out by send(). Other
 * threads enter through pushToPlayer(), which shares send() with the replies. mMutex guards the
 * session's state and mWriteMutex the writing; where both are needed, mWriteMutex is taken first.
 */
#include "server/gameweave/PresencePipeEnd.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "server/gameweave/GameweaveServer.h"

namespace gw::server {
namespace {

constexpr const char* kSubscriptionId = "pipe";
constexpr const char* kEventsSubscriptionId = "events";
constexpr const char* kEventsReceipt = "events-followed";

// The socket of a TCP connection to `host`:`port`; -1 when none can be made.
int connectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    // The host's addresses are tried in the resolver's order until one accepts; a socket that
    // fails to connect is closed before the next is made.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    // Frames are small and somebody waits for them, so they are sent at once instead of being held
    // back to be joined with later data.
    if (fd >= 0) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// "address:port" of a socket address, as the broker writes it in a connection's name.
std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    uint16_t port = 0;
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    // An address that is neither IPv4 nor IPv6 comes out as ":0".
    return std::string(text) + ":" + std::to_string(port);
}

// The broker's name of connection `fd`: "<this end> -> <the broker's end>"; "" when unknown.
std::string nameOfConnection(int fd) {
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
        return {};
    return addressText(local) + " -> " + addressText(peer);
}

// "http://host:port/path?query" split into the host (as written) and what follows it ("/" when nothing
// does); nothing when it is no absolute http(s) URL.
std::optional<std::pair<std::string, std::string>> splitUrl(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return std::nullopt;
    std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return std::nullopt;
    size_t hostStart = scheme + 3;
    size_t pathStart = url.find_first_of("/?", hostStart);
    std::string host = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    if (host.empty()) return std::nullopt;
    std::string rest = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (rest[0] == '?') rest.insert(0, "/");
    return std::make_pair(host, rest);
}

}  // namespace

PresencePipeEnd::PresencePipeEnd(GameweaveServer& server, Options options) : mServer(server), mOptions(std::move(options)) {
    // The outbox is opened here and not in start(), so pushes made before a session is subscribed
    // reach send(), which refuses them.
    mServer.state().presence.open([this](int64_t userId, const std::string& xml) { return pushToPlayer(userId, xml); });
}

PresencePipeEnd::~PresencePipeEnd() {
    // Stopped first: shutting the socket down ends a push that waits on a stalled broker, which holds the
    // outbox that close() takes.
    stop();
    mServer.state().presence.close();
}

void PresencePipeEnd::start() {
    std::lock_guard lock(mMutex);
    // A joinable thread is the mark of being started; stop() joins it, after which start() may be
    // called again.
    if (mThread.joinable()) return;
    mStopping = false;
    mThread = std::thread([this] { run(); });
}

void PresencePipeEnd::stop() {
    {
        std::lock_guard lock(mMutex);
        if (!mThread.joinable()) return;
        mStopping = true;
        // Shut down but not closed: this wakes a recv() or send() blocked on the socket, while the
        // number stays reserved until the session's thread calls closeSocket().
        if (mSocket >= 0) ::shutdown(mSocket, SHUT_RDWR);
    }
    mChanged.notify_all();
    // Joined without mMutex, which the session's thread needs on its way out.
    mThread.join();
}

bool PresencePipeEnd::waitUntilSubscribed(double seconds) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return mSubscribed; });
}

bool PresencePipeEnd::isSubscribed() const {
    std::lock_guard lock(mMutex);
    return mSubscribed;
}

std::string PresencePipeEnd::connectionName() const {
    std::lock_guard lock(mMutex);
    return mConnectionName;
}

size_t PresencePipeEnd::answeredCount() const {
    std::lock_guard lock(mMutex);
    return mAnswered;
}

size_t PresencePipeEnd::droppedCount() const {
    std::lock_guard lock(mMutex);
    return mDropped;
}

std::string PresencePipeEnd::playerDestination(int64_t userId) const {
    // With a prefix of "/queue/player_", user 42 has the name "/queue/player_42" and is reached as
    // "/amq/queue/player_42". A prefix of another form is used as it stands.
    std::string name = mServer.state().settings.get(ServerSettings::kPresenceQueuePrefix) + std::to_string(userId);
    // The player's session declared its queue; naming it through "/amq/queue/" reaches it without
    // declaring it again (a queue that is gone swallows the message).
    const std::string queue = "/queue/";
    if (name.compare(0, queue.size(), queue) == 0) return "/amq/queue/" + name.substr(queue.size());
    return name;
}

bool PresencePipeEnd::pushToPlayer(int64_t userId, const std::string& xml) {
    StompFrame frame{"SEND", {{"destination", playerDestination(userId)}, {"content-type", "application/xml"}}, xml};
    return send(frame);
}

void PresencePipeEnd::log(const std::string& line) const {
    if (mOptions.log) mOptions.log("presence pipe: " + line);
}

bool PresencePipeEnd::send(const StompFrame& frame) {
    // The writer's lock is held from reading the socket's number to its last byte written; closeSocket()
    // takes it too, so the number is never closed and given to another file in between.
    std::lock_guard write(mWriteMutex);
    int fd;
    bool escaping;
    {
        // mMutex is held just long enough to copy the state. Were it held during the write, stop()
        // could not get in to shut down a socket on which a stalled broker blocks this thread.
        std::lock_guard lock(mMutex);
        if (!mSubscribed) return false;
        fd = mSocket;
        escaping = mEscaping;
    }
    auto bytes = encodeStompFrame(frame, escaping);
    if (!bytes) return false;
    size_t done = 0;
    // The kernel may take part of a frame, so the rest is sent in further turns. MSG_NOSIGNAL
    // turns a connection closed by the broker into an error here instead of a SIGPIPE that would
    // end the process.
    while (done < bytes->size()) {
        ssize_t n = ::send(fd, bytes->data() + done, bytes->size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void PresencePipeEnd::closeSocket() {
    // Waits for a frame being written to finish, then takes the locks in the same order as send();
    // the opposite order could deadlock the two.
    std::lock_guard write(mWriteMutex);
    std::lock_guard lock(mMutex);
    if (mSocket >= 0) ::close(mSocket);
    mSocket = -1;
    mConnectionName.clear();
    // From here on send() refuses frames until the next session has subscribed.
    mSubscribed = false;
}

void PresencePipeEnd::run() {
    for (;;) {
        {
            std::lock_guard lock(mMutex);
            if (mStopping) return;
        }
        serveOneSession();
        closeSocket();
        std::unique_lock lock(mMutex);
        // The pause follows each session, whether it failed to connect or ran for hours, so a
        // broker that is down is not hammered. mChanged is also notified for other reasons, hence
        // the test of mStopping; stop() cuts the pause short.
        if (mChanged.wait_for(lock, std::chrono::duration<double>(mOptions.reconnectSeconds), [this] { return mStopping; }))
            return;
    }
}

bool PresencePipeEnd::serveOneSession() {
    int fd = connectTo(mOptions.host, mOptions.port);
    if (fd < 0) return false;
    {
        std::lock_guard lock(mMutex);
        // stop() may have come while the connection was being made, when mSocket was still -1 and
        // there was nothing to shut down. Testing the flag under the same lock that publishes the
        // socket closes that gap: either stop() sees the socket or this thread sees the flag.
        if (mStopping) {
            ::close(fd);
            return false;
        }
        mSocket = fd;
        mConnectionName = nameOfConnection(fd);
    }
    // STOMP 1.2, so that header values (URLs) travel escaped both ways whatever they hold.
    bool escaping = false;
    // Writes without mWriteMutex, which works because send() refuses other threads until
    // mSubscribed is set, and that happens after the last use of this lambda. A partial write
    // counts as a failure and ends the session.
    auto writeRaw = [fd, &escaping](const StompFrame& frame) {
        auto bytes = encodeStompFrame(frame, escaping);
        return bytes && ::send(fd, bytes->data(), bytes->size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes->size());
    };
    if (!writeRaw({"CONNECT",
                   {{"accept-version", "1.2"}, {"host", "/"}, {"login", mOptions.login}, {"passcode", mOptions.passcode}},
                   ""}))
        return false;

    StompFrameReader reader;
    bool connected = false;
    char buffer[16384];
    for (;;) {
        // Frames already complete are all handled before more is read, since one recv() may bring
        // several frames or only part of one.
        while (auto frame = reader.next()) {
            if (frame->command == "CONNECTED" && !connected) {
                connected = true;
                // A CONNECTED frame without a version header means STOMP 1.0, which has no header
                // escaping. The reader is switched before it is asked for the next frame, and
                // mEscaping passes the choice on to send().
                escaping = frame->header("version").value_or("1.0") != "1.0";
                reader.setHeadersEscaped(escaping);
                {
                    std::lock_guard lock(mMutex);
                    mEscaping = escaping;
                }
                if (!writeRaw({"SUBSCRIBE", {{"destination", mOptions.requestQueue}, {"id", kSubscriptionId}, {"ack", "auto"}}, ""}))
                    return true;
                // The receipt asks the broker to confirm this subscription; its RECEIPT frame is
                // what triggers onFollowing below.
                if (!mOptions.eventsDestination.empty() &&
                    !writeRaw({"SUBSCRIBE",
                               {{"destination", mOptions.eventsDestination},
                                {"id", kEventsSubscriptionId},
                                {"ack", "auto"},
                                {"receipt", kEventsReceipt}},
                               ""}))
                    return true;
                {
                    // Set once the subscriptions are written, without waiting for a confirmation.
                    // It must come before the next frame is handled, as the answer to a first
                    // request goes out through send().
                    std::lock_guard lock(mMutex);
                    mSubscribed = true;
                }
                mChanged.notify_all();
                log("subscribed to \"" + mOptions.requestQueue + "\"");
            } else if (frame->command == "RECEIPT" && frame->header("receipt-id") == kEventsReceipt) {
                if (mOptions.onFollowing) mOptions.onFollowing();
            } else if (frame->command == "MESSAGE" && frame->header("subscription") == kEventsSubscriptionId) {
                if (mOptions.onEvent) mOptions.onEvent(*frame);
            } else if (frame->command == "MESSAGE") {
                answer(*frame);
            } else if (frame->command == "ERROR") {
                log("the broker refused the session: " + frame->header("message").value_or(frame->body));
                return true;
            }
        }
        if (reader.failed()) {
            log("the broker's stream is unreadable (" + reader.error() + "); reconnecting");
            return true;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the connection was closed, by the broker or by the shutdown in stop(); both
        // lead back to run(), which decides whether to connect again.
        if (n <= 0) return true;
        reader.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

// Rebuilds an HTTP request from the message's headers and body, has the server answer it, and
// sends the reply to the player's queue under the client's own key, by which the client can match
// it to its request. Requests are answered one after the other on the session's thread.
void PresencePipeEnd::answer(const StompFrame& message) {
    auto key = message.header("X-HTTP-REQUEST");
    if (!key) return;  // not a piped request: nothing to answer
    ServerRequest request;
    request.method = message.header("X-HTTP-METHOD").value_or("GET");
    auto url = splitUrl(message.header("X-HTTP-URL").value_or(""));
    ServerReply reply;
    if (!url) {
        reply = ServerReply::error(400, "a piped request needs an absolute http(s) URL");
    } else {
        request.host = url->first;
        size_t query = url->second.find('?');
        request.rawPath = url->second.substr(0, query);
        request.path = percentDecode(request.rawPath.substr(1), false);
        if (query != std::string::npos) request.params = FormParameters::parse(std::string_view(url->second).substr(query + 1));
        // Piped bodies are form text whatever the client declares; a GET carries none.
        if (!message.body.empty() && request.method != "GET") request.params.append(FormParameters::parse(message.body));
        reply = mServer.answerAndRecord(request);
    }

    // The player to answer: the one the access token names, also when the check refused the request
    // (the refusal is the reply), as a direct request would have heard it.
    int64_t userId = request.userId;
    // The token is looked up here only when the server left no user in the request. An access
    // token is required, since its record supplies the player whose queue gets the reply.
    if (userId == 0) {
        if (auto token = request.params.get("oauth_token"))
            if (auto record = mServer.state().tokens.find(*token); record && record->kind == TokenRecord::Kind::Access)
                userId = record->userId;
    }
    if (userId == 0) {
        log("request " + *key + " (" + request.method + " /" + request.path + ") names no player; it cannot be answered");
        std::lock_guard lock(mMutex);
        ++mDropped;
        return;
    }
    StompFrame frame{"SEND",
                     {{"destination", playerDestination(userId)},
                      {"X-HTTP-REQUEST", *key},
                      {"X-HTTP-STATUS", std::to_string(reply.status)},
                      {"content-type", reply.contentType}},
                     reply.body};
    {
        // Counted before it leaves: the client may hear it before this thread runs on.
        std::lock_guard lock(mMutex);
        ++mAnswered;
    }
    // A reply that fails to go out, for instance because the connection broke meanwhile, is logged
    // and not tried again; it stays counted in mAnswered.
    if (!send(frame)) log("the reply to request " + *key + " could not be sent");
}

}  // namespace gw::server
