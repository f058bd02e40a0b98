#pragma once
// A non-blocking TCP connection to a host and port, driven by a run loop, that can be secured with
// TLS in-band. It stands in for a paired read and write stream: the owner hears events and pulls
// bytes with read() and pushes them with write(), neither of which ever blocks.
//
// Events come on the loop the stream was made for, one at a time, never from inside read(), write()
// or startTls():
// - OpenCompleted once the connection stands;
// - HasBytesAvailable when new bytes were received (and are waiting in the stream);
// - CanAcceptBytes when a write that could not go on may go on now, and once a TLS handshake is done;
// - EndEncountered when the peer closed its side cleanly (bytes received before it may still wait
//   in the stream and can be read);
// - ErrorOccurred when the connection failed; error() tells why.
// Received bytes wait in a bounded buffer: while it is full the stream stops reading from the
// network, so a peer can never make it grow without limit.

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetError.h"
#include "platform/net/SocketAddress.h"
#include "platform/net/TlsSettings.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace gw {

class TcpStream : public Object {
public:
    enum class Event { OpenCompleted, HasBytesAvailable, CanAcceptBytes, EndEncountered, ErrorOccurred };
    enum class Status { NotOpen, Opening, Open, AtEnd, Closed, Error };
    using Handler = std::function<void(Event)>;

    // Bytes kept between the network and the owner's reads.
    static constexpr size_t kReceiveBufferLimit = 64 * 1024;

    // `loop` must outlive the stream's open life (until close() or destruction) or its move to another.
    explicit TcpStream(RunLoop& loop);
    ~TcpStream() override;

    // Starts connecting to `host` (a name or a numeric address) and `port`. The host is resolved at
    // once; every address it gives is tried in turn. A look-up or connection failure is reported as
    // ErrorOccurred, never here: answers false only when the stream was opened before or the host is
    // empty. `handler` is called for every event until close().
    bool open(const std::string& host, uint16_t port, Handler handler);

    // The same for one numeric socket address (IPv4 or IPv6).
    bool open(const SocketAddress& address, Handler handler);
    // Takes over `fd`, a connected socket (an accepted connection): OpenCompleted follows from the
    // loop. The stream owns and closes `fd` from here on, also when this answers false.
    bool adopt(int fd, Handler handler);

    Status status() const { return status_; }
    // Why the stream failed; empty unless the status is Error.
    const std::optional<NetError>& error() const { return error_; }
    // The host name given to open().
    const std::string& hostName() const { return hostName_; }

    // Whether read() would return bytes now.
    bool hasBytesAvailable() const;
    // Copies up to `max` received bytes to `dst`. Answers the count, 0 when nothing is waiting, or -1
    // when the stream has failed.
    ssize_t read(uint8_t* dst, size_t max);

    // Whether write() may be tried now: the stream is open and its last write did not stall.
    bool canAcceptBytes() const;
    // Sends up to `length` bytes; answers the count taken (0 when the network cannot take more now;
    // CanAcceptBytes follows when it can), or -1 when the stream has failed.
    ssize_t write(const uint8_t* src, size_t length);

    // Starts a TLS handshake as the client. Only on an open stream with no received byte waiting
    // (bytes sent before the handshake must never pass for protected ones). Its end is CanAcceptBytes;
    // a failed handshake (including a certificate that does not pass `settings`) is ErrorOccurred.
    bool startTls(const TlsSettings& settings, NetError* error);
    bool isSecure() const { return secure_; }
    bool isNegotiatingTls() const { return handshaking_; }

    // TCP keep-alive as the system holds it for the connection.
    struct KeepAlive {
        bool on = false;
        int idleSeconds = 0;
    };
    // Turns TCP keep-alive on with the given idle time, then reads both options back and answers
    // them; none when there is no connection or either cannot be read. A failure to set one is not
    // reported otherwise: the connection goes on with the system's setting.
    std::optional<KeepAlive> enableKeepAlive(int idleSeconds);

    // Closes the connection; no event follows. Safe to call more than once.
    void close();

    // Hands the stream to `to`: from the next pass of `to` on, its events and deferred reports arrive
    // there (none is lost). Called on the thread of the stream's current loop, which must not touch
    // the stream afterwards; `to` must outlive the stream's open life.
    void moveToRunLoop(RunLoop& to);
    RunLoop& runLoop() const { return *loop_; }

    // The native socket while open, else -1.
    int nativeHandle() const { return fd_; }
    std::optional<SocketAddress> peerAddress() const;
    std::optional<SocketAddress> localAddress() const;

private:
    enum class Fill { Data, WouldBlock, End, Failed };

    void tryNextAddress();
    void finishConnect();
    void continueHandshake();
    void onReady(short ready);
    Fill fill();
    void fail(NetError error);
    // Reports `event` on the next pass of the loop instead of from inside the current call.
    void emitLater(Event event);
    void emit(Event event);
    void updateInterest();
    void compactReceiveBuffer();
    void freeTls();
    // Runs `work` on a later pass of the loop (in order with the rest), unless the stream closes first.
    void defer(std::function<void()> work);
    void runDeferred();
    RunLoop::SourceId addReadinessSource(short events);

    RunLoop* loop_;  // not retained
    std::deque<std::function<void()>> deferred_;
    Handler handler_;
    Status status_ = Status::NotOpen;
    std::optional<NetError> error_;
    std::string hostName_;
    std::vector<SocketAddress> addresses_;  // resolved, not yet tried
    int fd_ = -1;
    RunLoop::SourceId source_ = 0;

    std::vector<uint8_t> received_;  // bytes from received_[receivedHead_] on are unread
    size_t receivedHead_ = 0;
    bool writable_ = false;          // the last write did not stall
    bool readWantsWrite_ = false;    // TLS: a read is waiting for the socket to take bytes
    bool writeWantsRead_ = false;    // TLS: a write is waiting for bytes from the peer
    bool peerClosed_ = false;        // TLS: the peer's close_notify arrived
    bool errorReported_ = false;     // ErrorOccurred goes out once
    short handshakeWants_ = 0;       // the readiness the handshake waits for

    SSL_CTX* tlsContext_ = nullptr;
    SSL* tls_ = nullptr;
    bool handshaking_ = false;
    bool secure_ = false;
};

}  // namespace gw
