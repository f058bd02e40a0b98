#include "server/gameweave/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>
#include <event2/listener.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/HttpRequestFramer.h"

namespace gw::server {

// The loop: the listening socket, every connection's reading and writing, their deadlines, and the
// hand-over of whole requests to the workers. Everything here but post() runs on the loop's thread.
class GuardedHttpServer::EventLoop {
public:
    EventLoop(GuardedHttpServer& server, const Options& options) : mServer(server), mOptions(options) {}
    ~EventLoop() { release(); }

    int bind(const std::string& host, int port);
    void start();
    void stop();
    bool running() const { return mRunning; }
    int listeningSocket() const { return mListener ? evconnlistener_get_fd(mListener) : -1; }
    size_t heldBytes() const { return mHeld; }

    // Closes the connection of the request the calling worker answers, without its reply.
    static void abandonCurrent();

private:
    // Idle: awaiting a request. Reading: a request has begun. Answering: a worker has it. Sending: its
    // reply is being written out. Lingering: refused (or closed with bytes still coming), the reply
    // written out and what the client still sends dropped, until it closes or the linger ends.
    enum class Phase { Idle, Reading, Answering, Sending, Lingering };
    struct Connection {
        explicit Connection(HttpRequestFramer framer) : framer(std::move(framer)) {}
        EventLoop* loop = nullptr;
        bufferevent* bev = nullptr;
        event* timer = nullptr;
        int fd = -1;
        std::string peer, local;
        int peerPort = 0, localPort = 0;
        Phase phase = Phase::Idle;
        size_t answered = 0;
        HttpRequestFramer framer;  // how far the current request has come
        size_t held = 0;           // the request bytes counted for this connection
        bool closeAfterReply = false;
        bool peerDone = false;  // the client shut its side: nothing more comes
        bool shutDown = false;  // the server shut its side
        std::chrono::steady_clock::time_point lingerEnd;  // when a lingering connection closes at the latest
        // Set by the loop when it closes the connection; a worker still answering drops its reply.
        std::atomic<bool> gone{false};
    };
    using ConnectionRef = std::shared_ptr<Connection>;
    // The worker's view of one whole request: read from memory, written through the loop.
    class Exchange;

    void post(std::function<void()> task);
    void runPosted();
    void accept(evutil_socket_t fd, sockaddr* address, int length);
    void readable(Connection& connection);
    void frame(Connection& connection);
    void dispatch(const ConnectionRef& connection, HttpRequestFramer::Result request);
    void answered(const ConnectionRef& connection, bool keepOpen);
    void replied(Connection& connection);
    void peerClosed(Connection& connection);
    void refuse(Connection& connection, int status);
    void linger(Connection& connection);
    void send(const ConnectionRef& connection, const std::string& bytes);
    void close(Connection& connection);
    void arm(Connection& connection, std::chrono::milliseconds after);
    // Counts `bytes` as what `connection` holds now.
    void charge(Connection& connection, size_t bytes);
    size_t unread(Connection& connection) const { return evbuffer_get_length(bufferevent_get_input(connection.bev)); }
    size_t unsent(Connection& connection) const { return evbuffer_get_length(bufferevent_get_output(connection.bev)); }
    void release();

    static void onAccept(evconnlistener*, evutil_socket_t fd, sockaddr* address, int length, void* self);
    static void onAcceptError(evconnlistener*, void* self);
    static void onRead(bufferevent*, void* connection);
    static void onWrite(bufferevent*, void* connection);
    static void onEvent(bufferevent*, short what, void* connection);
    static void onTimer(evutil_socket_t, short, void* connection);
    static void onWake(evutil_socket_t, short, void* self);
    static void onResume(evutil_socket_t, short, void* self);

    GuardedHttpServer& mServer;
    Options mOptions;
    event_base* mBase = nullptr;
    evconnlistener* mListener = nullptr;
    event* mWake = nullptr;
    event* mResume = nullptr;  // accepting again after the process ran out of descriptors
    int mWakeFd = -1;
    std::thread mThread;
    std::unique_ptr<httplib::ThreadPool> mWorkers;
    std::unique_ptr<httplib::ThreadPool> mCostlyWorkers;
    std::atomic<bool> mRunning{false};
    size_t mMaxConnections = 0;
    std::atomic<size_t> mHeld{0};
    std::unordered_map<Connection*, ConnectionRef> mConnections;
    std::unordered_map<std::string, size_t> mPerAddress;
    std::mutex mPostMutex;
    std::vector<std::function<void()>> mPosted;

    static thread_local Exchange* tCurrent;
};

class GuardedHttpServer::EventLoop::Exchange : public httplib::Stream {
public:
    Exchange(EventLoop& loop, ConnectionRef connection, std::string request)
        : mLoop(loop), mConnection(std::move(connection)), mRequest(std::move(request)) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return !abandoned && !mConnection->gone; }
    ssize_t read(char* ptr, size_t size) override {
        size_t n = std::min(size, mRequest.size() - mRead);
        std::copy_n(mRequest.data() + mRead, n, ptr);
        mRead += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        mLoop.post([&loop = mLoop, connection = mConnection, bytes = std::string(ptr, size)] { loop.send(connection, bytes); });
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = mConnection->peer;
        port = mConnection->peerPort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = mConnection->local;
        port = mConnection->localPort;
    }
    socket_t socket() const override { return mConnection->fd; }

    bool abandoned = false;

private:
    EventLoop& mLoop;
    ConnectionRef mConnection;
    std::string mRequest;
    size_t mRead = 0;
};

thread_local GuardedHttpServer::EventLoop::Exchange* GuardedHttpServer::EventLoop::tCurrent = nullptr;

namespace {

// Request bodies a server takes unless it says otherwise.
constexpr size_t kGuardedDefaultBodyBytes = 8 * 1024 * 1024;

timeval guardedTimeval(std::chrono::milliseconds duration) {
    return {static_cast<time_t>(duration.count() / 1000), static_cast<suseconds_t>(duration.count() % 1000 * 1000)};
}

std::string guardedAddressText(const sockaddr* address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return text;
}

// A reply the loop gives itself to a request it cannot take, with no body, closing the connection.
std::string guardedRefusal(int status) {
    const char* reason = status == 413   ? "Payload Too Large"
                         : status == 431 ? "Request Header Fields Too Large"
                         : status == 501 ? "Not Implemented"
                         : status == 503 ? "Service Unavailable\r\nRetry-After: 1"
                                         : "Bad Request";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace

int GuardedHttpServer::EventLoop::bind(const std::string& host, int port) {
    // Thousands of connections need as many descriptors: the process may open as many as its hard
    // limit allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        if (files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
            getrlimit(RLIMIT_NOFILE, &files);
        }
        const size_t spare = 256;  // for the server's own files and its clients
        mMaxConnections = std::min<size_t>(mOptions.maxConnections, files.rlim_cur > 2 * spare ? files.rlim_cur - spare : spare);
    } else {
        mMaxConnections = mOptions.maxConnections;
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw ServerError("cannot listen on " + host + ":" + std::to_string(port));
    mBase = event_base_new();
    if (mBase) {
        for (addrinfo* at = found; at && !mListener; at = at->ai_next)
            mListener = evconnlistener_new_bind(mBase, &EventLoop::onAccept, this,
                                                LEV_OPT_CLOSE_ON_FREE | LEV_OPT_CLOSE_ON_EXEC | LEV_OPT_REUSEABLE,
                                                mOptions.backlog, at->ai_addr, static_cast<int>(at->ai_addrlen));
    }
    freeaddrinfo(found);
    if (!mListener) {
        release();
        throw ServerError("cannot listen on " + host + ":" + std::to_string(port));
    }
    evconnlistener_set_error_cb(mListener, &EventLoop::onAcceptError);
    mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    mWake = event_new(mBase, mWakeFd, EV_READ | EV_PERSIST, &EventLoop::onWake, this);
    mResume = evtimer_new(mBase, &EventLoop::onResume, this);
    if (mWakeFd < 0 || !mWake || !mResume || event_add(mWake, nullptr) != 0) {
        release();
        throw ServerError("cannot start the event loop for " + host + ":" + std::to_string(port));
    }

    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(evconnlistener_get_fd(mListener), reinterpret_cast<sockaddr*>(&bound), &length);
    int boundPort = 0;
    guardedAddressText(reinterpret_cast<sockaddr*>(&bound), boundPort);
    return boundPort;
}

void GuardedHttpServer::EventLoop::start() {
    mWorkers = std::make_unique<httplib::ThreadPool>(std::max<size_t>(1, mOptions.workers));
    if (mServer.mCostly) mCostlyWorkers = std::make_unique<httplib::ThreadPool>(std::max<size_t>(1, mOptions.costlyWorkers));
    mRunning = true;
    mThread = std::thread([this] {
        // The loop writes to sockets whose clients may be gone: such a write fails rather than
        // stopping the process. The signal of a write is sent to the writing thread.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        event_base_dispatch(mBase);
    });
}

void GuardedHttpServer::EventLoop::stop() {
    if (!mThread.joinable()) return;
    post([this] { event_base_loopbreak(mBase); });
    mThread.join();
    mRunning = false;
    // Workers finish what they answer; their replies go nowhere.
    for (auto* workers : {&mWorkers, &mCostlyWorkers}) {
        if (*workers) (*workers)->shutdown();
        workers->reset();
    }
    release();
}

void GuardedHttpServer::EventLoop::release() {
    for (auto& [raw, connection] : mConnections) {
        connection->gone = true;
        if (connection->bev) bufferevent_free(connection->bev);
        if (connection->timer) event_free(connection->timer);
        connection->bev = nullptr;
        connection->timer = nullptr;
    }
    mConnections.clear();
    mPerAddress.clear();
    mHeld = 0;
    std::vector<std::function<void()>> dropped;  // destroyed after the lock: they hold connections
    {
        std::lock_guard lock(mPostMutex);
        dropped.swap(mPosted);
    }
    dropped.clear();
    if (mListener) evconnlistener_free(mListener);
    if (mWake) event_free(mWake);
    if (mResume) event_free(mResume);
    if (mWakeFd >= 0) ::close(mWakeFd);
    if (mBase) event_base_free(mBase);
    mListener = nullptr;
    mWake = mResume = nullptr;
    mWakeFd = -1;
    mBase = nullptr;
}

void GuardedHttpServer::EventLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mPostMutex);
        mPosted.push_back(std::move(task));
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(mWakeFd, &one, sizeof one);
}

void GuardedHttpServer::EventLoop::runPosted() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t read = ::read(mWakeFd, &count, sizeof count);
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mPostMutex);
        tasks.swap(mPosted);
    }
    for (auto& task : tasks) task();
}

void GuardedHttpServer::EventLoop::abandonCurrent() {
    if (tCurrent) tCurrent->abandoned = true;
}

void GuardedHttpServer::EventLoop::accept(evutil_socket_t fd, sockaddr* address, int) {
    int peerPort = 0;
    std::string peer = guardedAddressText(address, peerPort);
    size_t& fromPeer = mPerAddress[peer];
    if (fromPeer >= mOptions.connectionsPerAddress || mConnections.size() >= mMaxConnections) {
        if (fromPeer == 0) mPerAddress.erase(peer);
        evutil_closesocket(fd);
        return;
    }
    ++fromPeer;
    auto connection = std::make_shared<Connection>(HttpRequestFramer(mOptions.maxHeadBytes, mServer.maxBodyBytes()));
    connection->loop = this;
    connection->fd = fd;
    connection->peer = std::move(peer);
    connection->peerPort = peerPort;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        connection->local = guardedAddressText(reinterpret_cast<sockaddr*>(&local), connection->localPort);
    // Replies go out in pieces (headers, then the body): without this, Nagle's algorithm and delayed
    // acknowledgements hold each kept-alive reply for tens of milliseconds.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    connection->bev = bufferevent_socket_new(mBase, fd, BEV_OPT_CLOSE_ON_FREE);
    connection->timer = evtimer_new(mBase, &EventLoop::onTimer, connection.get());
    mConnections.emplace(connection.get(), connection);
    if (!connection->bev || !connection->timer) {
        if (!connection->bev) evutil_closesocket(fd);
        close(*connection);
        return;
    }
    bufferevent_setcb(connection->bev, &EventLoop::onRead, &EventLoop::onWrite, &EventLoop::onEvent, connection.get());
    const timeval write = guardedTimeval(mOptions.writeTimeout);
    bufferevent_set_timeouts(connection->bev, nullptr, &write);
    bufferevent_enable(connection->bev, EV_READ);
    arm(*connection, mOptions.idleTimeout);
}

void GuardedHttpServer::EventLoop::arm(Connection& connection, std::chrono::milliseconds after) {
    const timeval when = guardedTimeval(after);
    evtimer_add(connection.timer, &when);
}

void GuardedHttpServer::EventLoop::readable(Connection& connection) {
    if (connection.phase == Phase::Lingering) {
        // Dropped; a client still sending may go on until the linger's end.
        evbuffer_drain(bufferevent_get_input(connection.bev), unread(connection));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connection.lingerEnd - std::chrono::steady_clock::now());
        if (left.count() > 0) arm(connection, std::min(left, mOptions.lingerTime));
        return;
    }
    if (connection.phase == Phase::Idle) {
        // The request's deadline counts from its first byte.
        connection.phase = Phase::Reading;
        arm(connection, mOptions.requestDeadline);
    }
    if (connection.phase == Phase::Reading) frame(connection);
}

void GuardedHttpServer::EventLoop::frame(Connection& connection) {
    evbuffer* input = bufferevent_get_input(connection.bev);
    HttpRequestFramer::Result framed;
    do {
        // The framer reads the input a contiguous piece at a time.
        evbuffer_iovec piece{};
        const bool any = evbuffer_peek(input, -1, nullptr, &piece, 1) > 0;
        size_t taken = 0;
        framed = connection.framer.feed(any ? std::string_view(static_cast<const char*>(piece.iov_base), piece.iov_len) : std::string_view(), taken);
        evbuffer_drain(input, taken);
        if (framed.sendContinue) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            bufferevent_write(connection.bev, kContinue.data(), kContinue.size());
        }
    } while (framed.kind == HttpRequestFramer::Result::Kind::Waiting && unread(connection) > 0);

    using Kind = HttpRequestFramer::Result::Kind;
    if (framed.kind == Kind::Fault) return refuse(connection, framed.status);
    charge(connection, connection.framer.heldBytes() + unread(connection) + framed.request.capacity());
    if (framed.kind == Kind::Whole) return dispatch(mConnections.at(&connection), std::move(framed));
    // A request that would take the server past the bytes it holds is refused; one that can no
    // longer come whole is dropped.
    if (mHeld > mOptions.maxHeldBytes) return refuse(connection, 503);
    if (connection.peerDone) close(connection);
}

void GuardedHttpServer::EventLoop::charge(Connection& connection, size_t bytes) {
    if (bytes >= connection.held)
        mHeld += bytes - connection.held;
    else
        mHeld -= connection.held - bytes;
    connection.held = bytes;
}

void GuardedHttpServer::EventLoop::dispatch(const ConnectionRef& connection, HttpRequestFramer::Result request) {
    connection->phase = Phase::Answering;
    evtimer_del(connection->timer);
    // The next request is read once this one's reply is out.
    bufferevent_disable(connection->bev, EV_READ);
    const bool last = ++connection->answered >= std::max<size_t>(1, mServer.requestsPerConnection());
    const bool costly = mCostlyWorkers && mServer.mCostly(request.method, request.target);
    (costly ? mCostlyWorkers : mWorkers)->enqueue([this, connection, last, request = std::move(request.request)]() mutable {
        Exchange exchange(*this, connection, std::move(request));
        tCurrent = &exchange;
        bool clientCloses = false;
        const bool ok = mServer.answer(exchange, last, clientCloses);
        tCurrent = nullptr;
        const bool abandoned = exchange.abandoned;
        const bool keepOpen = ok && !clientCloses && !last;
        post([this, connection, abandoned, keepOpen] {
            if (connection->gone) return;
            if (abandoned) return close(*connection);
            answered(connection, keepOpen);
        });
    });
}

void GuardedHttpServer::EventLoop::answered(const ConnectionRef& connection, bool keepOpen) {
    // The worker is done with the request; the reply's bytes are in the output (posted before this).
    charge(*connection, connection->framer.heldBytes() + unread(*connection));
    connection->phase = Phase::Sending;
    connection->closeAfterReply = !keepOpen;
    if (unsent(*connection) == 0) replied(*connection);
}

void GuardedHttpServer::EventLoop::replied(Connection& connection) {
    // The reply is out. Bytes that came after the request are read only now, so a connection holds one
    // reply at a time, and a client that shut its side has had every reply it was owed.
    const bool more = unread(connection) > 0;
    if (connection.closeAfterReply) return more && !connection.peerDone ? linger(connection) : close(connection);
    connection.phase = Phase::Idle;
    if (!more && connection.peerDone) return close(connection);
    if (!connection.peerDone) bufferevent_enable(connection.bev, EV_READ);
    if (more) return readable(connection);
    arm(connection, mOptions.idleTimeout);
}

void GuardedHttpServer::EventLoop::peerClosed(Connection& connection) {
    // The client sent all it will: a request that is answered still gets its reply.
    connection.peerDone = true;
    switch (connection.phase) {
        case Phase::Answering:
        case Phase::Sending:
            return;
        case Phase::Lingering:
            if (unsent(connection) > 0) return;
            break;
        case Phase::Idle:
        case Phase::Reading:
            break;
    }
    close(connection);
}

void GuardedHttpServer::EventLoop::refuse(Connection& connection, int status) {
    const std::string reply = guardedRefusal(status);
    bufferevent_write(connection.bev, reply.data(), reply.size());
    linger(connection);
}

void GuardedHttpServer::EventLoop::linger(Connection& connection) {
    // What the request held is let go; the reply goes out, then the server shuts its side and drops
    // what still comes until the client closes, is silent for the linger time, or has had its
    // request's deadline to send the rest. Closing at once would reset a connection that still has
    // bytes coming, and the client could lose the reply.
    if (connection.phase != Phase::Lingering) connection.lingerEnd = std::chrono::steady_clock::now() + mOptions.requestDeadline;
    connection.phase = Phase::Lingering;
    connection.framer = HttpRequestFramer(0, 0);
    evbuffer_drain(bufferevent_get_input(connection.bev), unread(connection));
    charge(connection, 0);
    if (connection.peerDone && unsent(connection) == 0) return close(connection);
    if (!connection.peerDone) bufferevent_enable(connection.bev, EV_READ);
    arm(connection, mOptions.lingerTime);
    if (unsent(connection) == 0 && !connection.shutDown) {
        connection.shutDown = true;
        ::shutdown(connection.fd, SHUT_WR);
    }
}

void GuardedHttpServer::EventLoop::send(const ConnectionRef& connection, const std::string& bytes) {
    if (connection->gone) return;
    bufferevent_write(connection->bev, bytes.data(), bytes.size());
}

void GuardedHttpServer::EventLoop::close(Connection& connection) {
    auto it = mConnections.find(&connection);
    if (it == mConnections.end()) return;
    ConnectionRef keep = it->second;  // alive until the end of this call
    mConnections.erase(it);
    charge(connection, 0);
    connection.gone = true;
    if (connection.bev) bufferevent_free(connection.bev);
    if (connection.timer) event_free(connection.timer);
    connection.bev = nullptr;
    connection.timer = nullptr;
    if (auto count = mPerAddress.find(connection.peer); count != mPerAddress.end() && --count->second == 0) mPerAddress.erase(count);
}

void GuardedHttpServer::EventLoop::onAccept(evconnlistener*, evutil_socket_t fd, sockaddr* address, int length, void* self) {
    static_cast<EventLoop*>(self)->accept(fd, address, length);
}

void GuardedHttpServer::EventLoop::onAcceptError(evconnlistener* listener, void* self) {
    // Out of descriptors, most likely: accepting waits a moment instead of spinning.
    auto* loop = static_cast<EventLoop*>(self);
    evconnlistener_disable(listener);
    const timeval pause = guardedTimeval(std::chrono::milliseconds(100));
    evtimer_add(loop->mResume, &pause);
}

void GuardedHttpServer::EventLoop::onResume(evutil_socket_t, short, void* self) {
    evconnlistener_enable(static_cast<EventLoop*>(self)->mListener);
}

void GuardedHttpServer::EventLoop::onRead(bufferevent*, void* raw) {
    auto* connection = static_cast<Connection*>(raw);
    connection->loop->readable(*connection);
}

void GuardedHttpServer::EventLoop::onWrite(bufferevent*, void* raw) {
    // The output is written out.
    auto* connection = static_cast<Connection*>(raw);
    if (connection->phase == Phase::Sending) return connection->loop->replied(*connection);
    if (connection->phase == Phase::Lingering) connection->loop->linger(*connection);
}

void GuardedHttpServer::EventLoop::onEvent(bufferevent*, short what, void* raw) {
    // The client shut its side (what it sent is read), the connection failed, or the client left a
    // reply unread too long.
    auto* connection = static_cast<Connection*>(raw);
    if ((what & BEV_EVENT_EOF) && !(what & (BEV_EVENT_ERROR | BEV_EVENT_TIMEOUT))) return connection->loop->peerClosed(*connection);
    connection->loop->close(*connection);
}

void GuardedHttpServer::EventLoop::onTimer(evutil_socket_t, short, void* raw) {
    // Silent too long, the request not whole by its deadline, or the linger over.
    auto* connection = static_cast<Connection*>(raw);
    if (connection->phase == Phase::Idle || connection->phase == Phase::Reading || connection->phase == Phase::Lingering)
        connection->loop->close(*connection);
}

void GuardedHttpServer::EventLoop::onWake(evutil_socket_t, short, void* self) { static_cast<EventLoop*>(self)->runPosted(); }

GuardedHttpServer::GuardedHttpServer(Options options) : mOptions(options) { set_payload_max_length(kGuardedDefaultBodyBytes); }

GuardedHttpServer::~GuardedHttpServer() { stop(); }

int GuardedHttpServer::listen(const std::string& host, int port) {
    stop();
    auto loop = std::make_unique<EventLoop>(*this, mOptions);
    const int bound = loop->bind(host, port);
    // httplib writes a reply's streamed content only while its server socket is set.
    svr_sock_ = loop->listeningSocket();
    loop->start();
    mLoop = std::move(loop);
    return bound;
}

void GuardedHttpServer::stop() {
    if (!mLoop) return;
    svr_sock_ = INVALID_SOCKET;
    mLoop->stop();
    mLoop.reset();
}

bool GuardedHttpServer::isRunning() const { return mLoop && mLoop->running(); }

size_t GuardedHttpServer::heldBytes() const { return mLoop ? mLoop->heldBytes() : 0; }

void GuardedHttpServer::setCostlyRequests(std::function<bool(const std::string&, const std::string&)> costly) { mCostly = std::move(costly); }

void GuardedHttpServer::closeWithoutReply() { EventLoop::abandonCurrent(); }

bool GuardedHttpServer::answer(httplib::Stream& stream, bool lastRequest, bool& clientCloses) {
    clientCloses = false;
    return process_request(stream, lastRequest, clientCloses, nullptr);
}

}  // namespace gw::server
