/*
 * Drives one TCP connection, or a listener on IPv4 and IPv6, from the events of a run loop.
 * Requests become packets in a read queue and a write queue; one packet per direction is current,
 * and stream events move its bytes until it is finished and the delegate is told. A request for
 * TLS sits in both queues and starts the handshake once both directions have reached it. flags_
 * ties the deferred steps together, and ending goes through close(), which resets the object so
 * that it can connect or listen again. Work belongs on the thread of the run loop the socket was
 * started on or moved to.
 */
#include "sdk/presence/GWAsyncSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include <cstdlib>
#include <mutex>

#include "platform/foundation/Log.h"
#include "sdk/presence/GWAsyncSocketException.h"
#include "sdk/presence/GWInternalInconsistencyException.h"
#include "sdk/presence/GWAsyncSpecialPacket.h"

namespace gw {
namespace {

// Pieces in which reads run ahead of a terminator and writes go out.
constexpr size_t kReadChunk = 256;
constexpr size_t kWriteChunk = 4096;

// Codes without a case, kCFSocketError among them, fall to the general text, so a new error code
// needs its own line here to be told apart in logs.
const char* errorText(long code) {
    switch (code) {
        case GWAsyncSocket::kCanceledError: return "Connection canceled";
        case GWAsyncSocket::kConnectTimeoutError: return "Attempt to connect to host timed out";
        case GWAsyncSocket::kReadMaxedOutError: return "Read operation reached set maximum length";
        case GWAsyncSocket::kReadTimeoutError: return "Read operation timed out";
        case GWAsyncSocket::kWriteTimeoutError: return "Write operation timed out";
        default: return "General CFSocket error";
    }
}

// The queues and current slots hold plain Objects because a TLS request travels in them beside
// ordinary packets. These casts answer null both for an empty slot and for the other kind, and
// callers use that one test for "nothing here for me to do".
GWAsyncReadPacket* asRead(const Ref<Object>& o) { return dynamic_cast<GWAsyncReadPacket*>(o.get()); }
GWAsyncWritePacket* asWrite(const Ref<Object>& o) { return dynamic_cast<GWAsyncWritePacket*>(o.get()); }
GWAsyncSpecialPacket* asSpecial(const Ref<Object>& o) { return dynamic_cast<GWAsyncSpecialPacket*>(o.get()); }

// Callers may pass null when they don't want the reason for a failure.
void fill(NetError* out, NetError value) {
    if (out) *out = std::move(value);
}

// Listening on a named address resolves the name under one lock for the process, as the sockets
// have always done; the resolver itself is safe on any thread.
std::mutex& asyncSocketResolverLock() {
    // A function-local static is built on first use, once, even if two threads arrive together.
    static std::mutex lock;
    return lock;
}

}  // namespace

// Does not return. Callers lean on that: readLengthForTerm(), for one, reads the terminator right
// after this check without a second test.
void GWAsyncSocket::assertionFailed(const std::string& text) {
    logLine(text);
    std::abort();
}

// A connection's handle comes before a listener's, and the IPv4 listener before the IPv6 one. With
// neither listening the answer is listen6_, which close() leaves at -1.
int GWAsyncSocket::getCFSocket() const {
    if (stream_) return stream_->nativeHandle();
    return listen4_ >= 0 ? listen4_ : listen6_;
}

GWAsyncSocket::GWAsyncSocket(GWAsyncSocketDelegate* delegate, long userData)
    : delegate_(delegate), userData_(userData) {
    partialReadBuffer_.reserve(kReadChunk);
}

// Ending closes: a started socket's delegate hears onSocketDidDisconnect, here as after any close.
GWAsyncSocket::~GWAsyncSocket() { close(true); }

// The four terminators are handed out by reference and live until the process ends;
// readDataToData() copies the one it gets into its packet.
const std::vector<uint8_t>& GWAsyncSocket::ZeroData() {
    static const std::vector<uint8_t> d{0};
    return d;
}
const std::vector<uint8_t>& GWAsyncSocket::LFData() {
    static const std::vector<uint8_t> d{'\n'};
    return d;
}
const std::vector<uint8_t>& GWAsyncSocket::CRData() {
    static const std::vector<uint8_t> d{'\r'};
    return d;
}
const std::vector<uint8_t>& GWAsyncSocket::CRLFData() {
    static const std::vector<uint8_t> d{'\r', '\n'};
    return d;
}

// False as soon as one packet is queued or current in either direction, since its outcome would
// then go to a different delegate from the one in place when it was queued.
bool GWAsyncSocket::canSafelySetDelegate() const {
    return readQueue_.empty() && writeQueue_.empty() && !currentRead_ && !currentWrite_;
}

// This is the one flag close() keeps, so the choice holds for later connections of the same object
// too.
void GWAsyncSocket::enablePreBuffering() { flags_ |= kPreBuffering; }

NetError GWAsyncSocket::socketError(long code) const { return NetError{kErrorDomain, code, errorText(code)}; }

// Connecting -------------------------------------------------------------------------------------------

bool GWAsyncSocket::connectToHost(const std::string& host, uint16_t port, NetError* error) {
    // A negative time-out means no connect timer: startConnecting() arms one for zero or more.
    return connectToHost(host, port, -1.0, error);
}

// The actual opening is handed over as a function, so that host names and addresses share the same
// steps before it: the misuse check, the new stream and the delegate's consent.
bool GWAsyncSocket::connectToHost(const std::string& host, uint16_t port, double timeout, NetError* error) {
    return startConnecting([&](TcpStream& stream) {
        // The callback holds a bare pointer; a Ref would make the socket and its stream keep each
        // other alive. onStreamEvent() takes a Ref of its own for the length of the event.
        return stream.open(host, port, [this](TcpStream::Event e) { onStreamEvent(e); });
    }, timeout, error);
}

bool GWAsyncSocket::connectToAddress(const SocketAddress& address, NetError* error) {
    return connectToAddress(address, -1.0, error);
}

bool GWAsyncSocket::connectToAddress(const SocketAddress& address, double timeout, NetError* error) {
    // Checked ahead of the address family, so that misuse throws even when the address is unusable
    // too. startConnecting() repeats the check for the host name path.
    raiseOnMisuse("connect");
    if (!address.isIPv4() && !address.isIPv6()) {
        fill(error, socketError(kCFSocketError));
        return false;
    }
    return startConnecting([&](TcpStream& stream) {
        return stream.open(address, [this](TcpStream::Event e) { onStreamEvent(e); });
    }, timeout, error);
}

// Misuse by the caller throws, while network trouble comes back through NetError. A stream exists
// from the first step of connecting, so a second connect during the first one is refused as well.
void GWAsyncSocket::raiseOnMisuse(const char* verb) const {
    if (!delegate_)
        throw GWAsyncSocketException(std::string("Attempting to ") + verb + " without a delegate. Set a delegate first.");
    if (stream_ || listen4_ >= 0 || listen6_ >= 0)
        throw GWAsyncSocketException(std::string("Attempting to ") + verb +
                                     " while connected or accepting connections. Disconnect first.");
}

bool GWAsyncSocket::startConnecting(const std::function<bool(TcpStream&)>& open, double timeout, NetError* error) {
    raiseOnMisuse("connect");
    // The delegate may drop the last outside reference during onSocketWillConnect(); this one
    // keeps the members below valid until the return.
    Ref<GWAsyncSocket> keep(this);
    // The socket is bound to the loop of the calling thread. It is set before the delegate is
    // asked, because packets queued in that callback need a loop to be scheduled on.
    runLoop_ = &RunLoop::current();
    stream_ = make<TcpStream>(*runLoop_);
    // A refusal is reported as kCanceledError through the return value alone; close(false) leaves
    // the delegate out of it.
    if (!delegate_ || !delegate_->onSocketWillConnect(*this)) {
        fill(error, socketError(kCanceledError));
        close(false);
        return false;
    }
    // stream_ is tested again because the delegate may have disconnected inside
    // onSocketWillConnect(), which resets it. The error is then EINVAL, as there is no stream to
    // ask.
    if (!stream_ || !open(*stream_)) {
        logf("GWAsyncSocket %p couldn't open read stream,", static_cast<void*>(this));
        // The stream's error; a stream refuses to open without one only for an empty host name.
        fill(error, stream_ && stream_->error() ? *stream_->error() : posixError(EINVAL));
        close(false);
        return false;
    }
    // Zero does arm a timer, which falls due at once; a negative value leaves the attempt without
    // a limit of its own.
    if (timeout >= 0) {
        startConnectTimer(timeout);
    }
    // Set last: from here on an ending is reported through onSocketDidDisconnect(), whereas the
    // failures above were reported by returning false.
    flags_ |= kStarted;
    return true;
}

// Listening -----------------------------------------------------------------------------------------

bool GWAsyncSocket::acceptOnPort(uint16_t port, NetError* error) { return acceptOnAddress("", port, error); }

// Picks at most one address per family, then listens on what it found. An empty address stands for
// every interface, the two loopback names skip the resolver, and other text is resolved. If one of
// the two listeners can't be set up, both are closed and the answer is false.
bool GWAsyncSocket::acceptOnAddress(const std::string& address, uint16_t port, NetError* error) {
    raiseOnMisuse("accept");
    std::optional<SocketAddress> v4, v6;
    // The constants for IPv4 hosts are in host byte order, hence htonl(): INADDR_LOOPBACK is
    // 0x7F000001 and must lie in memory as 7F 00 00 01.
    auto make4 = [port](uint32_t host) {
        SocketAddress a;
        auto* in = reinterpret_cast<sockaddr_in*>(&a.storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(host);
        a.length = sizeof(sockaddr_in);
        return a;
    };
    // An in6_addr is a byte array already in network order, so it is copied as it stands and just
    // the port is swapped.
    auto make6 = [port](const in6_addr& host) {
        SocketAddress a;
        auto* in = reinterpret_cast<sockaddr_in6*>(&a.storage);
        in->sin6_family = AF_INET6;
        in->sin6_port = htons(port);
        in->sin6_addr = host;
        a.length = sizeof(sockaddr_in6);
        return a;
    };
    if (address.empty()) {
        v4 = make4(INADDR_ANY);
        v6 = make6(in6addr_any);
    } else if (address == "localhost" || address == "loopback") {
        v4 = make4(INADDR_LOOPBACK);
        v6 = make6(in6addr_loopback);
    } else {
        // AF_UNSPEC asks for both families in one lookup; the loop below sorts the answers.
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        hints.ai_flags = AI_PASSIVE;
        addrinfo* list = nullptr;
        // The longest port, 65535, takes five digits and the closing zero, six of the eight bytes.
        char service[8];
        std::snprintf(service, sizeof service, "%hu", port);
        int rc;
        {
            // The inner block ends the lock right after the lookup, so that reporting and
            // listening don't hold up other sockets.
            std::lock_guard<std::mutex> resolving(asyncSocketResolverLock());
            rc = ::getaddrinfo(address.c_str(), service, &hints, &list);
        }
        if (rc != 0) {
            fill(error, resolverError(rc));
            return false;
        }
        // The first answer of each family wins and later ones are passed over, which keeps the
        // resolver's order of preference. An entry too long for the storage is skipped before the
        // copy.
        for (addrinfo* a = list; a; a = a->ai_next) {
            SocketAddress found;
            if (a->ai_addrlen > sizeof found.storage) continue;
            std::memcpy(&found.storage, a->ai_addr, a->ai_addrlen);
            found.length = a->ai_addrlen;
            if (found.isIPv4() && !v4) v4 = found;
            if (found.isIPv6() && !v6) v6 = found;
        }
        ::freeaddrinfo(list);
        if (!v4 && !v6) {
            fill(error, socketError(kCFSocketError));
            return false;
        }
    }
    // Needed before listenOn(), which registers its listening sockets with this loop.
    runLoop_ = &RunLoop::current();
    if (v4 && !listenOn(*v4, listen4_, listenSource4_, error)) {
        close(false);
        return false;
    }
    if (v6) {
        // With port 0 both families listen on the port the system chose for IPv4.
        if (v4 && port == 0) {
            // If the system gave the IPv4 listener port 50000, for example, ofLocal() reads 50000
            // back and the IPv6 address asks for that instead of 0. This is why IPv4 has to be
            // bound first.
            SocketAddress bound;
            if (SocketAddress::ofLocal(listen4_, bound))
                reinterpret_cast<sockaddr_in6*>(&v6->storage)->sin6_port = htons(bound.port());
        }
        // close() here also takes down an IPv4 listener that came up a moment ago, so a caller
        // told false is left with neither.
        if (!listenOn(*v6, listen6_, listenSource6_, error)) {
            close(false);
            return false;
        }
    }
    flags_ |= kStarted;
    return true;
}

// `fd` and `source` are the members for one family. `fd` is stored even when a later step fails,
// and it isn't closed here: the caller's close() finds it in the member and closes it.
bool GWAsyncSocket::listenOn(const SocketAddress& address, int& fd, RunLoop::SourceId& source, NetError* error) {
    // Non-blocking, so that doAccept() can't hang the loop when a pending connection is gone again
    // before it is taken.
    fd = ::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    int one = 1;
    // SO_REUSEADDR lets a listener come back on its port while old connections of that port are
    // still in TIME_WAIT. Neither option's result is looked at; bind() and listen() decide.
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // IPv6 only: on Linux an IPv6 socket takes the IPv4 addresses of its port too, so the IPv4
        // socket bound first would make this bind fail with the port in use.
        if (address.isIPv6()) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    }
    // The tests stop at the first call that fails, so errno still holds that call's reason when
    // the log line reads it.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        logf("GWAsyncSocket %p couldn't listen on port %u: %s", static_cast<void*>(this), address.port(), std::strerror(errno));
        fill(error, socketError(kCFSocketError));
        return false;
    }
    // The source is registered after listen() has succeeded, so a failed attempt leaves the loop
    // nothing to remove.
    source = addListenSource(fd);
    return true;
}

// The callback carries its descriptor, which tells doAccept() which of the two listeners is ready.
// moveToRunLoop() uses this again to register the listeners with their new loop.
RunLoop::SourceId GWAsyncSocket::addListenSource(int fd) {
    return runLoop_->addSource(fd, RunLoop::Readable, [this, fd](short) {
        Ref<GWAsyncSocket> keep(this);
        doAccept(fd);
    });
}

// Takes one connection per event. The new socket is introduced to the delegate first, then given a
// loop, and receives its connection last, on that loop's thread.
void GWAsyncSocket::doAccept(int listenFd) {
    if (listenFd != listen4_ && listenFd != listen6_)
        assertionFailed("Invalid parameter not satisfying: (sock == theSocket4) || (sock == theSocket6)");
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // A pending connection may have gone by now. The listener stays as it is and waits for the
    // next event.
    if (fd < 0) return;
    // The new socket has the listener's delegate and run-loop modes; its user data is its owner's to set.
    Ref<GWAsyncSocket> accepted = make<GWAsyncSocket>(delegate_);
    accepted->runLoopModes_ = runLoopModes_;
    // The delegate has to keep a Ref to the new socket: the ones held here end with the set-up,
    // and the last one gone closes the connection. The socket has no loop or stream yet, so reads
    // queued in this callback wait until doStreamOpen() takes them up.
    if (delegate_) delegate_->onSocketDidAcceptNewSocket(*this, accepted);
    RunLoop* loop = delegate_ ? delegate_->onSocketWantsRunLoopForNewSocket(*this, *accepted) : nullptr;
    // No delegate, a null answer and the current loop all lead to the same place: set-up right
    // here, without a post.
    if (!loop || loop == &RunLoop::current()) {
        accepted->runLoop_ = &RunLoop::current();
        accepted->takeAcceptedConnection(fd);
        return;
    }
    // Sources belong to their loop's thread: the new socket sets itself up there.
    loop->post([accepted, fd, loop] {
        accepted->runLoop_ = loop;
        accepted->takeAcceptedConnection(fd);
    });
}

// The accepted socket's counterpart to startConnecting(), without a connect timer. It owns `fd`
// from the call on: a refusal closes it here, and otherwise adopt() takes it over.
void GWAsyncSocket::takeAcceptedConnection(int fd) {
    Ref<GWAsyncSocket> keep(this);
    stream_ = make<TcpStream>(*runLoop_);
    if (!delegate_ || !delegate_->onSocketWillConnect(*this)) {
        ::close(fd);
        close(false);
        return;
    }
    if (!stream_->adopt(fd, [this](TcpStream::Event e) { onStreamEvent(e); })) {  // closes fd on failure
        logf("GWAsyncSocket %p couldn't create streams from accepted socket: %s", static_cast<void*>(this),
             posixError(EBADF).toString().c_str());
        close(false);
        return;
    }
    // Set after adopt() has succeeded, so the earlier failures end without
    // onSocketDidDisconnect().
    flags_ |= kStarted;
}

// The entry for whatever the stream reports. The delegate can close the socket inside nearly every
// step below, so code that runs after a callback tests stream_ or the current packet again.
void GWAsyncSocket::onStreamEvent(TcpStream::Event event) {
    Ref<GWAsyncSocket> keep(this);
    // A closed stream reports nothing more: an event without one is a broken invariant.
    if (!stream_) assertionFailed("Invalid parameter not satisfying: theReadStream != NULL");
    switch (event) {
        case TcpStream::Event::OpenCompleted:
            // One TcpStream carries both directions, so both halves open with the one event.
            flags_ |= kReadStreamOpen | kWriteStreamOpen;
            doStreamOpen();
            break;
        case TcpStream::Event::HasBytesAvailable:
        case TcpStream::Event::CanAcceptBytes:
            // During a handshake, readiness says nothing about packets: the TLS request is current
            // on both sides and ordinary traffic waits. These events serve to notice that the
            // stream has become secure.
            if (flags_ & kStartingTLS) {
                if (stream_ && stream_->isSecure()) onTLSHandshakeEnded(true);
            } else if (event == TcpStream::Event::HasBytesAvailable) {
                doBytesAvailable();
            } else {
                doSendBytes();
            }
            break;
        case TcpStream::Event::EndEncountered:
            // Bytes that arrived before the end are given to waiting reads first. If the delegate
            // disconnects during that, closeWithError() finds neither a stream nor kStarted and
            // does nothing.
            deliverBufferedReads();
            // No error means the peer ended the connection; the delegate then gets a null pointer
            // in onSocketWillDisconnectWithError().
            closeWithError(std::nullopt);
            break;
        case TcpStream::Event::ErrorOccurred:
            deliverBufferedReads();
            closeWithError(stream_ && stream_->error() ? stream_->error() : std::optional<NetError>(posixError(EIO)));
            break;
    }
}

void GWAsyncSocket::doStreamOpen() {
    if ((flags_ & (kReadStreamOpen | kWriteStreamOpen)) != (kReadStreamOpen | kWriteStreamOpen)) return;
    std::optional<SocketAddress> address = stream_->peerAddress();
    if (!address) {
        logf("GWAsyncSocket couldn't determine IP version of socket");
        NetError error = socketError(kCFSocketError);
        logf("GWAsyncSocket %p couldn't get socket from streams, %s. Disconnecting.", static_cast<void*>(this),
             error.toString().c_str());
        closeWithError(error);
        return;
    }
    // A presence connection sits idle for long stretches; keep-alive finds a dead peer. IPv4 only,
    // as the socket has always done it: an IPv6 connection keeps the system's default.
    // What the system reads back is not used: a connection whose options would not take goes on
    // with the system's setting.
    if (address->isIPv4()) stream_->enableKeepAlive(30);
    // The delegate hears the address of the peer actually reached, not the name that was asked
    // for.
    if (delegate_) delegate_->onSocketDidConnectToHost(*this, hostText(*address), address->port());
    if (!stream_) return;
    // Left running, this timer would later close a working connection with kConnectTimeoutError.
    if (connectTimer_) {
        connectTimer_->invalidate();
        connectTimer_.reset();
    }
    // Packets queued while connecting start here. The read side may end in a disconnect, which
    // maybeDequeueWrite() notices through its own test of stream_.
    maybeDequeueRead();
    maybeDequeueWrite();
}

// Reading -------------------------------------------------------------------------------------------

void GWAsyncSocket::readData(double timeout, long tag) {
    // Once one of the disconnect-after calls has been made, new requests are dropped without a
    // callback; the same test guards the other reads and writeData().
    if (flags_ & kForbidReadsWrites) return;
    appendRead(make<GWAsyncReadPacket>(std::vector<uint8_t>{}, timeout, -1, tag, std::nullopt, true));
}

void GWAsyncSocket::readDataToLength(size_t length, double timeout, long tag) {
    // A length of 0 is dropped because doBytesAvailable() finishes a read only after bytes have
    // come in: such a packet would stay current and block the reads behind it.
    if (length == 0 || (flags_ & kForbidReadsWrites)) return;
    // The buffer has its full size from the start, and the read is done when bytesDone reaches
    // that size.
    appendRead(make<GWAsyncReadPacket>(std::vector<uint8_t>(length), timeout, -1, tag, std::nullopt, false));
}

void GWAsyncSocket::readDataToData(const std::vector<uint8_t>& term, double timeout, long tag) {
    readDataToData(term, timeout, -1, tag);
}

void GWAsyncSocket::readDataToData(const std::vector<uint8_t>& term, double timeout, long maxLength, long tag) {
    // A limit below the terminator's length could not be met: four bytes never fit in three. Since
    // a terminator has at least one byte, a limit of 0 is dropped here too, and packets carry a
    // negative limit or a positive one.
    if (term.empty() || (maxLength >= 0 && static_cast<size_t>(maxLength) < term.size())) return;
    if (flags_ & kForbidReadsWrites) return;
    appendRead(make<GWAsyncReadPacket>(std::vector<uint8_t>{}, timeout, maxLength, tag, term, false));
}

void GWAsyncSocket::appendRead(Ref<Object> packet) {
    readQueue_.push_back(std::move(packet));
    scheduleDequeueRead();
}

// Taking up the next packet is deferred to the loop, so a delegate that queues a read from inside
// a read callback does not recurse. The flag folds several requests into one call. Without a loop
// nothing is scheduled; doStreamOpen() starts the queue later.
void GWAsyncSocket::scheduleDequeueRead() {
    if ((flags_ & kDequeueReadScheduled) || !runLoop_) return;
    flags_ |= kDequeueReadScheduled;
    // The last argument names the owner of the call. close() cancels by it, and the destructor
    // closes, so the bare `this` in the lambda is not used after the socket is gone.
    runLoop_->performAfterDelay(0, [this] {
        Ref<GWAsyncSocket> keep(this);
        maybeDequeueRead();
    }, this);
}

void GWAsyncSocket::maybeDequeueRead() {
    // Cleared before anything else, so that a packet queued during this run can schedule another.
    flags_ &= ~kDequeueReadScheduled;
    // Both dequeues wait for the open connection (the open step runs them): the platform's stream can
    // start TLS only once it stands, so a TLS request taken up sooner, as the presence client's right
    // after connecting is, would fail and leave the connection unsecured. A queued packet's time-out
    // therefore counts from the open connection.
    if (currentRead_ || !stream_ || !(flags_ & kReadStreamOpen)) return;
    if (!readQueue_.empty()) {
        currentRead_ = readQueue_.front();
        readQueue_.pop_front();
        // The TLS request stays current until the handshake ends, which holds back the reads
        // queued behind it.
        if (asSpecial(currentRead_)) {
            maybeStartTLS();
            return;
        }
        GWAsyncReadPacket* packet = asRead(currentRead_);
        if (packet->timeout >= 0) {
            startReadTimer(packet->timeout);
        }
        // Tried at once, because what this read needs may already lie in partialReadBuffer_, and
        // no stream event announces those bytes.
        doBytesAvailable();
    } else if (flags_ & kDisconnectAfterReads) {
        // Reached with the read side idle. If writes are to be waited for as well, the side that
        // runs dry last disconnects; maybeDequeueWrite() makes the mirrored test.
        if (!(flags_ & kDisconnectAfterWrites) || writeSideIdle()) disconnect();
    }
}

void GWAsyncSocket::deliverBufferedReads() {
    // The end of the stream can be noticed while reads that its last bytes complete are still
    // queued (their dequeue is deferred): run them now, or a server's last frame before it hangs up
    // would be lost.
    while (stream_ && (!partialReadBuffer_.empty() || stream_->hasBytesAvailable())) {
        // Guards against looping without progress: a read of 10 bytes with 4 at hand finishes
        // nothing, the count stays the same and the loop ends.
        const uint64_t completed = readsCompleted_;
        if (currentRead_) {
            if (asSpecial(currentRead_)) return;
            doBytesAvailable();
        } else {
            // A TLS request at the head is left alone, as there is no point in beginning a
            // handshake on a stream that has ended.
            if (readQueue_.empty() || asSpecial(readQueue_.front())) return;
            maybeDequeueRead();
        }
        if (readsCompleted_ == completed) return;  // the current read needs more than there is
    }
}

// Answers how many bytes the current terminator read should ask for next. With pre-buffering and
// no bytes left over, that is a whole chunk; otherwise it is the smallest number that could
// complete the terminator, so nothing beyond it is taken.
size_t GWAsyncSocket::readLengthForTerm() const {
    const GWAsyncReadPacket& p = *asRead(currentRead_);
    if (!p.term) assertionFailed("Searching for term in data when there is no term.");
    const std::vector<uint8_t>& term = *p.term;
    size_t room = std::numeric_limits<size_t>::max();
    // `room` is what the limit still allows: with a limit of 300 and 256 bytes done, 44, which
    // also caps a pre-buffering chunk.
    if (p.maxLength > 0) room = static_cast<size_t>(p.maxLength) > p.bytesDone ? p.maxLength - p.bytesDone : 0;
    if (partialReadBuffer_.empty() && (flags_ & kPreBuffering)) return std::min(kReadChunk, room);
    // Without reading ahead, take no more than can still belong to this packet: the terminator minus
    // the longest tail of the bytes so far that could be its beginning.
    size_t length = term.size();
    if (term.size() > 1) {
        // Tries the longest tail first. With the terminator CR LF CR LF and a buffer ending in
        // "c", CR, LF, the tail of 3 fails and the tail of 2 matches, so 4 - 2 = 2 more bytes are
        // asked for. A full match isn't tried, because it would have ended the read already.
        for (size_t tail = std::min(term.size() - 1, p.bytesDone); tail > 0; --tail) {
            if (std::memcmp(p.buffer.data() + p.bytesDone - tail, term.data(), tail) == 0) {
                length = term.size() - tail;
                break;
            }
        }
    }
    return std::min(length, room);
}

// Feeds the current read until it is complete, over its limit or out of bytes. It runs on stream
// events and when a packet becomes current, and returns at once if no ordinary read is current.
void GWAsyncSocket::doBytesAvailable() {
    // `p` below points into this packet, and completeCurrentRead() empties currentRead_; this
    // reference keeps it alive to the end.
    Ref<Object> keepPacket = currentRead_;
    GWAsyncReadPacket* packet = asRead(currentRead_);
    if (!packet || !stream_) return;
    GWAsyncReadPacket& p = *packet;

    size_t totalRead = 0;
    bool done = false, maxedOut = false, failed = false;
    while (!done && !maxedOut && !failed && (!partialReadBuffer_.empty() || stream_->hasBytesAvailable())) {
        if (p.readAllAvailableData) {
            // Makes room for one more chunk behind the bytes already in. The surplus is cut off
            // when the read completes.
            p.buffer.resize(p.bytesDone + kReadChunk);
        } else if (p.term) {
            p.buffer.resize(p.bytesDone + readLengthForTerm());
        }
        size_t want = p.buffer.size() - p.bytesDone;
        if (want == 0) break;
        ssize_t count;
        // Left-over bytes are older than those in the stream, so they go first; the other order
        // would shuffle the data.
        if (!partialReadBuffer_.empty()) {
            size_t n = std::min(want, partialReadBuffer_.size());
            std::memcpy(p.buffer.data() + p.bytesDone, partialReadBuffer_.data(), n);
            partialReadBuffer_.erase(partialReadBuffer_.begin(), partialReadBuffer_.begin() + static_cast<std::ptrdiff_t>(n));
            count = static_cast<ssize_t>(n);
        } else {
            count = stream_->read(p.buffer.data() + p.bytesDone, want);
        }
        // The error waits until after the loop, so that a read of whatever is available still
        // delivers what it got.
        if (count < 0) {
            failed = true;
            break;
        }
        if (count == 0) break;
        p.bytesDone += static_cast<size_t>(count);
        totalRead += static_cast<size_t>(count);

        // This kind of read goes on until nothing more is at hand and is settled after the loop.
        if (p.readAllAvailableData) continue;
        if (!p.term) {
            done = p.bytesDone == p.buffer.size();
            continue;
        }
        const std::vector<uint8_t>& term = *p.term;
        if (flags_ & kPreBuffering) {
            // The search covers the new bytes and, before them, one byte less than the terminator,
            // in case it straddles two pieces. With 300 bytes done, 44 of them new, and a
            // terminator of 2, `back` is 45 and the search starts at 255, the last byte of the
            // previous piece.
            size_t back = static_cast<size_t>(count) + term.size() - 1;
            size_t from = p.bytesDone > back ? p.bytesDone - back : 0;
            auto begin = p.buffer.begin() + static_cast<std::ptrdiff_t>(from);
            auto end = p.buffer.begin() + static_cast<std::ptrdiff_t>(p.bytesDone);
            auto hit = std::search(begin, end, term.begin(), term.end());
            if (hit != end) {
                // A hit at 10 with a terminator of 2 ends the packet at 12, and the bytes from 12
                // on are kept for the next read. A surplus arises when a chunk came straight from
                // the stream, with partialReadBuffer_ empty, so appending keeps the order.
                size_t through = static_cast<size_t>(hit - p.buffer.begin()) + term.size();
                partialReadBuffer_.insert(partialReadBuffer_.end(), p.buffer.begin() + static_cast<std::ptrdiff_t>(through), end);
                p.bytesDone = through;
                done = true;
            }
        } else {
            // readLengthForTerm() never asked for more than could complete the terminator, so it
            // can only stand at the very end.
            done = p.bytesDone >= term.size() &&
                   std::memcmp(p.buffer.data() + p.bytesDone - term.size(), term.data(), term.size()) == 0;
        }
        // A terminator that ends exactly at the limit counts as found, because `done` is decided
        // first.
        if (!done && p.maxLength >= 0 && p.bytesDone >= static_cast<size_t>(p.maxLength)) maxedOut = true;
    }

    // One byte is enough for a read of whatever is available. The other kinds report their
    // progress instead and stay current for the next event.
    if (done || (p.readAllAvailableData && p.bytesDone > 0)) {
        completeCurrentRead();
        if (!failed) scheduleDequeueRead();
    } else if (totalRead > 0 && delegate_) {
        delegate_->onSocketDidReadPartialDataOfLength(*this, totalRead, p.tag);
    }
    // The callbacks above may have closed the socket, so stream_ is tested before it is asked for
    // its error, and the limit error is raised only if the same packet is still current.
    if (failed) {
        closeWithError(stream_ && stream_->error() ? stream_->error() : std::optional<NetError>(posixError(EIO)));
    } else if (maxedOut && currentRead_ == keepPacket) {
        closeWithCode(kReadMaxedOutError);
    }
}

// The packet is ended before the delegate hears of it, so that in the callback the socket has no
// current read and its timer is stopped. The local reference keeps the buffer alive for the call.
void GWAsyncSocket::completeCurrentRead() {
    if (!currentRead_) assertionFailed("Trying to complete current read when there is no current read.");
    Ref<Object> keepPacket = currentRead_;
    GWAsyncReadPacket* p = asRead(currentRead_);
    if (!p) return;
    p->buffer.resize(p->bytesDone);
    // deliverBufferedReads() compares this count to see whether a pass finished a read.
    ++readsCompleted_;
    endCurrentRead();
    if (delegate_) delegate_->onSocketDidReadData(*this, p->buffer, p->tag);
}

// The timer and the packet go together: a timer left behind would strike the next read.
void GWAsyncSocket::endCurrentRead() {
    if (!currentRead_) assertionFailed("Trying to end current read when there is no current read.");
    if (readTimer_) {
        readTimer_->invalidate();
        readTimer_.reset();
    }
    currentRead_.reset();
}

void GWAsyncSocket::doReadTimeout() {
    Ref<Object> keepPacket = currentRead_;
    GWAsyncReadPacket* p = asRead(currentRead_);
    if (!p) return;
    // This timer has fired; startReadTimer() makes a new one if the delegate grants more time.
    readTimer_.reset();
    // The answer is extra seconds, with 0 or less meaning no. The packet adds them up while the
    // new timer runs for the extra part: after 10 seconds and 5 more, the delegate is next told
    // 15.
    double more = delegate_ ? delegate_->onSocketShouldTimeoutReadWithTag(*this, p->tag, p->timeout, p->bytesDone) : 0;
    if (currentRead_ != keepPacket) return;  // the delegate closed the socket meanwhile
    if (more > 0) {
        p->timeout += more;
        startReadTimer(more);
        return;
    }
    // The packet's bytes stay readable through unreadData() while the delegate hears the error.
    closeWithCode(kReadTimeoutError);
}

// Writing -------------------------------------------------------------------------------------------

void GWAsyncSocket::writeData(const std::vector<uint8_t>& data, double timeout, long tag) {
    // Empty data is dropped because the progress figures divide by the buffer's size, and a packet
    // in writeQueue_ must therefore hold at least one byte.
    if (data.empty() || (flags_ & kForbidReadsWrites)) return;
    appendWrite(make<GWAsyncWritePacket>(data, timeout, tag));
}

void GWAsyncSocket::appendWrite(Ref<Object> packet) {
    writeQueue_.push_back(std::move(packet));
    scheduleDequeueWrite();
}

void GWAsyncSocket::scheduleDequeueWrite() {
    if ((flags_ & kDequeueWriteScheduled) || !runLoop_) return;
    flags_ |= kDequeueWriteScheduled;
    runLoop_->performAfterDelay(0, [this] {
        Ref<GWAsyncSocket> keep(this);
        maybeDequeueWrite();
    }, this);
}

void GWAsyncSocket::maybeDequeueWrite() {
    flags_ &= ~kDequeueWriteScheduled;
    // A write waits for the open stream as a read does, so its time-out counts from then as well.
    if (currentWrite_ || !stream_ || !(flags_ & kWriteStreamOpen)) return;
    if (!writeQueue_.empty()) {
        currentWrite_ = writeQueue_.front();
        writeQueue_.pop_front();
        if (asSpecial(currentWrite_)) {
            maybeStartTLS();
            return;
        }
        GWAsyncWritePacket* packet = asWrite(currentWrite_);
        if (packet->timeout >= 0) {
            startWriteTimer(packet->timeout);
        }
        // The stream may be ready to take bytes already, so sending is tried without waiting for
        // an event.
        doSendBytes();
    } else if (flags_ & kDisconnectAfterWrites) {
        // The mirror of the test in maybeDequeueRead(): with both flags set, the reads have to be
        // finished too.
        if (!(flags_ & kDisconnectAfterReads) || readSideIdle()) disconnect();
    }
}

// Sends the current write piece by piece while the stream takes bytes. 10000 bytes go as 4096,
// 4096 and 1808 if each piece is accepted whole. When the stream stops accepting, bytesDone marks
// where the next CanAcceptBytes event resumes.
void GWAsyncSocket::doSendBytes() {
    Ref<Object> keepPacket = currentWrite_;
    GWAsyncWritePacket* p = asWrite(currentWrite_);
    if (!p || !stream_) return;
    bool done = false, failed = false;
    while (!done && stream_->canAcceptBytes()) {
        size_t chunk = std::min(kWriteChunk, p->buffer.size() - p->bytesDone);
        ssize_t count = stream_->write(p->buffer.data() + p->bytesDone, chunk);
        if (count < 0) {
            failed = true;
            break;
        }
        if (count == 0) break;
        // The stream may take less than the piece offered, so the position moves by its answer and
        // not by `chunk`.
        p->bytesDone += static_cast<size_t>(count);
        done = p->bytesDone == p->buffer.size();
    }
    if (done) {
        completeCurrentWrite();
        if (!failed) scheduleDequeueWrite();
    }
    if (failed) closeWithError(stream_ && stream_->error() ? stream_->error() : std::optional<NetError>(posixError(EIO)));
}

// As with reads, the packet is ended before the delegate is told, which lets the callback queue
// more or disconnect.
void GWAsyncSocket::completeCurrentWrite() {
    if (!currentWrite_) assertionFailed("Trying to complete current write when there is no current write.");
    Ref<Object> keepPacket = currentWrite_;
    GWAsyncWritePacket* p = asWrite(currentWrite_);
    if (!p) return;
    endCurrentWrite();
    if (delegate_) delegate_->onSocketDidWriteDataWithTag(*this, p->tag);
}

void GWAsyncSocket::endCurrentWrite() {
    if (!currentWrite_) assertionFailed("Trying to complete current write when there is no current write.");
    if (writeTimer_) {
        writeTimer_->invalidate();
        writeTimer_.reset();
    }
    currentWrite_.reset();
}

void GWAsyncSocket::doWriteTimeout() {
    Ref<Object> keepPacket = currentWrite_;
    GWAsyncWritePacket* p = asWrite(currentWrite_);
    if (!p) return;
    writeTimer_.reset();
    double more = delegate_ ? delegate_->onSocketShouldTimeoutWriteWithTag(*this, p->tag, p->timeout, p->bytesDone) : 0;
    // A different current write, or none, means the delegate closed the socket in the callback,
    // and this packet no longer counts.
    if (currentWrite_ != keepPacket) return;
    if (more > 0) {
        p->timeout += more;
        startWriteTimer(more);
        return;
    }
    // The write is ended before the delegate hears the error. A timed-out read is left current
    // instead, because closeWithError() has to put its bytes back.
    endCurrentWrite();
    closeWithCode(kWriteTimeoutError);
}

// TLS ----------------------------------------------------------------------------------------------

void GWAsyncSocket::startTLS(const TlsSettings& settings) {
    // The same packet goes into both queues. Requests made earlier are finished in the clear on
    // their side, and those made later wait behind it on both.
    Ref<Object> packet = make<GWAsyncSpecialPacket>(settings);
    readQueue_.push_back(packet);
    writeQueue_.push_back(packet);
    scheduleDequeueRead();
    scheduleDequeueWrite();
}

// Called by each direction when the request becomes current there. The first to arrive finds the
// other slot different and returns; the second starts the handshake.
void GWAsyncSocket::maybeStartTLS() {
    if (flags_ & kStartingTLS) assertionFailed("Trying to start TLS after TLS has already been started");
    GWAsyncSpecialPacket* special = asSpecial(currentRead_);
    if (!special || currentWrite_ != currentRead_) return;
    flags_ |= kStartingTLS;
    // Bytes that arrived before the handshake were never protected; they must not pass for bytes
    // that were.
    NetError error{kErrorDomain, kCFSocketError, "bytes received before the TLS handshake"};
    // With bytes left over, startTls() isn't called and the text set above is what gets logged.
    if (!partialReadBuffer_.empty() || !stream_->startTls(special->tlsSettings, &error)) {
        logf("GWAsyncSocket %p couldn't start TLS: %s", static_cast<void*>(this), error.toString().c_str());
        // A start that fails ends the request as a finished handshake does, with false for the
        // delegate. The connection isn't closed here; whether to go on is the delegate's decision.
        onTLSHandshakeEnded(false);
    }
}

void GWAsyncSocket::onTLSHandshakeEnded(bool secured) {
    flags_ &= ~kStartingTLS;
    if (delegate_) delegate_->onSocketDidSecure(*this, secured);
    // The delegate may have closed the socket in its callback, so each slot is checked before it
    // is emptied. After a close there is no loop, and the two calls below do nothing.
    if (asSpecial(currentRead_)) endCurrentRead();
    if (asSpecial(currentWrite_)) endCurrentWrite();
    scheduleDequeueRead();
    scheduleDequeueWrite();
}

// Progress -------------------------------------------------------------------------------------------

float GWAsyncSocket::progressOfRead(long* tag, size_t* done, size_t* total) const {
    // Not-a-number says that no ordinary read is current, which includes a TLS request; the
    // outputs are then left untouched.
    GWAsyncReadPacket* p = asRead(currentRead_);
    if (!p) return std::numeric_limits<float>::quiet_NaN();
    // A total of 0 stands for a read whose length isn't known ahead. With a fixed length of 120
    // and 30 bytes in, the answer is 0.25.
    size_t whole = (p->term || p->readAllAvailableData) ? 0 : p->buffer.size();
    if (tag) *tag = p->tag;
    if (done) *done = p->bytesDone;
    if (total) *total = whole;
    // A read of no fixed length reads 1.0 whatever it holds: bytes done / 0 would be infinity once a
    // byte is in, a progress past every bound.
    return whole ? static_cast<float>(p->bytesDone) / static_cast<float>(whole) : 1.0f;
}

float GWAsyncSocket::progressOfWrite(long* tag, size_t* done, size_t* total) const {
    GWAsyncWritePacket* p = asWrite(currentWrite_);
    if (!p) return std::numeric_limits<float>::quiet_NaN();
    if (tag) *tag = p->tag;
    if (done) *done = p->bytesDone;
    if (total) *total = p->buffer.size();
    // The divisor isn't 0, because writeData() drops empty data.
    return static_cast<float>(p->bytesDone) / static_cast<float>(p->buffer.size());
}

// Ending ------------------------------------------------------------------------------------------

void GWAsyncSocket::disconnect() {
    // The delegate may let go of the socket in onSocketDidDisconnect(); this reference lets
    // close() return first.
    Ref<GWAsyncSocket> keep(this);
    close(true);
}

void GWAsyncSocket::disconnectAfterReading() {
    // New writes are refused as well as new reads. Writes still queued when the last read finishes
    // are not waited for; close() discards them.
    flags_ |= kForbidReadsWrites | kDisconnectAfterReads;
    maybeScheduleDisconnect();
}

void GWAsyncSocket::disconnectAfterWriting() {
    flags_ |= kForbidReadsWrites | kDisconnectAfterWrites;
    maybeScheduleDisconnect();
}

void GWAsyncSocket::disconnectAfterReadingAndWriting() {
    flags_ |= kForbidReadsWrites | kDisconnectAfterReads | kDisconnectAfterWrites;
    maybeScheduleDisconnect();
}

bool GWAsyncSocket::readSideIdle() const { return readQueue_.empty() && !currentRead_; }
bool GWAsyncSocket::writeSideIdle() const { return writeQueue_.empty() && !currentWrite_; }

// Covers a socket that is idle already, where no finishing packet would bring up the test in the
// dequeue steps. If something is still pending, those steps disconnect later.
void GWAsyncSocket::maybeScheduleDisconnect() {
    bool now = false;
    if (flags_ & kDisconnectAfterReads) {
        now = readSideIdle() && (!(flags_ & kDisconnectAfterWrites) || writeSideIdle());
    } else if (flags_ & kDisconnectAfterWrites) {
        now = writeSideIdle();
    }
    if (!now) return;
    // Without a loop nothing can be deferred, so the disconnect happens inside the caller's own
    // call.
    if (!runLoop_) {
        disconnect();
        return;
    }
    runLoop_->performAfterDelay(0, [this] { disconnect(); }, this);
}

std::optional<std::vector<uint8_t>> GWAsyncSocket::unreadData() {
    // Answers bytes just while onSocketWillDisconnectWithError() runs: closeWithError() sets the
    // flag shortly before, and close() clears it. No value means the wrong moment, while an empty
    // vector means nothing was left.
    if (!(flags_ & kClosingWithError) || !stream_) return std::nullopt;
    while (stream_->hasBytesAvailable()) {
        // Grows by a chunk, reads into it and cuts back to what came: from 10 bytes to 266, and
        // after a read of 100 to 110. A negative count is taken as 0, so a failed read leaves the
        // earlier bytes alone.
        size_t at = partialReadBuffer_.size();
        partialReadBuffer_.resize(at + kReadChunk);
        ssize_t n = stream_->read(partialReadBuffer_.data() + at, kReadChunk);
        partialReadBuffer_.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n <= 0) break;
    }
    return partialReadBuffer_;
}

void GWAsyncSocket::closeWithCode(long code) { closeWithError(socketError(code)); }

void GWAsyncSocket::closeWithError(std::optional<NetError> error) {
    // Nothing left to end, typically because the delegate closed the socket in an earlier
    // callback. A listener has no stream but carries kStarted, so it passes.
    if (!stream_ && !(flags_ & kStarted)) return;
    Ref<GWAsyncSocket> keep(this);
    flags_ |= kClosingWithError;
    if (flags_ & kStarted) {
        // The bytes of a half-done read go back in front, so nothing received is lost to the delegate.
        if (GWAsyncReadPacket* p = asRead(currentRead_); p && p->bytesDone > 0) {
            partialReadBuffer_.insert(partialReadBuffer_.begin(), p->buffer.begin(),
                                      p->buffer.begin() + static_cast<std::ptrdiff_t>(p->bytesDone));
        }
        // The read ends without a data callback, and the queues are emptied before the delegate is
        // told. Its bytes were put back just above, ahead of the left-over ones because they
        // arrived earlier.
        if (currentRead_) endCurrentRead();
        readQueue_.clear();
        writeQueue_.clear();
        // The error pointer is valid for this call alone. If the delegate disconnects in it,
        // kStarted is gone by the time close() runs below, and the ending isn't reported twice.
        if (delegate_) delegate_->onSocketWillDisconnectWithError(*this, error ? &*error : nullptr);
    }
    close(true);
}

// Brings the socket back to its idle state, whatever it was doing, and can be called repeatedly.
// The delegate is told last, when nothing of the old connection is left, so it may connect again
// from that callback.
void GWAsyncSocket::close(bool notify) {
    if (currentRead_) endCurrentRead();
    if (currentWrite_) endCurrentWrite();
    readQueue_.clear();
    writeQueue_.clear();
    // Must come before runLoop_ is let go. The flags are cleared with the cancelled calls, as a
    // flag left set would keep later packets from being scheduled.
    if (runLoop_) runLoop_->cancelPerforms(this);
    flags_ &= ~(kDequeueReadScheduled | kDequeueWriteScheduled);
    partialReadBuffer_.clear();
    if (connectTimer_) {
        connectTimer_->invalidate();
        connectTimer_.reset();
    }
    if (stream_) {
        stream_->close();
        stream_.reset();
    }
    for (auto [fd, source] : {std::pair{&listen4_, &listenSource4_}, std::pair{&listen6_, &listenSource6_}}) {
        // The source goes before the descriptor: once closed, the number may be given to another
        // file, which the loop would then be watching.
        if (*source && runLoop_) runLoop_->removeSource(*source);
        *source = 0;
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    runLoop_ = nullptr;
    // Read before the flags are reset, since the next line keeps nothing but kPreBuffering.
    const bool started = flags_ & kStarted;
    flags_ &= kPreBuffering;
    if (started && notify && delegate_) delegate_->onSocketDidDisconnect(*this);
}

// Timers -------------------------------------------------------------------------------------------

void GWAsyncSocket::startConnectTimer(double seconds) {
    connectTimer_ = runLoop_->scheduleTimer(seconds, false, [this](Timer&) {
        Ref<GWAsyncSocket> keep(this);
        // Dropped first because it has fired; close() then has no connect timer to stop.
        connectTimer_.reset();
        closeWithCode(kConnectTimeoutError);
    });
}

void GWAsyncSocket::startReadTimer(double seconds) {
    readTimer_ = runLoop_->scheduleTimer(seconds, false, [this](Timer&) {
        Ref<GWAsyncSocket> keep(this);
        doReadTimeout();
    });
}

void GWAsyncSocket::startWriteTimer(double seconds) {
    writeTimer_ = runLoop_->scheduleTimer(seconds, false, [this](Timer&) {
        Ref<GWAsyncSocket> keep(this);
        doWriteTimeout();
    });
}

// Run loop ------------------------------------------------------------------------------------------

const std::vector<std::string>& GWAsyncSocket::runLoopModes() const { return runLoopModes_; }

bool GWAsyncSocket::setRunLoopModes(const std::vector<std::string>& modes) {
    if (runLoop_ && runLoop_ != &RunLoop::current())
        assertionFailed("setRunLoopModes must be called from within the current RunLoop!");
    // An empty list is refused, and the modes set before stay in place.
    if (modes.empty()) return false;
    // The platform's loop runs in one mode only: every mode is that one, so nothing is rescheduled.
    runLoopModes_ = modes;
    return true;
}

bool GWAsyncSocket::moveToRunLoop(RunLoop* loop) {
    if (runLoop_ && runLoop_ != &RunLoop::current())
        assertionFailed("moveToRunLoop must be called from within the current RunLoop!");
    if (!loop) return false;
    // Moving to the loop already in use must not disturb the timers and sources, so it ends here.
    if (loop == runLoop_) return true;
    // An idle socket has nothing on any loop: the loop it connects from later is the one it works on.
    if (!runLoop_) return true;
    RunLoop* from = runLoop_;
    // Deferred calls and timers are taken off the old loop; the timers keep what was left of them.
    from->cancelPerforms(this);
    // The calls these flags stood for were just cancelled; left set, they would keep the new loop
    // from scheduling the dequeues.
    flags_ &= ~(kDequeueReadScheduled | kDequeueWriteScheduled);
    auto takeTimer = [from](Ref<Timer>& timer) -> std::optional<double> {
        if (!timer) return std::nullopt;
        std::optional<double> left;
        // A timer due at 100.0, looked at when the clock shows 97.5, has 2.5 seconds left. One
        // that is overdue gets 0 and falls due at once on the new loop; one no longer valid isn't
        // started again.
        if (timer->isValid()) left = std::max(0.0, timer->fireDate() - from->now());
        timer->invalidate();
        timer.reset();
        return left;
    };
    const std::optional<double> connectLeft = takeTimer(connectTimer_), readLeft = takeTimer(readTimer_),
                                writeLeft = takeTimer(writeTimer_);
    for (RunLoop::SourceId* source : {&listenSource4_, &listenSource6_}) {
        if (*source) from->removeSource(*source);
        *source = 0;
    }
    if (stream_) stream_->moveToRunLoop(*loop);
    // Set before the post, so that the posted call can recognise a socket that was closed or moved
    // again by comparing loops.
    runLoop_ = loop;
    // The rest is set up on the new loop's thread, which owns the socket from here on.
    loop->post([keep = Ref<GWAsyncSocket>(this), loop, connectLeft, readLeft, writeLeft] {
        GWAsyncSocket* self = keep.get();
        if (self->runLoop_ != loop) return;  // closed, or moved on again, meanwhile
        if (connectLeft) self->startConnectTimer(*connectLeft);
        // The packet may have ended between the move and this call; a timer without one would
        // strike a later read.
        if (readLeft && self->currentRead_) self->startReadTimer(*readLeft);
        if (writeLeft && self->currentWrite_) self->startWriteTimer(*writeLeft);
        if (self->listen4_ >= 0) self->listenSource4_ = self->addListenSource(self->listen4_);
        if (self->listen6_ >= 0) self->listenSource6_ = self->addListenSource(self->listen6_);
        // Replaces the deferred calls cancelled on the old loop, including a pending disconnect,
        // which maybeScheduleDisconnect() works out anew from the flags.
        self->scheduleDequeueRead();
        self->scheduleDequeueWrite();
        self->maybeScheduleDisconnect();
    });
    return true;
}

// Queries ------------------------------------------------------------------------------------------

std::optional<SocketAddress> GWAsyncSocket::peer() const {
    return stream_ ? stream_->peerAddress() : std::nullopt;
}

std::optional<SocketAddress> GWAsyncSocket::local() const {
    if (stream_) return stream_->localAddress();
    SocketAddress address;
    // For a listener, the IPv4 address is preferred, and the IPv6 one is used when there is no
    // IPv4 listener or its address can't be read.
    for (int fd : {listen4_, listen6_})
        if (fd >= 0 && SocketAddress::ofLocal(fd, address)) return address;
    return std::nullopt;
}

bool GWAsyncSocket::isConnected() const {
    if (!stream_ || (flags_ & (kReadStreamOpen | kWriteStreamOpen)) != (kReadStreamOpen | kWriteStreamOpen)) return false;
    auto status = stream_->status();
    // A stream with an error still counts as connected until the error event has closed it; one
    // that has reached its end does not.
    return status == TcpStream::Status::Open || status == TcpStream::Status::Error;
}

std::string GWAsyncSocket::hostText(const SocketAddress& address) {
    std::string text = address.host();
    // connectedHost(), localHost() and description() go through here and so can throw; without an
    // address the first two answer an empty string instead.
    if (text.empty()) throw GWInternalInconsistencyException("Cannot convert address to string.");
    return text;
}

std::string GWAsyncSocket::connectedHost() const {
    auto a = peer();
    return a ? hostText(*a) : std::string();
}

uint16_t GWAsyncSocket::connectedPort() const {
    auto a = peer();
    return a ? a->port() : 0;
}

std::string GWAsyncSocket::localHost() const {
    auto a = local();
    return a ? hostText(*a) : std::string();
}

uint16_t GWAsyncSocket::localPort() const {
    auto a = local();
    return a ? a->port() : 0;
}

// Goes by the peer, so a socket that is just listening answers false here and in isIPv6().
bool GWAsyncSocket::isIPv4() const {
    auto a = peer();
    return a && a->isIPv4();
}

bool GWAsyncSocket::isIPv6() const {
    auto a = peer();
    return a && a->isIPv6();
}

std::string GWAsyncSocket::description() const {
    char buf[128];
    std::string text;
    std::snprintf(buf, sizeof buf, "<GWAsyncSocket %p", static_cast<const void*>(this));
    text += buf;
    // A listener on both families shows both addresses over the one port.
    std::string localText = "nowhere";
    SocketAddress l4, l6;
    // Listener addresses are looked up when there is no stream; with one, local() below supplies
    // the connection's own address.
    const bool has4 = !stream_ && listen4_ >= 0 && SocketAddress::ofLocal(listen4_, l4);
    const bool has6 = !stream_ && listen6_ >= 0 && SocketAddress::ofLocal(listen6_, l6);
    if (has4 && has6) {
        localText = hostText(l4) + "/" + hostText(l6) + " " + std::to_string(l4.port());
    } else if (auto l = local()) {
        localText = hostText(*l) + " " + std::to_string(l->port());
    }
    auto r = peer();
    text += " local " + localText;
    text += " remote " + (r ? hostText(*r) + " " + std::to_string(r->port()) : std::string("nowhere")) + " ";
    std::snprintf(buf, sizeof buf, "has queued %zu reads %zu writes, ", readQueue_.size(), writeQueue_.size());
    text += buf;
    // The share is rounded down: 50 bytes of 120 show as 41%.
    if (GWAsyncReadPacket* p = asRead(currentRead_)) {
        size_t total = (p->term || p->readAllAvailableData) ? 0 : p->buffer.size();
        // As the read's progress: 100% for a read of no fixed length, where a share of 0 is none.
        std::snprintf(buf, sizeof buf, "currently read %zu bytes (%d%% done), ", p->bytesDone,
                      total ? static_cast<int>(p->bytesDone * 100 / total) : 100);
        text += buf;
    } else {
        text += "no current read, ";
    }
    if (GWAsyncWritePacket* p = asWrite(currentWrite_)) {
        std::snprintf(buf, sizeof buf, "currently written %zu (%d%%), ", p->bytesDone,
                      static_cast<int>(p->bytesDone * 100 / p->buffer.size()));
        text += buf;
    } else {
        text += "no current write, ";
    }
    // Indexed by the value of TcpStream::Status, so the texts must stay in the order of that
    // enumeration and grow with it.
    static const char* kStatus[] = {"not open", "opening", "open", "at end", "closed", "has error"};
    const char* status = stream_ ? kStatus[static_cast<int>(stream_->status())] : "not open";
    // The same pointer and status appear twice, because one TcpStream serves as both the read and
    // the write stream.
    std::snprintf(buf, sizeof buf, "read stream %p %s, write stream %p %s", static_cast<const void*>(stream_.get()),
                  status, static_cast<const void*>(stream_.get()), status);
    text += buf;
    if ((flags_ & kDisconnectAfterReads) && (flags_ & kDisconnectAfterWrites)) {
        text += ", will disconnect after reads & writes";
    } else if (flags_ & kDisconnectAfterReads) {
        text += ", will disconnect after reads";
    } else if (flags_ & kDisconnectAfterWrites) {
        text += ", will disconnect after writes";
    }
    if (!isConnected()) text += ", not connected";
    return text + ">";
}

}  // namespace gw
