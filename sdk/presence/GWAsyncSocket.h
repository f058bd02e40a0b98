#pragma once
// A TCP socket driven by a run loop. Every operation returns at once: reads and writes are queued as
// packets and done in order, and results reach the delegate on the run loop the socket was connected
// from. It connects to a host name and port, reads to a length, to a terminator or whatever is
// available, writes, upgrades to TLS in-band (in queue order) and times packets out.
//
// All operations must be called on the thread of the socket's run loop (the loop current when
// connectToHost was called).
//
// Misuse is a programming error: connecting or accepting without a delegate or while connected or
// accepting raises GWAsyncSocketException. An address that cannot be printed (connectedHost,
// localHost, description) raises GWInternalInconsistencyException with "Cannot convert address to
// string.", which the caller may catch. The other broken invariants (no current packet where one
// must be, a run-loop call from another loop) log their text and stop the program, as an assertion
// does.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetError.h"
#include "platform/net/TcpStream.h"
#include "platform/net/TlsSettings.h"
#include "sdk/presence/GWAsyncReadPacket.h"
#include "sdk/presence/GWAsyncSocketDelegate.h"
#include "sdk/presence/GWAsyncWritePacket.h"

namespace gw {

class GWAsyncSocket : public Object {
public:
    // The socket's own errors, in the domain "GWAsyncSocketErrorDomain".
    enum ErrorCode : long {
        kCFSocketError = -1,
        kCanceledError = 1,
        kConnectTimeoutError = 2,
        kReadMaxedOutError = 3,
        kReadTimeoutError = 4,
        kWriteTimeoutError = 5,
    };
    static constexpr const char* kErrorDomain = "GWAsyncSocketErrorDomain";

    // `delegate` is not retained: its owner clears it (setDelegate(nullptr)) before it goes away.
    explicit GWAsyncSocket(GWAsyncSocketDelegate* delegate = nullptr, long userData = 0);
    // Closes and cancels everything still scheduled for the socket. A started socket tells its
    // delegate onSocketDidDisconnect, which must neither keep the socket nor use it again: it is
    // ending.
    ~GWAsyncSocket() override;

    GWAsyncSocketDelegate* delegate() const { return delegate_; }
    void setDelegate(GWAsyncSocketDelegate* delegate) { delegate_ = delegate; }
    long userData() const { return userData_; }
    void setUserData(long userData) { userData_ = userData; }
    // Whether the delegate can be changed without losing a callback: nothing queued or current.
    bool canSafelySetDelegate() const;
    // Turns reading ahead to a terminator in pieces of 256 bytes on (it is on from creation).
    void enablePreBuffering();
    // The native socket: the connection's descriptor, else the IPv4 listening one, else the IPv6 one;
    // -1 while idle.
    int getCFSocket() const;
    // The platform's stream under the socket, null until connect and after close. One TCP stream
    // carries both directions, so both answer the same one.
    TcpStream* getCFReadStream() const { return stream_.get(); }
    TcpStream* getCFWriteStream() const { return stream_.get(); }

    // The run loop the socket works on; null while idle.
    RunLoop* runLoop() const { return runLoop_; }
    // The run-loop modes of the socket's sources, timers and deferred calls. The platform's loop has
    // one mode, so every list means it; initially {kDefaultRunLoopMode}. An empty list is refused.
    // Called on the socket's own loop (or while idle).
    static constexpr const char* kDefaultRunLoopMode = "kCFRunLoopDefaultMode";
    const std::vector<std::string>& runLoopModes() const;
    bool setRunLoopModes(const std::vector<std::string>& modes);
    // Moves the socket, with its queued packets, timers (with the time they had left) and stream, to
    // `loop`; from its next pass on everything happens there, and the calling thread leaves the socket
    // alone. Called on the socket's own loop (or while idle, when there is nothing to move). Null is
    // refused; the same loop is a yes.
    bool moveToRunLoop(RunLoop* loop);

    // Terminators for readDataToData.
    static const std::vector<uint8_t>& ZeroData();
    static const std::vector<uint8_t>& LFData();
    static const std::vector<uint8_t>& CRData();
    static const std::vector<uint8_t>& CRLFData();

    // Connecting -------------------------------------------------------------------------------------
    // Starts connecting to `host` (name or numeric) and `port`, attached to the current thread's run
    // loop. A `timeout` of 0 or more closes the socket with code 2 when the connection does not stand
    // by then. Answers false and fills `error` (may be null) when the connection cannot start:
    // cancelled by onSocketWillConnect, or a stream that cannot open. Failures after that (look-up,
    // refusal) arrive as onSocketWillDisconnectWithError. Raises GWAsyncSocketException without a
    // delegate or while connected or accepting.
    bool connectToHost(const std::string& host, uint16_t port, NetError* error);
    bool connectToHost(const std::string& host, uint16_t port, double timeout, NetError* error);

    // The same for a numeric socket address; another family than IPv4 or IPv6 fails with code -1.
    bool connectToAddress(const SocketAddress& address, NetError* error);
    bool connectToAddress(const SocketAddress& address, double timeout, NetError* error);

    // Listens on `port` (0: the system chooses; localPort() tells which) of every local address, or of
    // `address`: empty for all, "localhost" or "loopback" for 127.0.0.1 and ::1, else a name or
    // numeric address whose first IPv4 and first IPv6 address are used. Each accepted connection
    // becomes a new socket with this delegate (onSocketDidAcceptNewSocket). Answers false and fills
    // `error` (may be null) when the socket cannot listen. Raises GWAsyncSocketException without a
    // delegate or while connected or accepting.
    bool acceptOnPort(uint16_t port, NetError* error);
    bool acceptOnAddress(const std::string& address, uint16_t port, NetError* error);

    // Reading (a refused request is dropped) ----------------------------------------------------------
    // Whatever is available, at least one byte.
    void readData(double timeout, long tag);
    // Exactly `length` bytes; 0 is refused.
    void readDataToLength(size_t length, double timeout, long tag);
    // Up to and including `term`. With `maxLength` of 0 or more, a read that reaches it without the
    // terminator closes the socket with code 3 (its bytes stay readable through unreadData). An empty
    // terminator, or a maximum of 0 or more shorter than it, is refused.
    void readDataToData(const std::vector<uint8_t>& term, double timeout, long tag);
    void readDataToData(const std::vector<uint8_t>& term, double timeout, long maxLength, long tag);

    // Writing: `data` is copied; empty data is refused.
    void writeData(const std::vector<uint8_t>& data, double timeout, long tag);

    // Secures the connection once the reads and writes queued before have completed; the ones queued
    // after wait for it. The end is onSocketDidSecure.
    void startTLS(const TlsSettings& settings);

    // Progress of the current read or write: NaN without one; `tag`, `done` and `total` may be null.
    // A read without a fixed length has a total of 0 and reports 1.0.
    float progressOfRead(long* tag, size_t* done, size_t* total) const;
    float progressOfWrite(long* tag, size_t* done, size_t* total) const;

    // Ending ------------------------------------------------------------------------------------------
    // Closes at once; a started socket tells its delegate onSocketDidDisconnect.
    void disconnect();
    // Refuse new reads and writes, and close once the queued ones of that side (or both) are done.
    void disconnectAfterReading();
    void disconnectAfterWriting();
    void disconnectAfterReadingAndWriting();
    // The bytes received but never delivered; only inside onSocketWillDisconnectWithError, else empty.
    std::optional<std::vector<uint8_t>> unreadData();

    // Queries ----------------------------------------------------------------------------------------
    bool isConnected() const;
    std::string connectedHost() const;
    uint16_t connectedPort() const;
    std::string localHost() const;
    uint16_t localPort() const;
    bool isIPv4() const;
    bool isIPv6() const;
    std::string description() const;
    // The numeric text of `address`; raises GWInternalInconsistencyException for one that has none.
    static std::string hostText(const SocketAddress& address);

private:
    enum Flag : uint16_t {
        kPreBuffering = 0x0001,
        kStarted = 0x0002,
        kReadStreamOpen = 0x0004,
        kWriteStreamOpen = 0x0008,
        kStartingTLS = 0x0010,
        kForbidReadsWrites = 0x0020,
        kDisconnectAfterReads = 0x0040,
        kDisconnectAfterWrites = 0x0080,
        kClosingWithError = 0x0100,
        kDequeueReadScheduled = 0x0200,
        kDequeueWriteScheduled = 0x0400,
    };

    bool startConnecting(const std::function<bool(TcpStream&)>& open, double timeout, NetError* error);
    void raiseOnMisuse(const char* verb) const;
    [[noreturn]] static void assertionFailed(const std::string& text);
    bool listenOn(const SocketAddress& address, int& fd, RunLoop::SourceId& source, NetError* error);
    RunLoop::SourceId addListenSource(int fd);
    void startConnectTimer(double seconds);
    void startReadTimer(double seconds);
    void startWriteTimer(double seconds);
    void doAccept(int listenFd);
    void takeAcceptedConnection(int fd);
    void onStreamEvent(TcpStream::Event event);
    void doStreamOpen();
    void appendRead(Ref<Object> packet);
    void appendWrite(Ref<Object> packet);
    void scheduleDequeueRead();
    void scheduleDequeueWrite();
    void maybeDequeueRead();
    void maybeDequeueWrite();
    void doBytesAvailable();
    void deliverBufferedReads();
    size_t readLengthForTerm() const;
    void completeCurrentRead();
    void endCurrentRead();
    void doSendBytes();
    void completeCurrentWrite();
    void endCurrentWrite();
    void doReadTimeout();
    void doWriteTimeout();
    void maybeStartTLS();
    void onTLSHandshakeEnded(bool secured);
    void maybeScheduleDisconnect();
    bool readSideIdle() const;
    bool writeSideIdle() const;
    void closeWithError(std::optional<NetError> error);
    void closeWithCode(long code);
    void close(bool notify);
    NetError socketError(long code) const;
    std::optional<SocketAddress> peer() const;
    std::optional<SocketAddress> local() const;

    Ref<TcpStream> stream_;                       // retained; one stream carries both directions
    int listen4_ = -1, listen6_ = -1;             // listening sockets while accepting
    RunLoop::SourceId listenSource4_ = 0, listenSource6_ = 0;
    RunLoop* runLoop_ = nullptr;                  // not retained; set while connected
    std::vector<std::string> runLoopModes_{kDefaultRunLoopMode};
    Ref<Timer> connectTimer_;
    std::deque<Ref<Object>> readQueue_;           // GWAsyncReadPacket or GWAsyncSpecialPacket
    Ref<Object> currentRead_;
    Ref<Timer> readTimer_;
    std::vector<uint8_t> partialReadBuffer_;      // received beyond the last completed read
    std::deque<Ref<Object>> writeQueue_;          // GWAsyncWritePacket or GWAsyncSpecialPacket
    Ref<Object> currentWrite_;
    Ref<Timer> writeTimer_;
    GWAsyncSocketDelegate* delegate_;             // not retained
    uint16_t flags_ = kPreBuffering;
    uint64_t readsCompleted_ = 0;                 // counts completed reads, to tell progress
    long userData_;
};

}  // namespace gw
