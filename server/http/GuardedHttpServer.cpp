#include "server/http/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>
#include <event2/listener.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http/DeferredTurns.h"
#include "server/http/HeldBytesChoice.h"
#include "server/http/HttpReplyHead.h"
#include "server/http/HttpRequestFramer.h"
#include "server/http/KeyedWorkerPool.h"
#include "server/http/NewcomerChoice.h"
#include "server/http/ReplyPaceCheck.h"
#include "server/http/RequestPace.h"

namespace gw::server {
namespace {

// A reply made in pieces asks for the next one once less than this waits in its output, and a piece
// is at most this long: a connection holds about twice this of such a reply.
constexpr size_t kGuardedPieceBytes = 64 * 1024;
// A reply body at least this long goes out from where the handler made it, not copied.
constexpr size_t kGuardedByReferenceBytes = 16 * 1024;
// What the loop reads of a connection beyond the request it has (the next one, pipelined) before it
// stops reading it.
constexpr size_t kGuardedReadAhead = 64 * 1024;
// How often the pace at which a client takes its reply is checked.
constexpr std::chrono::milliseconds kGuardedPaceCheck{1000};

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

}  // namespace

// The loop: the listening socket, every connection's reading and writing, their deadlines, the bytes
// they hold, and the hand-over of whole requests to the workers. Who gives way, to a newcomer at the
// bound of connections (NewcomerChoice) or for bytes (HeldBytesChoice), whether a client keeps the
// pace of taking its reply (ReplyPaceCheck), and which client that does not wait for its replies
// takes its turn (DeferredTurns) are chosen by policies of their own, which the loop tells where each
// connection stands as it moves on. Everything here but post() and the workers' tasks runs on the
// loop's thread.
class GuardedHttpServer::EventLoop {
public:
    EventLoop(GuardedHttpServer& server, const Options& options)
        : mServer(server), mOptions(options), mHeldBytes(RequestPace::kSpan, options.stallTime) {}
    ~EventLoop() { release(); }

    int bind(const std::string& host, int port);
    void start();
    void stop();
    bool running() const { return mRunning; }
    size_t heldBytes() const { return mHeld; }

private:
    using Clock = std::chrono::steady_clock;
    // Idle: awaiting a request. Reading: a request has begun. Answering: whole, with a worker or
    // waiting for one. Sending: its reply is being written out. Lingering: refused (or closed after
    // its last reply), the reply written out and what the client still sends dropped, until it closes
    // or the linger ends.
    enum class Phase { Idle, Reading, Answering, Sending, Lingering };
    struct Connection;
    using ConnectionRef = std::shared_ptr<Connection>;
    // A worker's reply, for the loop to write out.
    struct Outgoing {
        std::string head;
        std::string body;
        std::shared_ptr<HttpBodySource> source;
        bool abandon = false;  // closed without a reply
        bool keepOpen = false;
        std::chrono::microseconds delay{0};  // held back this long first
        bool safe = false;  // its request changes nothing (GET, HEAD): refused, it may be asked again
    };
    // The connections of one client address, as each policy sees them.
    struct Address {
        NewcomerChoice<Connection>::Address newcomers;
        HeldBytesChoice<Connection>::Address bytes;
    };
    struct Connection {
        Connection(HttpRequestFramer framer, const Options& options)
            : framer(std::move(framer)), replyPace(options.minReplyRate, options.writeTimeout) {}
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
        // Sending a head or awaiting one, since when; since when its whole request waits for its answer.
        bool inHead = false;
        Clock::time_point headSince, answeringSince;
        RequestPace pace;          // of the current request's arrival
        // When its client was last heard from: its last read, or the last time bytes of it were found
        // waiting in the socket for the loop (busy elsewhere).
        Clock::time_point heard;
        size_t arrived = 0;       // the current request's bytes so far
        bool headSeen = false;    // its head was looked at once whole
        bool costlyHead = false;  // that head is of a request the server calls costly
        KeyedWorkerPool* pool = nullptr;  // the workers its request waits for, the turn and the ticket there
        std::string turn;
        uint64_t ticket = 0;
        bool costly = false;  // its request is one the server calls costly
        std::unique_ptr<Outgoing> delayed;  // a reply held back until the timer fires
        bool closeAfterReply = false;
        bool endAfterReply = false;  // the requests read ahead gave way: the connection ends after its reply
        DeferredTurns<ConnectionRef>::Standing turns;  // its requests sent without waiting for replies
        bool peerDone = false;  // the client shut its side: nothing more comes
        bool shutDown = false;  // the server shut its side
        Clock::time_point lingerSince, lingerEnd;  // since when a lingering connection is, until when it is read at the latest
        bool awaitingDelivery = false;  // lingering: the kernel still holds some of the reply
        // A reply made in pieces: its source, where its next piece starts, whether a piece is being
        // read (and its room claimed), whether it waits for room.
        std::shared_ptr<HttpBodySource> source;
        uint64_t sourceAt = 0;
        bool pieceAsked = false;
        bool awaitingRoom = false;
        uint64_t drained = 0;                // reply bytes the socket took
        Clock::time_point lastDrained;       // when it last took some (or would have, but the loop was busy)
        ReplyPaceCheck replyPace;            // whether its client takes its replies at the least pace
        // Where it was filed with the policies that choose who gives way.
        NewcomerChoice<Connection>::Standing newcomersFiled;
        HeldBytesChoice<Connection>::Standing bytesFiled;
        // Set by the loop when it closes the connection; a worker still answering drops its reply.
        std::atomic<bool> gone{false};
    };

    void post(std::function<void()> task);
    void runPosted();
    void accept(evutil_socket_t fd, sockaddr* address, int length);
    // Files `connection` with the policies where it stands now, and counts whether it is sending a
    // head (or awaits one).
    void file(Connection& connection);
    void readable(Connection& connection);
    void frame(Connection& connection);
    // A request or reply that seems to have stalled may only have waited for the loop, busy elsewhere:
    // its client's bytes wait unread in the socket, or the socket would take more of the reply. Such
    // ones count as heard from `now`, the longest seeming stalled first, until the first of each order
    // has truly stalled or has not seemed so long enough.
    void hearWaiting(Clock::time_point now);
    // Bytes the client sent that wait in the socket; whether the socket would take more of a reply.
    size_t pending(const Connection& connection) const;
    bool takesMore(const Connection& connection) const;
    // `connection` lets its bytes go for others: a request on its way is refused, a reply's
    // connection dropped, requests read ahead of the one answered are dropped and the connection
    // ends after its reply.
    void giveWay(Connection& connection);
    void dispatch(const ConnectionRef& connection, HttpRequest request, bool keepAlive);
    void replyReady(const ConnectionRef& connection, Outgoing out);
    void askPiece(Connection& connection);
    // Whether the bytes held leave room for a piece of `asking`'s reply, once stalled replies gave way.
    bool roomForPiece(Connection& asking);
    void pieceRead(const ConnectionRef& connection, std::optional<std::string> piece);
    void drainedBytes(Connection& connection, size_t bytes);
    void replied(Connection& connection);
    // The next connection whose request, sent without waiting for its replies, waited for its turn
    // reads it (when the loop has nothing else to do).
    void resumeDeferred();
    void peerClosed(Connection& connection);
    void refuse(Connection& connection, int status);
    void linger(Connection& connection);
    // Reply bytes that the kernel holds, not yet acknowledged by the client.
    size_t unacknowledged(Connection& connection) const;
    // Whether the client has fallen `writeTimeout` behind the least pace of taking what waits for it
    // (minReplyRate); brings its account up to now.
    bool behindPace(Connection& connection);
    // The bytes of its replies the client has taken (its side acknowledged).
    uint64_t taken(Connection& connection) const { return connection.drained - unacknowledged(connection); }
    void checkPace(Connection& connection);
    void close(Connection& connection);
    // Closes with a reset: what the kernel holds for the connection is let go at once (a client
    // dropped for its pace or a deadline, or that gives way, is owed nothing more).
    void drop(Connection& connection);
    // Reads what the client sent and the server never will, then closes: a socket closed with bytes
    // unread would be reset, and the client could lose the end of its reply.
    void closeRead(Connection& connection);
    void arm(Connection& connection, std::chrono::microseconds after);
    // Counts what `connection` holds now.
    void charge(Connection& connection);
    // Makes room for `asking`'s bytes and `more` besides: requests and replies that stalled, then the
    // requests arriving the slowest give way until `asking` is next, then the holders of addresses
    // holding more (HeldBytesChoice), until the bytes held fit. Answers whether they fit.
    bool makeRoom(Connection& asking, size_t more);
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
    static void onDeferred(evutil_socket_t, short, void* self);

    GuardedHttpServer& mServer;
    Options mOptions;
    event_base* mBase = nullptr;
    evconnlistener* mListener = nullptr;
    event* mWake = nullptr;
    event* mResume = nullptr;  // accepting again after the process ran out of descriptors
    event* mRoom = nullptr;    // room was let go, or holders may have stalled: pieces that wait are asked for
    // Run when nothing else is: the next of the connections whose requests came without waiting for
    // their replies (in the order they began to wait) reads its next request.
    event* mDeferred = nullptr;
    DeferredTurns<ConnectionRef> mDeferredTurns;
    int mWakeFd = -1;
    std::thread mThread;
    std::unique_ptr<KeyedWorkerPool> mWorkers;
    std::unique_ptr<KeyedWorkerPool> mCostlyWorkers;
    std::atomic<bool> mRunning{false};
    size_t mMaxConnections = 0;
    std::atomic<size_t> mHeld{0};
    std::unordered_map<Connection*, ConnectionRef> mConnections;
    std::unordered_map<std::string, Address> mAddresses;
    NewcomerChoice<Connection> mNewcomers;
    HeldBytesChoice<Connection> mHeldBytes;
    Clock::time_point mEpoch = Clock::now();  // what the pace keys count from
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
    // Every event runs before the deferred requests' (the last of three priorities; the others take
    // the middle one, libevent's default), and the loop looks for new events after each deferred
    // request it takes up: else it would take up every deferred request in turn, each re-arming the
    // next, before it looked again, and a newcomer would wait for all of them.
    if (event_config* config = event_config_new()) {
        if (event_config_set_max_dispatch_interval(config, nullptr, 1, 2) == 0) mBase = event_base_new_with_config(config);
        event_config_free(config);
    }
    if (mBase && event_base_priority_init(mBase, 3) != 0) {
        event_base_free(mBase);
        mBase = nullptr;
    }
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
    mDeferred = event_new(mBase, -1, 0, &EventLoop::onDeferred, this);
    if (mWakeFd < 0 || !mWake || !mResume || !mRoom || !mDeferred || event_priority_set(mDeferred, 2) != 0 || event_add(mWake, nullptr) != 0) {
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
    // A costly request waits under the turn the server names, counted against its address.
    if (mServer.mCostly)
        mCostlyWorkers = std::make_unique<KeyedWorkerPool>(mOptions.costlyWorkers, mOptions.costlyQueuePerAddress, mMaxConnections);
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
    mNewcomers = NewcomerChoice<Connection>();
    mHeldBytes = HeldBytesChoice<Connection>(RequestPace::kSpan, mOptions.stallTime);
    mAddresses.clear();
    mDeferredTurns.clear();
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
    if (mDeferred) event_free(mDeferred);
    if (mWakeFd >= 0) ::close(mWakeFd);
    if (mBase) event_base_free(mBase);
    mListener = nullptr;
    mWake = mResume = mRoom = mDeferred = nullptr;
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
    const size_t fromPeer = known == mAddresses.end() ? 0 : known->second.newcomers.connections();
    if (fromPeer >= mOptions.connectionsPerAddress) {
        evutil_closesocket(fd);
        return;
    }
    if (mConnections.size() >= mMaxConnections) {
        // Of the address with the most connections, the one that has cost the others the longest
        // gives way, when the newcomer's address holds fewer.
        Connection* givesWay = mNewcomers.choose(fromPeer);
        if (!givesWay) {
            evutil_closesocket(fd);
            return;
        }
        drop(*givesWay);
    }
    auto connection = std::make_shared<Connection>(HttpRequestFramer(mOptions.maxHeadBytes, mOptions.maxBodyBytes), mOptions);
    connection->loop = this;
    connection->fd = fd;
    connection->peerPort = peerPort;
    connection->address = &mAddresses[peer];
    mNewcomers.opened(connection->address->newcomers);
    connection->peer = std::move(peer);
    // Replies go out in pieces (head, then body): without this, Nagle's algorithm and delayed
    // acknowledgements hold each kept-alive reply for tens of milliseconds.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The kernel holds at most a piece of a reply that it has not sent yet (beside what is on its way
    // to the client), however slowly the client reads: the rest waits in the loop, counted.
    int unsentBound = static_cast<int>(kGuardedPieceBytes);
    setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsentBound, sizeof unsentBound);
    // Once closed after its linger, a connection whose client keeps its side open is not kept by the
    // kernel for another minute.
    int finWait = static_cast<int>(std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::seconds>(mOptions.lingerTime).count()));
    setsockopt(fd, IPPROTO_TCP, TCP_LINGER2, &finWait, sizeof finWait);
    connection->bev = bufferevent_socket_new(mBase, fd, BEV_OPT_CLOSE_ON_FREE);
    connection->timer = evtimer_new(mBase, &EventLoop::onTimer, connection.get());
    mConnections.emplace(connection.get(), connection);
    if (!connection->bev || !connection->timer) {
        if (!connection->bev) evutil_closesocket(fd);
        close(*connection);
        return;
    }
    bufferevent_setcb(connection->bev, &EventLoop::onRead, &EventLoop::onWrite, &EventLoop::onEvent, connection.get());
    bufferevent_setwatermark(connection->bev, EV_READ, 0, kGuardedReadAhead);
    evbuffer_add_cb(bufferevent_get_output(connection->bev), &EventLoop::onOutput, connection.get());
    bufferevent_enable(connection->bev, EV_READ);
    file(*connection);
    arm(*connection, mOptions.idleTimeout);
}

void GuardedHttpServer::EventLoop::file(Connection& connection) {
    if (!connection.address) return;  // closed
    const bool open = connection.bev != nullptr;
    const bool head = open && (connection.phase == Phase::Idle || (connection.phase == Phase::Reading && !connection.framer.headWhole()));
    if (head && !connection.inHead) connection.headSince = Clock::now();
    connection.inHead = head;
    HeldBytesChoice<Connection>::Standing bytes;
    bytes.arriving = open && connection.phase == Phase::Reading && connection.held > 0;
    bytes.heard = connection.heard;
    if (bytes.arriving) {
        bytes.pace = connection.pace.key(mEpoch);
        bytes.held = connection.held;
    }
    bytes.replying = open && connection.phase == Phase::Sending && unsent(connection) > 0;
    bytes.drained = connection.lastDrained;
    if (open && (connection.phase == Phase::Sending || connection.phase == Phase::Reading)) bytes.yieldable = connection.held;
    if (open && connection.phase == Phase::Answering) bytes.yieldable = unread(connection);
    bytes.awaiting = open && connection.awaitingRoom;
    mHeldBytes.file(connection.address->bytes, &connection, connection.bytesFiled, bytes);
    NewcomerChoice<Connection>::Standing newcomers;
    newcomers.yielding = head || bytes.replying || (open && connection.phase == Phase::Lingering);
    newcomers.yieldingSince = head ? connection.headSince : bytes.replying ? connection.lastDrained : connection.lingerSince;
    newcomers.answering = open && connection.phase == Phase::Answering;
    newcomers.answeringSince = connection.answeringSince;
    mNewcomers.file(connection.address->newcomers, &connection, connection.newcomersFiled, newcomers);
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
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connection.lingerEnd - Clock::now());
        if (left.count() > 0 && !connection.awaitingDelivery) arm(connection, std::min(left, mOptions.lingerTime));
        return;
    }
    if (connection.phase == Phase::Idle) {
        // The request's deadline counts from its first byte.
        connection.phase = Phase::Reading;
        connection.heard = Clock::now();
        connection.pace.begin(connection.heard);
        connection.arrived = 0;
        connection.headSeen = connection.costlyHead = false;
        arm(connection, mOptions.requestDeadline);
    }
    // A request that waits for its worker (or a reply being written) leaves what follows it unread,
    // held.
    if (connection.phase == Phase::Reading) return frame(connection);
    charge(connection);
}

void GuardedHttpServer::EventLoop::frame(Connection& connection) {
    evbuffer* input = bufferevent_get_input(connection.bev);
    HttpRequestFramer::Result framed;
    size_t arrived = 0;
    do {
        // The framer reads the input a contiguous piece at a time, where it lies.
        evbuffer_iovec piece{};
        const bool any = evbuffer_peek(input, -1, nullptr, &piece, 1) > 0;
        size_t taken = 0;
        framed = connection.framer.feed(any ? std::string_view(static_cast<const char*>(piece.iov_base), piece.iov_len) : std::string_view(), taken);
        evbuffer_drain(input, taken);
        arrived += taken;
        if (framed.sendContinue) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            bufferevent_write(connection.bev, kContinue.data(), kContinue.size());
        }
    } while (framed.kind == HttpRequestFramer::Result::Kind::Waiting && unread(connection) > 0);
    connection.heard = Clock::now();
    connection.pace.arrived(arrived, connection.heard);
    connection.arrived += arrived;

    using Kind = HttpRequestFramer::Result::Kind;
    if (framed.kind == Kind::Fault) return refuse(connection, framed.status);
    HttpRequest request;
    if (framed.kind == Kind::Whole) {
        request = connection.framer.takeRequest();
        connection.requestBytes = request.body.capacity() + request.target.capacity() + request.fields.heldBytes();
    }
    // Whether the server calls the request costly is told by its head. A costly request's body is
    // short: one announced longer is refused before it comes, one that comes longer as it does.
    if (!connection.headSeen && (framed.kind == Kind::Whole || connection.framer.headWhole())) {
        connection.headSeen = true;
        const HttpRequest& head = framed.kind == Kind::Whole ? request : connection.framer.head();
        connection.costlyHead = mCostlyWorkers && mServer.mCostly(head);
        const std::string length = head.field("Content-Length");
        if (connection.costlyHead && !length.empty() && std::strtoull(length.c_str(), nullptr, 10) > mOptions.maxCostlyBodyBytes)
            return refuse(connection, 413);
    }
    if (connection.costlyHead && (framed.kind == Kind::Whole ? request.body.size() > mOptions.maxCostlyBodyBytes
                                                             : connection.arrived > mOptions.maxHeadBytes + mOptions.maxCostlyBodyBytes))
        return refuse(connection, 413);
    charge(connection);
    // Bytes past what the server may hold: stalled or slower requests and stalled replies give way, or
    // this one is refused.
    if (mHeld > mOptions.maxHeldBytes && !makeRoom(connection, 0)) return refuse(connection, 503);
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
    mHeldBytes.hold(connection.address->bytes, connection.held, bytes);
    mHeld = mHeld - connection.held + bytes;
    connection.held = bytes;
    file(connection);
    if (less && mHeldBytes.firstAwaiting() && mRoom) event_active(mRoom, 0, 0);
}

size_t GuardedHttpServer::EventLoop::pending(const Connection& connection) const {
    int bytes = 0;
    return connection.fd >= 0 && ::ioctl(connection.fd, FIONREAD, &bytes) == 0 && bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

bool GuardedHttpServer::EventLoop::takesMore(const Connection& connection) const {
    pollfd writable{connection.fd, POLLOUT, 0};
    return connection.fd >= 0 && ::poll(&writable, 1, 0) == 1 && (writable.revents & POLLOUT);
}

void GuardedHttpServer::EventLoop::hearWaiting(Clock::time_point now) {
    while (Connection* waiting = mHeldBytes.quietRequest(now - RequestPace::kSpan)) {
        if (pending(*waiting) == 0) break;
        waiting->heard = now;
        file(*waiting);
    }
    while (Connection* waiting = mHeldBytes.idleReply(now - mOptions.stallTime)) {
        if (!takesMore(*waiting)) break;
        waiting->lastDrained = now;
        file(*waiting);
    }
}

void GuardedHttpServer::EventLoop::giveWay(Connection& connection) {
    // A request is refused (its client reads why), a reply's connection dropped (its client owes the
    // server the taking of it), requests read ahead dropped unanswered (a client that pipelines asks
    // again for what was left unanswered when the connection ends).
    if (connection.phase == Phase::Sending) return drop(connection);
    if (connection.phase != Phase::Answering) return refuse(connection, 503);
    connection.endAfterReply = true;
    evbuffer_drain(bufferevent_get_input(connection.bev), unread(connection));
    charge(connection);
}

bool GuardedHttpServer::EventLoop::makeRoom(Connection& asking, size_t more) {
    // Room is made for a piece more than is asked, so that the next reads do not look again at once.
    const auto now = Clock::now();
    while (mHeld + more + kGuardedPieceBytes > mOptions.maxHeldBytes) {
        hearWaiting(now);
        Connection* next = mHeldBytes.nextToGiveWay(now);
        if (!next || next == &asking) next = mHeldBytes.richerHolder(asking.address->bytes, more);
        if (!next) break;
        giveWay(*next);
    }
    return mHeld + more <= mOptions.maxHeldBytes;
}

void GuardedHttpServer::EventLoop::dispatch(const ConnectionRef& connection, HttpRequest request, bool keepAlive) {
    connection->phase = Phase::Answering;
    connection->answeringSince = Clock::now();
    file(*connection);
    evtimer_del(connection->timer);
    request.remoteAddress = connection->peer;
    request.remotePort = connection->peerPort;
    const bool last = ++connection->answered >= std::max<size_t>(1, mOptions.requestsPerConnection) || !keepAlive;
    connection->costly = connection->costlyHead;
    // A costly request whose client's stream has ended is not worked.
    if (connection->costly && connection->peerDone) return close(*connection);
    connection->pool = connection->costly ? mCostlyWorkers.get() : mWorkers.get();
    connection->turn = connection->peer;
    if (connection->costly && mServer.mTurn) {
        // A turn the server names never meets an address's.
        const std::string named = mServer.mTurn(request);
        if (!named.empty()) connection->turn = "\n" + named;
    }
    // The next request is read once this one's reply is out. While a costly request waits, the
    // connection is still read (a little ahead), so that the end of its client's stream is seen.
    if (!connection->costly) bufferevent_disable(connection->bev, EV_READ);
    connection->ticket = connection->pool->enqueue(connection->turn, [this, connection, last, request = std::move(request)]() mutable {
        HttpReply reply;
        try {
            mServer.mRoutes.answer(request, reply);
        } catch (const std::exception&) {
            reply = HttpReply();
            reply.status = 500;
        }
        Outgoing out;
        out.abandon = reply.closeWithoutReply;
        const bool closing = last || httpReplyAsksClose(reply);
        out.keepOpen = !closing;
        out.delay = reply.delay;
        out.safe = request.method == "GET" || request.method == "HEAD";
        // A HEAD request's reply, and one whose status has no body, go without it.
        const bool bodiless = request.method == "HEAD" || reply.status < 200 || reply.status == 204 || reply.status == 304;
        const uint64_t length = reply.source ? reply.source->size() : reply.body.size();
        out.head = httpReplyHead(reply, length, closing, request.version);
        if (!bodiless && reply.source && length > 0) out.source = std::move(reply.source);
        if (!bodiless && !reply.source) out.body = std::move(reply.body);
        // The request's memory is let go before the reply is written out.
        request = HttpRequest();
        post([this, connection, out = std::move(out)]() mutable { replyReady(connection, std::move(out)); });
    }, connection->peer);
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
    charge(*connection);
    // Not read while the reply goes out (a costly request's connection was read while it waited).
    bufferevent_disable(connection->bev, EV_READ);
    // A reply that would pass the bytes held: requests and replies that stalled, then the requests
    // arriving the slowest give way to it. A reply to a request that changes nothing (GET, HEAD) still
    // without room is refused as a request would be, its body let go, and may be asked for again; any
    // other is written, as its work is done (and one larger than the bound could never wait for room).
    const size_t bytes = out.head.size() + out.body.size();
    if (mHeld + bytes > mOptions.maxHeldBytes && !makeRoom(*connection, bytes) && out.safe && bytes <= mOptions.maxHeldBytes)
        return refuse(*connection, 503);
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
    connection->closeAfterReply = !out.keepOpen || connection->endAfterReply;
    connection->source = std::move(out.source);
    connection->sourceAt = 0;
    connection->lastDrained = Clock::now();
    connection->replyPace.settle(connection->lastDrained, taken(*connection));
    charge(*connection);
    // The client's pace is checked every little while.
    arm(*connection, std::min<std::chrono::microseconds>(kGuardedPaceCheck, mOptions.writeTimeout));
    askPiece(*connection);
    if (unsent(*connection) == 0 && !connection->source) replied(*connection);
}

void GuardedHttpServer::EventLoop::askPiece(Connection& connection) {
    if (!connection.source || connection.pieceAsked || connection.phase != Phase::Sending) return;
    if (unsent(connection) >= kGuardedPieceBytes) return;
    if (!roomForPiece(connection)) {
        connection.awaitingRoom = true;
        file(connection);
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
    const auto now = Clock::now();
    const auto stalled = now - mOptions.stallTime;
    while (mHeld + kGuardedPieceBytes > mOptions.maxHeldBytes) {
        hearWaiting(now);
        // The reply whose client has taken none of what waits for it for the longest gives way, once
        // that is the stall time.
        Connection* oldest = mHeldBytes.stalledReply(&asking, stalled);
        if (!oldest) return false;
        drop(*oldest);
    }
    return true;
}

void GuardedHttpServer::EventLoop::pieceRead(const ConnectionRef& connection, std::optional<std::string> piece) {
    if (connection->gone || !connection->source) return;
    connection->pieceAsked = false;
    connection->lastDrained = Clock::now();  // a fresh piece has not stalled yet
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
    while (Connection* connection = mHeldBytes.firstAwaiting()) {
        connection->awaitingRoom = false;
        file(*connection);
        askPiece(*connection);
        if (connection->awaitingRoom) return;  // no room, and none to be made yet
    }
}

void GuardedHttpServer::EventLoop::drainedBytes(Connection& connection, size_t bytes) {
    connection.drained += bytes;
    connection.lastDrained = Clock::now();
    charge(connection);
    if (connection.source && unsent(connection) < kGuardedPieceBytes) askPiece(connection);
}

size_t GuardedHttpServer::EventLoop::unacknowledged(Connection& connection) const {
    int queued = 0;
    return connection.fd >= 0 && ::ioctl(connection.fd, TIOCOUTQ, &queued) == 0 && queued > 0 ? static_cast<size_t>(queued) : 0;
}

bool GuardedHttpServer::EventLoop::behindPace(Connection& connection) {
    // (A FIN the server sent counts in what the kernel holds until it is acknowledged.)
    const size_t held = unacknowledged(connection);
    const uint64_t taken = connection.drained - std::min<uint64_t>(held, connection.drained);
    return connection.replyPace.behind(Clock::now(), taken, unsent(connection) > 0 || held > 0);
}

void GuardedHttpServer::EventLoop::checkPace(Connection& connection) {
    if (behindPace(connection)) return drop(connection);
    arm(connection, std::min<std::chrono::microseconds>(kGuardedPaceCheck, mOptions.writeTimeout));
}

void GuardedHttpServer::EventLoop::replied(Connection& connection) {
    // The reply is out. Bytes that came after the request are read only now, so a connection holds one
    // reply at a time, and a client that shut its side has had every reply it was owed.
    evtimer_del(connection.timer);
    if (connection.closeAfterReply) return linger(connection);
    connection.phase = Phase::Idle;
    file(connection);
    const bool more = unread(connection) > 0;
    // A client that sent its next request before this reply was out did not wait for it: its further
    // requests may wait for their turn (DeferredTurns).
    if (mDeferredTurns.replied(connection.turns, more || pending(connection) > 0, mConnections.at(&connection))) {
        event_active(mDeferred, 0, 0);
        return;
    }
    if (!more && connection.peerDone) return linger(connection);
    if (!connection.peerDone) bufferevent_enable(connection.bev, EV_READ);
    if (more) return readable(connection);
    arm(connection, mOptions.idleTimeout);
}

void GuardedHttpServer::EventLoop::resumeDeferred() {
    const ConnectionRef connection = mDeferredTurns.next([](const ConnectionRef& waiting) { return waiting->gone ? nullptr : &waiting->turns; });
    if (connection) {
        const bool more = unread(*connection) > 0;
        if (!connection->peerDone) bufferevent_enable(connection->bev, EV_READ);
        if (more)
            readable(*connection);
        else if (connection->peerDone)
            linger(*connection);
        else
            arm(*connection, mOptions.idleTimeout);
    }
    if (!mDeferredTurns.empty()) event_active(mDeferred, 0, 0);
}

void GuardedHttpServer::EventLoop::peerClosed(Connection& connection) {
    // The client sent all it will: a request that is answered still gets its reply, but a costly one
    // still waiting for its turn is taken back (its client may be gone).
    connection.peerDone = true;
    switch (connection.phase) {
        case Phase::Answering:
            if (connection.costly && connection.ticket && connection.pool->cancel(connection.turn, connection.ticket)) {
                connection.ticket = 0;
                break;
            }
            return;
        case Phase::Sending:
            return;
        case Phase::Lingering:
            if (unsent(connection) > 0 || unacknowledged(connection) > 0) return;
            break;
        case Phase::Idle:
        case Phase::Reading:
            break;
    }
    close(connection);
}

void GuardedHttpServer::EventLoop::refuse(Connection& connection, int status) {
    const std::string reply = httpRefusalHead(status);
    bufferevent_write(connection.bev, reply.data(), reply.size());
    linger(connection);
}

void GuardedHttpServer::EventLoop::linger(Connection& connection) {
    // What the request held is let go; the reply goes out, then the server shuts its side and drops
    // what still comes until the client closes, is silent for the linger time, or has had its
    // request's deadline to send the rest. Closing at once would reset a connection that still has
    // bytes coming, and the client could lose the reply. The client must take what the kernel holds
    // of the reply at the least pace meanwhile.
    if (connection.phase != Phase::Lingering) {
        connection.lingerSince = Clock::now();
        connection.lingerEnd = connection.lingerSince + mOptions.requestDeadline;
        if (connection.phase != Phase::Sending) connection.replyPace.settle(Clock::now(), taken(connection));
    }
    connection.phase = Phase::Lingering;
    file(connection);
    connection.framer = HttpRequestFramer(0, 0);
    connection.requestBytes = 0;
    connection.source.reset();
    evbuffer_drain(bufferevent_get_input(connection.bev), unread(connection));
    charge(connection);
    const bool delivered = unsent(connection) == 0 && unacknowledged(connection) == 0;
    if (connection.peerDone && delivered) return close(connection);
    if (!connection.peerDone) bufferevent_enable(connection.bev, EV_READ);
    connection.awaitingDelivery = !delivered;
    arm(connection, delivered ? mOptions.lingerTime : std::min<std::chrono::microseconds>(kGuardedPaceCheck, mOptions.lingerTime));
    if (unsent(connection) == 0 && !connection.shutDown) {
        connection.shutDown = true;
        ::shutdown(connection.fd, SHUT_WR);
    }
}

void GuardedHttpServer::EventLoop::closeRead(Connection& connection) {
    // Reply bytes the client has yet to take are waited for while it keeps the pace (a socket closed
    // with them would live on without the loop, holding them); then its silence.
    if (unsent(connection) > 0 || unacknowledged(connection) > 0) {
        if (behindPace(connection)) return drop(connection);
        connection.awaitingDelivery = true;
        return arm(connection, std::min<std::chrono::microseconds>(kGuardedPaceCheck, mOptions.lingerTime));
    }
    if (connection.awaitingDelivery) {
        connection.awaitingDelivery = false;
        if (connection.peerDone) return close(connection);
        return arm(connection, mOptions.lingerTime);
    }
    char dropped[16384];
    while (::recv(connection.fd, dropped, sizeof dropped, MSG_DONTWAIT) > 0) {
    }
    close(connection);
}

void GuardedHttpServer::EventLoop::drop(Connection& connection) {
    if (connection.bev) {
        const struct linger reset{1, 0};
        setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(connection);
}

void GuardedHttpServer::EventLoop::close(Connection& connection) {
    auto it = mConnections.find(&connection);
    if (it == mConnections.end()) return;
    ConnectionRef keep = it->second;  // alive until the end of this call
    mConnections.erase(it);
    // A request waiting for a worker is dropped; one a worker has begun is answered into nothing.
    if (connection.phase == Phase::Answering && connection.ticket) connection.pool->cancel(connection.turn, connection.ticket);
    connection.gone = true;
    connection.source.reset();
    if (connection.bev) {
        evbuffer_remove_cb(bufferevent_get_output(connection.bev), &EventLoop::onOutput, &connection);
        bufferevent_free(connection.bev);
    }
    if (connection.timer) event_free(connection.timer);
    connection.bev = nullptr;
    connection.timer = nullptr;
    connection.fd = -1;
    connection.requestBytes = 0;
    connection.pieceAsked = false;
    charge(connection);
    mNewcomers.closed(connection.address->newcomers);
    if (connection.address->newcomers.connections() == 0) mAddresses.erase(connection.peer);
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

void GuardedHttpServer::EventLoop::onDeferred(evutil_socket_t, short, void* self) { static_cast<EventLoop*>(self)->resumeDeferred(); }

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
    // The client shut its side (what it sent is read), or the connection failed.
    auto* connection = static_cast<Connection*>(raw);
    if ((what & BEV_EVENT_EOF) && !(what & BEV_EVENT_ERROR)) return connection->loop->peerClosed(*connection);
    connection->loop->close(*connection);
}

void GuardedHttpServer::EventLoop::onTimer(evutil_socket_t, short, void* raw) {
    // Silent too long, the request not whole by its deadline, the reply's pace to check, or the linger
    // over.
    auto* connection = static_cast<Connection*>(raw);
    EventLoop& loop = *connection->loop;
    switch (connection->phase) {
        case Phase::Idle: {
            // Bytes that came while the loop was busy are a request, read next, not silence.
            if (loop.pending(*connection) > 0) return loop.arm(*connection, loop.mOptions.idleTimeout);
            return loop.close(*connection);
        }
        case Phase::Reading:
            return loop.drop(*connection);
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

void GuardedHttpServer::setCostlyRequests(std::function<bool(const HttpRequest&)> costly, std::function<std::string(const HttpRequest&)> turn) {
    mCostly = std::move(costly);
    mTurn = std::move(turn);
}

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
