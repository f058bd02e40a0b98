#include "server/http/GuardedHttpServer.h"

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
#include <sys/socket.h>
#include <unistd.h>

#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/http/HttpRequestFramer.h"
#include "server/http/KeyedWorkerPool.h"

namespace gw::server {
namespace {

// A reply made in pieces asks for the next one once less than this waits in its output, and a piece
// is at most this long: a connection holds about twice this of such a reply.
constexpr size_t kGuardedPieceBytes = 64 * 1024;
// A reply body at least this long goes out from where the handler made it, not copied.
constexpr size_t kGuardedByReferenceBytes = 16 * 1024;

timeval guardedTimeval(std::chrono::microseconds duration) {
    return {static_cast<time_t>(duration.count() / 1000000), static_cast<suseconds_t>(duration.count() % 1000000)};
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

// The status line and fields of a reply whose body is `length` bytes.
std::string guardedReplyHead(const HttpReply& reply, uint64_t length, bool closing, int version) {
    const auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(reply.status));
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " ";
    if (!reason.empty() && reason.front() != '<') head.append(reason.data(), reason.size());
    head += "\r\n";
    if (!reply.contentType.empty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const HttpField& field : reply.fields) head += field.name + ": " + field.value + "\r\n";
    if (reply.status >= 200 && reply.status != 204 && reply.status != 304) head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (closing)
        head += "Connection: close\r\n";
    else if (version < 11)
        head += "Connection: keep-alive\r\n";
    return head + "\r\n";
}

// A reply the loop gives itself to a request it cannot take, with no body, closing the connection.
std::string guardedRefusal(int status) {
    HttpReply reply;
    reply.status = status;
    if (status == 503) reply.setField("Retry-After", "1");
    if (status == 415) reply.setField("Accept-Encoding", "identity");
    return guardedReplyHead(reply, 0, true, 11);
}

}  // namespace

// The loop: the listening socket, every connection's reading and writing, their deadlines, the bytes
// they hold, and the hand-over of whole requests to the workers. Everything here but post() and the
// workers' tasks runs on the loop's thread.
class GuardedHttpServer::EventLoop {
public:
    EventLoop(GuardedHttpServer& server, const Options& options) : mServer(server), mOptions(options) {}
    ~EventLoop() { release(); }

    int bind(const std::string& host, int port);
    void start();
    void stop();
    bool running() const { return mRunning; }
    size_t heldBytes() const { return mHeld; }

private:
    // Idle: awaiting a request. Reading: a request has begun. Answering: whole, with a worker or
    // waiting for one. Sending: its reply is being written out. Lingering: refused (or closed after
    // its last reply), the reply written out and what the client still sends dropped, until it closes
    // or the linger ends.
    enum class Phase { Idle, Reading, Answering, Sending, Lingering };
    struct Connection;
    // A worker's reply, for the loop to write out.
    struct Outgoing {
        std::string head;
        std::string body;
        std::shared_ptr<HttpBodySource> source;
        bool abandon = false;  // closed without a reply
        bool keepOpen = false;
        std::chrono::microseconds delay{0};  // held back this long first
    };
    // The connections of one client address, and the bytes they hold.
    struct Address {
        std::unordered_set<Connection*> members;
        size_t held = 0;
    };
    struct Connection {
        explicit Connection(HttpRequestFramer framer) : framer(std::move(framer)) {}
        EventLoop* loop = nullptr;
        bufferevent* bev = nullptr;
        event* timer = nullptr;
        int fd = -1;
        std::string peer;
        int peerPort = 0;
        Address* address = nullptr;
        Phase phase = Phase::Idle;
        size_t answered = 0;
        HttpRequestFramer framer;  // how far the current request has come
        size_t requestBytes = 0;   // a whole request's, until it is answered
        size_t held = 0;           // the bytes counted for this connection
        KeyedWorkerPool* pool = nullptr;  // the workers its request waits for, and its ticket there
        uint64_t ticket = 0;
        std::unique_ptr<Outgoing> delayed;  // a reply held back until the timer fires
        bool closeAfterReply = false;
        bool peerDone = false;  // the client shut its side: nothing more comes
        bool shutDown = false;  // the server shut its side
        std::chrono::steady_clock::time_point lingerEnd;  // when a lingering connection closes at the latest
        // A reply made in pieces: its source, where its next piece starts, whether a piece is being
        // read (and its room claimed), whether it waits for room.
        std::shared_ptr<HttpBodySource> source;
        uint64_t sourceAt = 0;
        bool pieceAsked = false;
        bool awaitingRoom = false;
        bool starved = false;   // it waited for room since the last check of its pace
        uint64_t drained = 0;   // reply bytes the socket took
        uint64_t drainedAtCheck = 0;
        std::chrono::steady_clock::time_point lastDrained;  // when the socket last took some
        // Set by the loop when it closes the connection; a worker still answering drops its reply.
        std::atomic<bool> gone{false};
    };
    using ConnectionRef = std::shared_ptr<Connection>;

    void post(std::function<void()> task);
    void runPosted();
    void accept(evutil_socket_t fd, sockaddr* address, int length);
    void readable(Connection& connection);
    void frame(Connection& connection);
    void dispatch(const ConnectionRef& connection, HttpRequest request, bool keepAlive);
    void replyReady(const ConnectionRef& connection, Outgoing out);
    void askPiece(Connection& connection);
    // Whether the bytes held leave room for a piece of `asking`'s reply, once stalled replies gave way.
    bool roomForPiece(Connection& asking);
    void pieceRead(const ConnectionRef& connection, std::optional<std::string> piece);
    void drainedBytes(Connection& connection, size_t bytes);
    void replied(Connection& connection);
    void peerClosed(Connection& connection);
    void refuse(Connection& connection, int status);
    void linger(Connection& connection);
    void checkPace(Connection& connection);
    void close(Connection& connection);
    // Reads what the client sent and the server never will, then closes: a socket closed with bytes
    // unread would be reset, and the client could lose the end of its reply.
    void closeRead(Connection& connection);
    void arm(Connection& connection, std::chrono::microseconds after);
    // Counts what `connection` holds now.
    void charge(Connection& connection);
    // Makes room for `asking`'s bytes: the address holding the most, when it holds more than
    // `asking`'s, gives way, its unfinished requests first, then those waiting for a worker. Answers
    // whether the bytes held fit now.
    bool makeRoom(Connection& asking);
    // Pieces that waited for room are asked for while it lasts.
    void resumeAwaiting();
    size_t unread(Connection& connection) const { return evbuffer_get_length(bufferevent_get_input(connection.bev)); }
    size_t unsent(Connection& connection) const { return evbuffer_get_length(bufferevent_get_output(connection.bev)); }
    void release();

    static void onAccept(evconnlistener*, evutil_socket_t fd, sockaddr* address, int length, void* self);
    static void onAcceptError(evconnlistener*, void* self);
    static void onRead(bufferevent*, void* connection);
    static void onWrite(bufferevent*, void* connection);
    static void onEvent(bufferevent*, short what, void* connection);
    static void onOutput(evbuffer*, const evbuffer_cb_info* info, void* connection);
    static void onTimer(evutil_socket_t, short, void* connection);
    static void onWake(evutil_socket_t, short, void* self);
    static void onResume(evutil_socket_t, short, void* self);
    static void onRoom(evutil_socket_t, short, void* self);

    GuardedHttpServer& mServer;
    Options mOptions;
    event_base* mBase = nullptr;
    evconnlistener* mListener = nullptr;
    event* mWake = nullptr;
    event* mResume = nullptr;  // accepting again after the process ran out of descriptors
    event* mRoom = nullptr;    // room was let go, or holders may have stalled: pieces that wait are asked for
    int mWakeFd = -1;
    std::thread mThread;
    std::unique_ptr<KeyedWorkerPool> mWorkers;
    std::unique_ptr<KeyedWorkerPool> mCostlyWorkers;
    std::atomic<bool> mRunning{false};
    size_t mMaxConnections = 0;
    std::atomic<size_t> mHeld{0};
    std::unordered_map<Connection*, ConnectionRef> mConnections;
    std::unordered_map<std::string, Address> mAddresses;
    std::list<Connection*> mAwaitingRoom;
    std::mutex mPostMutex;
    std::vector<std::function<void()>> mPosted;
};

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
        throw ListenError("cannot listen on " + host + ":" + std::to_string(port));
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
        throw ListenError("cannot listen on " + host + ":" + std::to_string(port));
    }
    evconnlistener_set_error_cb(mListener, &EventLoop::onAcceptError);
    mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    mWake = event_new(mBase, mWakeFd, EV_READ | EV_PERSIST, &EventLoop::onWake, this);
    mResume = evtimer_new(mBase, &EventLoop::onResume, this);
    mRoom = evtimer_new(mBase, &EventLoop::onRoom, this);
    if (mWakeFd < 0 || !mWake || !mResume || !mRoom || event_add(mWake, nullptr) != 0) {
        release();
        throw ListenError("cannot start the event loop for " + host + ":" + std::to_string(port));
    }

    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(evconnlistener_get_fd(mListener), reinterpret_cast<sockaddr*>(&bound), &length);
    int boundPort = 0;
    guardedAddressText(reinterpret_cast<sockaddr*>(&bound), boundPort);
    return boundPort;
}

void GuardedHttpServer::EventLoop::start() {
    // A request waits for a worker under its address; each connection has one request at a time.
    mWorkers = std::make_unique<KeyedWorkerPool>(mOptions.workers, mOptions.connectionsPerAddress, mMaxConnections);
    if (mServer.mCostly) mCostlyWorkers = std::make_unique<KeyedWorkerPool>(mOptions.costlyWorkers, mOptions.costlyQueuePerAddress, mMaxConnections);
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
        if (connection->bev) {
            evbuffer_remove_cb(bufferevent_get_output(connection->bev), &EventLoop::onOutput, connection.get());
            bufferevent_free(connection->bev);
        }
        if (connection->timer) event_free(connection->timer);
        connection->bev = nullptr;
        connection->timer = nullptr;
    }
    mConnections.clear();
    mAddresses.clear();
    mAwaitingRoom.clear();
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
    if (mRoom) event_free(mRoom);
    if (mWakeFd >= 0) ::close(mWakeFd);
    if (mBase) event_base_free(mBase);
    mListener = nullptr;
    mWake = mResume = mRoom = nullptr;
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

void GuardedHttpServer::EventLoop::accept(evutil_socket_t fd, sockaddr* address, int) {
    int peerPort = 0;
    std::string peer = guardedAddressText(address, peerPort);
    auto known = mAddresses.find(peer);
    const size_t fromPeer = known == mAddresses.end() ? 0 : known->second.members.size();
    if (fromPeer >= mOptions.connectionsPerAddress || mConnections.size() >= mMaxConnections) {
        evutil_closesocket(fd);
        return;
    }
    auto connection = std::make_shared<Connection>(HttpRequestFramer(mOptions.maxHeadBytes, mOptions.maxBodyBytes));
    connection->loop = this;
    connection->fd = fd;
    connection->peerPort = peerPort;
    connection->address = &mAddresses[peer];
    connection->address->members.insert(connection.get());
    connection->peer = std::move(peer);
    // Replies go out in pieces (head, then body): without this, Nagle's algorithm and delayed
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
    evbuffer_add_cb(bufferevent_get_output(connection->bev), &EventLoop::onOutput, connection.get());
    const timeval write = guardedTimeval(mOptions.writeTimeout);
    bufferevent_set_timeouts(connection->bev, nullptr, &write);
    bufferevent_enable(connection->bev, EV_READ);
    arm(*connection, mOptions.idleTimeout);
}

void GuardedHttpServer::EventLoop::arm(Connection& connection, std::chrono::microseconds after) {
    const timeval when = guardedTimeval(after);
    evtimer_add(connection.timer, &when);
}

void GuardedHttpServer::EventLoop::readable(Connection& connection) {
    if (connection.phase == Phase::Lingering) {
        // Dropped; a client still sending may go on until the linger's end.
        evbuffer_drain(bufferevent_get_input(connection.bev), unread(connection));
        charge(connection);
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
        // The framer reads the input a contiguous piece at a time, where it lies.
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
    HttpRequest request;
    if (framed.kind == Kind::Whole) {
        request = connection.framer.takeRequest();
        connection.requestBytes = request.body.capacity() + request.target.capacity();
        for (const HttpField& field : request.fields) connection.requestBytes += field.name.size() + field.value.size();
    }
    charge(connection);
    // Bytes past what the server may hold: others give way, or this request is refused.
    if (mHeld > mOptions.maxHeldBytes && !makeRoom(connection)) return refuse(connection, 503);
    if (framed.kind == Kind::Whole) return dispatch(mConnections.at(&connection), std::move(request), framed.keepAlive);
    // A request that can no longer come whole is dropped.
    if (connection.peerDone) close(connection);
}

void GuardedHttpServer::EventLoop::charge(Connection& connection) {
    if (!connection.address) return;  // closed
    size_t bytes = 0;
    if (connection.bev)
        bytes = connection.framer.heldBytes() + unread(connection) + unsent(connection) + connection.requestBytes +
                (connection.pieceAsked ? kGuardedPieceBytes : 0);
    const bool less = bytes < connection.held;
    mHeld = mHeld - connection.held + bytes;
    connection.address->held = connection.address->held - connection.held + bytes;
    connection.held = bytes;
    if (less && !mAwaitingRoom.empty() && mRoom) event_active(mRoom, 0, 0);
}

bool GuardedHttpServer::EventLoop::makeRoom(Connection& asking) {
    std::unordered_set<Address*> spent;  // addresses with nothing left that can give way
    while (mHeld > mOptions.maxHeldBytes) {
        Address* most = nullptr;
        for (auto& [peer, address] : mAddresses)
            if (&address != asking.address && !spent.count(&address) && address.held > asking.address->held &&
                (!most || address.held > most->held))
                most = &address;
        if (!most) return false;
        // Its unfinished request holding the most, else its request waiting for a worker holding the most.
        Connection* victim = nullptr;
        for (Connection* member : most->members)
            if (member->phase == Phase::Reading && member->held > 0 && (!victim || member->held > victim->held)) victim = member;
        if (!victim) {
            std::vector<Connection*> waiting;
            for (Connection* member : most->members)
                if (member->phase == Phase::Answering && member->ticket) waiting.push_back(member);
            std::sort(waiting.begin(), waiting.end(), [](Connection* a, Connection* b) { return a->held > b->held; });
            for (Connection* member : waiting) {
                // One a worker has begun cannot give way.
                if (member->pool->cancel(member->peer, member->ticket)) {
                    victim = member;
                    break;
                }
                member->ticket = 0;
            }
        }
        if (!victim) {
            spent.insert(most);
            continue;
        }
        victim->ticket = 0;
        victim->requestBytes = 0;
        refuse(*victim, 503);
    }
    return true;
}

void GuardedHttpServer::EventLoop::dispatch(const ConnectionRef& connection, HttpRequest request, bool keepAlive) {
    connection->phase = Phase::Answering;
    evtimer_del(connection->timer);
    // The next request is read once this one's reply is out.
    bufferevent_disable(connection->bev, EV_READ);
    request.remoteAddress = connection->peer;
    request.remotePort = connection->peerPort;
    const bool last = ++connection->answered >= std::max<size_t>(1, mOptions.requestsPerConnection) || !keepAlive;
    const bool costly = mCostlyWorkers && mServer.mCostly(request);
    connection->pool = costly ? mCostlyWorkers.get() : mWorkers.get();
    connection->ticket = connection->pool->enqueue(connection->peer, [this, connection, last, request = std::move(request)]() mutable {
        HttpReply reply;
        try {
            mServer.mRoutes.answer(request, reply);
        } catch (const std::exception&) {
            reply = HttpReply();
            reply.status = 500;
        }
        Outgoing out;
        out.abandon = reply.closeWithoutReply;
        out.keepOpen = !last;
        out.delay = reply.delay;
        // A HEAD request's reply, and one whose status has no body, go without it.
        const bool bodiless = request.method == "HEAD" || reply.status < 200 || reply.status == 204 || reply.status == 304;
        const uint64_t length = reply.source ? reply.source->size() : reply.body.size();
        out.head = guardedReplyHead(reply, length, last, request.version);
        if (!bodiless && reply.source && length > 0) out.source = std::move(reply.source);
        if (!bodiless && !reply.source) out.body = std::move(reply.body);
        // The request's memory is let go before the reply is written out.
        request = HttpRequest();
        post([this, connection, out = std::move(out)]() mutable { replyReady(connection, std::move(out)); });
    });
    // Past the requests waiting for the workers from this address (or from all).
    if (!connection->ticket) refuse(*connection, 503);
}

void GuardedHttpServer::EventLoop::replyReady(const ConnectionRef& connection, Outgoing out) {
    if (connection->gone) return;
    connection->ticket = 0;
    if (out.abandon) return close(*connection);
    if (out.delay.count() > 0) {
        // Held back; the request's bytes are let go meanwhile.
        const auto delay = out.delay;
        out.delay = {};
        connection->requestBytes = 0;
        charge(*connection);
        connection->delayed = std::make_unique<Outgoing>(std::move(out));
        return arm(*connection, delay);
    }
    connection->requestBytes = 0;
    evbuffer* output = bufferevent_get_output(connection->bev);
    evbuffer_add(output, out.head.data(), out.head.size());
    if (out.body.size() >= kGuardedByReferenceBytes) {
        auto* body = new std::string(std::move(out.body));
        evbuffer_add_reference(
            output, body->data(), body->size(), [](const void*, size_t, void* made) { delete static_cast<std::string*>(made); }, body);
    } else if (!out.body.empty()) {
        evbuffer_add(output, out.body.data(), out.body.size());
    }
    connection->phase = Phase::Sending;
    connection->closeAfterReply = !out.keepOpen;
    connection->source = std::move(out.source);
    connection->sourceAt = 0;
    connection->drainedAtCheck = connection->drained;
    connection->lastDrained = std::chrono::steady_clock::now();
    connection->starved = false;
    charge(*connection);
    // The client's pace is checked over each span of the write time-out.
    arm(*connection, mOptions.writeTimeout);
    askPiece(*connection);
    if (unsent(*connection) == 0 && !connection->source) replied(*connection);
}

void GuardedHttpServer::EventLoop::askPiece(Connection& connection) {
    if (!connection.source || connection.pieceAsked || connection.phase != Phase::Sending) return;
    if (unsent(connection) >= kGuardedPieceBytes) return;
    if (!roomForPiece(connection)) {
        if (!connection.awaitingRoom) {
            connection.awaitingRoom = true;
            connection.starved = true;
            mAwaitingRoom.push_back(&connection);
        }
        // Holders that stall now may be given way to once they have stalled long enough.
        const timeval later = guardedTimeval(mOptions.stallTime);
        if (!evtimer_pending(mRoom, nullptr)) evtimer_add(mRoom, &later);
        return;
    }
    connection.pieceAsked = true;
    charge(connection);
    ConnectionRef ref = mConnections.at(&connection);
    const uint64_t at = connection.sourceAt;
    const size_t most = static_cast<size_t>(std::min<uint64_t>(kGuardedPieceBytes, connection.source->size() - at));
    // Read by a worker: a stored object's bytes come from the database.
    const uint64_t ticket = mWorkers->enqueue(connection.peer, [this, ref, source = connection.source, at, most] {
        std::optional<std::string> piece;
        try {
            piece = source->read(at, most);
        } catch (const std::exception&) {
        }
        post([this, ref, piece = std::move(piece)]() mutable { pieceRead(ref, std::move(piece)); });
    });
    // Never refused: a connection has one task at a time, and the pool takes one for every connection.
    if (!ticket) {
        connection.pieceAsked = false;
        post([this, ref] { close(*ref); });
    }
}

bool GuardedHttpServer::EventLoop::roomForPiece(Connection& asking) {
    while (mHeld + kGuardedPieceBytes > mOptions.maxHeldBytes) {
        // The reply whose client has taken none of what waits for it for the longest gives way, once
        // that is the stall time.
        const auto stalled = std::chrono::steady_clock::now() - mOptions.stallTime;
        Connection* oldest = nullptr;
        for (auto& [raw, connection] : mConnections)
            if (raw != &asking && raw->phase == Phase::Sending && raw->lastDrained <= stalled && unsent(*raw) > 0 &&
                (!oldest || raw->lastDrained < oldest->lastDrained))
                oldest = raw;
        if (!oldest) return false;
        close(*oldest);
    }
    return true;
}

void GuardedHttpServer::EventLoop::pieceRead(const ConnectionRef& connection, std::optional<std::string> piece) {
    if (connection->gone || !connection->source) return;
    connection->pieceAsked = false;
    connection->lastDrained = std::chrono::steady_clock::now();  // a fresh piece has not stalled yet
    // A body that can no longer be made ends its connection: the client sees the reply cut.
    if (!piece || piece->empty() || piece->size() > connection->source->size() - connection->sourceAt) return close(*connection);
    connection->sourceAt += piece->size();
    if (connection->sourceAt == connection->source->size()) connection->source.reset();
    evbuffer_add(bufferevent_get_output(connection->bev), piece->data(), piece->size());
    charge(*connection);
    askPiece(*connection);
}

void GuardedHttpServer::EventLoop::resumeAwaiting() {
    // The client that read last goes first: one that stopped reading while it waited holds the room
    // it gets until it gives way, one that reads lets it go again at once.
    while (!mAwaitingRoom.empty()) {
        auto next = std::max_element(mAwaitingRoom.begin(), mAwaitingRoom.end(),
                                     [](const Connection* a, const Connection* b) { return a->lastDrained < b->lastDrained; });
        Connection* connection = *next;
        mAwaitingRoom.erase(next);
        connection->awaitingRoom = false;
        askPiece(*connection);
        if (connection->awaitingRoom) return;  // no room, and none to be made yet
    }
}

void GuardedHttpServer::EventLoop::drainedBytes(Connection& connection, size_t bytes) {
    connection.drained += bytes;
    connection.lastDrained = std::chrono::steady_clock::now();
    charge(connection);
    if (connection.source && unsent(connection) < kGuardedPieceBytes) askPiece(connection);
}

void GuardedHttpServer::EventLoop::checkPace(Connection& connection) {
    // Over the last span the client took less than the minimum pace of what waited for it: it holds the
    // reply's bytes too long. A span in which the reply waited for room is not held against it.
    const uint64_t taken = connection.drained - connection.drainedAtCheck;
    const uint64_t least = mOptions.minReplyRate * static_cast<uint64_t>(mOptions.writeTimeout.count()) / 1000;
    if (unsent(connection) > 0 && taken < least && !connection.starved) return close(connection);
    connection.drainedAtCheck = connection.drained;
    connection.starved = connection.awaitingRoom;
    arm(connection, mOptions.writeTimeout);
}

void GuardedHttpServer::EventLoop::replied(Connection& connection) {
    // The reply is out. Bytes that came after the request are read only now, so a connection holds one
    // reply at a time, and a client that shut its side has had every reply it was owed.
    evtimer_del(connection.timer);
    if (connection.closeAfterReply) return connection.peerDone ? close(connection) : linger(connection);
    connection.phase = Phase::Idle;
    const bool more = unread(connection) > 0;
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
    connection.requestBytes = 0;
    connection.source.reset();
    evbuffer_drain(bufferevent_get_input(connection.bev), unread(connection));
    charge(connection);
    if (connection.peerDone && unsent(connection) == 0) return close(connection);
    if (!connection.peerDone) bufferevent_enable(connection.bev, EV_READ);
    arm(connection, mOptions.lingerTime);
    if (unsent(connection) == 0 && !connection.shutDown) {
        connection.shutDown = true;
        ::shutdown(connection.fd, SHUT_WR);
    }
}

void GuardedHttpServer::EventLoop::closeRead(Connection& connection) {
    char dropped[16384];
    while (::recv(connection.fd, dropped, sizeof dropped, MSG_DONTWAIT) > 0) {
    }
    close(connection);
}

void GuardedHttpServer::EventLoop::close(Connection& connection) {
    auto it = mConnections.find(&connection);
    if (it == mConnections.end()) return;
    ConnectionRef keep = it->second;  // alive until the end of this call
    mConnections.erase(it);
    // A request waiting for a worker is dropped; one a worker has begun is answered into nothing.
    if (connection.phase == Phase::Answering && connection.ticket) connection.pool->cancel(connection.peer, connection.ticket);
    if (connection.awaitingRoom) mAwaitingRoom.remove(&connection);
    connection.gone = true;
    connection.source.reset();
    if (connection.bev) {
        evbuffer_remove_cb(bufferevent_get_output(connection.bev), &EventLoop::onOutput, &connection);
        bufferevent_free(connection.bev);
    }
    if (connection.timer) event_free(connection.timer);
    connection.bev = nullptr;
    connection.timer = nullptr;
    connection.requestBytes = 0;
    connection.pieceAsked = false;
    charge(connection);
    connection.address->members.erase(&connection);
    if (connection.address->members.empty()) mAddresses.erase(connection.peer);
    connection.address = nullptr;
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

void GuardedHttpServer::EventLoop::onRoom(evutil_socket_t, short, void* self) { static_cast<EventLoop*>(self)->resumeAwaiting(); }

void GuardedHttpServer::EventLoop::onRead(bufferevent*, void* raw) {
    auto* connection = static_cast<Connection*>(raw);
    connection->loop->readable(*connection);
}

void GuardedHttpServer::EventLoop::onWrite(bufferevent*, void* raw) {
    // The output is written out.
    auto* connection = static_cast<Connection*>(raw);
    if (connection->phase == Phase::Sending && !connection->source) return connection->loop->replied(*connection);
    if (connection->phase == Phase::Lingering) connection->loop->linger(*connection);
}

void GuardedHttpServer::EventLoop::onOutput(evbuffer*, const evbuffer_cb_info* info, void* raw) {
    // The socket took `n_deleted` bytes of the output.
    auto* connection = static_cast<Connection*>(raw);
    if (info->n_deleted > 0 && connection->bev) connection->loop->drainedBytes(*connection, info->n_deleted);
}

void GuardedHttpServer::EventLoop::onEvent(bufferevent*, short what, void* raw) {
    // The client shut its side (what it sent is read), the connection failed, or the client left a
    // reply unread too long.
    auto* connection = static_cast<Connection*>(raw);
    if ((what & BEV_EVENT_EOF) && !(what & (BEV_EVENT_ERROR | BEV_EVENT_TIMEOUT))) return connection->loop->peerClosed(*connection);
    connection->loop->close(*connection);
}

void GuardedHttpServer::EventLoop::onTimer(evutil_socket_t, short, void* raw) {
    // Silent too long, the request not whole by its deadline, the reply read too slowly, or the linger
    // over.
    auto* connection = static_cast<Connection*>(raw);
    EventLoop& loop = *connection->loop;
    switch (connection->phase) {
        case Phase::Idle:
        case Phase::Reading:
            return loop.close(*connection);
        case Phase::Sending:
            return loop.checkPace(*connection);
        case Phase::Lingering:
            return loop.closeRead(*connection);
        case Phase::Answering:
            // A reply held back is due.
            if (connection->delayed) {
                Outgoing out = std::move(*connection->delayed);
                connection->delayed.reset();
                loop.replyReady(loop.mConnections.at(connection), std::move(out));
            }
            return;
    }
}

void GuardedHttpServer::EventLoop::onWake(evutil_socket_t, short, void* self) { static_cast<EventLoop*>(self)->runPosted(); }

GuardedHttpServer::GuardedHttpServer(Options options) : mOptions(options) {}

GuardedHttpServer::~GuardedHttpServer() { stop(); }

void GuardedHttpServer::route(std::string method, const std::string& pattern, Handler handler) {
    mRoutes.add(std::move(method), pattern, std::move(handler));
}

void GuardedHttpServer::setCostlyRequests(std::function<bool(const HttpRequest&)> costly) { mCostly = std::move(costly); }

int GuardedHttpServer::listen(const std::string& host, int port) {
    stop();
    auto loop = std::make_unique<EventLoop>(*this, mOptions);
    const int bound = loop->bind(host, port);
    loop->start();
    mLoop = std::move(loop);
    return bound;
}

void GuardedHttpServer::stop() {
    if (!mLoop) return;
    mLoop->stop();
    mLoop.reset();
}

bool GuardedHttpServer::isRunning() const { return mLoop && mLoop->running(); }

size_t GuardedHttpServer::heldBytes() const { return mLoop ? mLoop->heldBytes() : 0; }

}  // namespace gw::server
