#pragma once
// A TCP server on 127.0.0.1 for tests, on a thread of its own with blocking I/O, so the code under
// test can drive its side from the test's run loop. Each accepted connection (after a TLS handshake
// as the server when a certificate is given) runs the handler on the server thread, one at a time.
// Every wait is bounded by a real-time deadline, so a broken test fails instead of hanging.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/TestCertificate.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace gw::test {

class ServerConnection {
public:
    ServerConnection(int fd, SSL* tls) : fd_(fd), tls_(tls) {}
    ~ServerConnection();

    // Reads until `count` bytes / the byte `stop` (included) have arrived. False at end of stream or
    // after the deadline; `out` then holds what arrived.
    bool readExactly(size_t count, std::string& out);
    bool readUntil(char stop, std::string& out);
    // Whatever arrives within `timeoutMs`: >0 bytes appended, 0 the peer closed, -1 failure, -2 nothing yet.
    int readSome(std::string& out, int timeoutMs);
    // True once the peer has closed its side (bytes before it are discarded).
    bool waitForClose();
    bool write(std::string_view bytes);
    // Closes at once, without a TLS close_notify: the peer sees the stream end mid-way.
    void close();
    bool isSecure() const { return tls_ != nullptr; }
    // Upgrades a plain connection in-band: a TLS handshake as the server with `certificate`.
    bool startTls(const TestCertificate& certificate);

private:
    int fd_;
    SSL* tls_;
    std::string pending_;  // read beyond the last answered request
    SSL_CTX* ownContext_ = nullptr;  // made by startTls()
};

class LoopbackServer {
public:
    using Handler = std::function<void(ServerConnection&)>;

    explicit LoopbackServer(Handler handler, const TestCertificate* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return port_; }
    int connectionsHandled() const { return handled_.load(); }
    int handshakesFailed() const { return handshakesFailed_.load(); }

private:
    void serve();

    Handler handler_;
    SSL_CTX* tlsContext_ = nullptr;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> handled_{0};
    std::atomic<int> handshakesFailed_{0};
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens: connecting to it is refused.
uint16_t closedLoopbackPort();

}  // namespace gw::test
