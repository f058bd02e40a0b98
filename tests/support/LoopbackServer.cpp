#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/support/LoadedMachine.h"

namespace gw::test {
namespace {

// A loaded machine's bound (the code under test runs on the test's thread, which a loaded machine
// can hold back for seconds); a test that passes waits only as long as its client takes.
constexpr int kDeadlineMs = static_cast<int>(kRealTimeBound * 1000);

// Steady time, so a change of the system's clock neither shortens nor stretches a deadline.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The address leaves the port at 0, so the kernel picks a free one and getsockname() tells which;
// programs running side by side do not compete for a fixed number.
int listenOnLoopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

ServerConnection::~ServerConnection() { close(); }

int ServerConnection::readSome(std::string& out, int timeoutMs) {
    if (fd_ < 0) return -1;
    // Bytes that OpenSSL has already decrypted no longer show on the socket, so poll() could wait
    // in vain for them; it is skipped while some are pending.
    if (!tls_ || SSL_pending(tls_) == 0) {
        pollfd p{fd_, POLLIN, 0};
        int n = ::poll(&p, 1, timeoutMs);
        if (n == 0) return -2;
        if (n < 0) return -1;
    }
    char buf[4096];
    int n = tls_ ? SSL_read(tls_, buf, sizeof buf) : static_cast<int>(::recv(fd_, buf, sizeof buf, 0));
    if (n > 0) out.append(buf, static_cast<size_t>(n));
    if (n < 0 && tls_ && SSL_get_error(tls_, n) == SSL_ERROR_ZERO_RETURN) return 0;
    return n < 0 ? -1 : n;
}

// Takes from pending_ first and reads only while that is too short. With "abcdef" pending and a
// count of 4, `out` becomes "abcd" and "ef" stays for the next call. On failure the partial bytes
// move to `out` and pending_ is left empty.
bool ServerConnection::readExactly(size_t count, std::string& out) {
    int64_t deadline = nowMs() + kDeadlineMs;
    while (pending_.size() < count) {
        int n = readSome(pending_, static_cast<int>(std::max<int64_t>(0, deadline - nowMs())));
        // A time-out (-2) ends the wait only once the deadline has really passed; otherwise the
        // loop polls again for what remains.
        if (n == 0 || n == -1 || (n == -2 && nowMs() >= deadline)) {
            out = pending_;
            pending_.clear();
            return false;
        }
    }
    out = pending_.substr(0, count);
    pending_.erase(0, count);
    return true;
}

bool ServerConnection::readUntil(char stop, std::string& out) {
    int64_t deadline = nowMs() + kDeadlineMs;
    size_t at;
    while ((at = pending_.find(stop)) == std::string::npos) {
        int n = readSome(pending_, static_cast<int>(std::max<int64_t>(0, deadline - nowMs())));
        if (n == 0 || n == -1 || (n == -2 && nowMs() >= deadline)) {
            out = pending_;
            pending_.clear();
            return false;
        }
    }
    out = pending_.substr(0, at + 1);
    pending_.erase(0, at + 1);
    return true;
}

// A read failure, such as a reset, counts as closed too. Bytes already in pending_ are left there.
bool ServerConnection::waitForClose() {
    int64_t deadline = nowMs() + kDeadlineMs;
    std::string scratch;
    while (nowMs() < deadline) {
        int n = readSome(scratch, static_cast<int>(deadline - nowMs()));
        if (n == 0 || n == -1) return true;
    }
    return false;
}

// send() may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// write to a closed peer into an error here instead of a SIGPIPE that would end the test program.
bool ServerConnection::write(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
        int n = tls_ ? SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size()))
                     : static_cast<int>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
}

bool ServerConnection::startTls(const TestCertificate& certificate) {
    // Bytes already read into pending_ could belong to the client's handshake, and OpenSSL,
    // reading from the socket, would never see them; so the upgrade is refused while any are left.
    if (tls_ || fd_ < 0 || !pending_.empty()) return false;
    ownContext_ = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_file(ownContext_, certificate.certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ownContext_, certificate.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return false;
    tls_ = SSL_new(ownContext_);
    SSL_set_fd(tls_, fd_);
    return SSL_accept(tls_) == 1;
}

// Can be called again, as the destructor does after a handler has closed: each member is reset
// once released. SSL_free() does not close a descriptor given by SSL_set_fd(), hence the separate
// close.
void ServerConnection::close() {
    if (tls_) {
        SSL_free(tls_);
        tls_ = nullptr;
    }
    if (ownContext_) {
        SSL_CTX_free(ownContext_);
        ownContext_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

LoopbackServer::LoopbackServer(Handler handler, const TestCertificate* tls) : handler_(std::move(handler)) {
    if (tls) {
        tlsContext_ = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_file(tlsContext_, tls->certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(tlsContext_, tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("cannot load the test certificate");
    }
    listenFd_ = listenOnLoopback(port_);
    // Started last, because serve() uses the listening socket and the TLS context at once.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // Waits for a running handler to return, so whatever the handler refers to must outlive this
    // server.
    thread_.join();
    ::close(listenFd_);
    if (tlsContext_) SSL_CTX_free(tlsContext_);
}

void LoopbackServer::serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short poll lets the loop see stop_ within about 20 ms when no client connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // SSL_accept(), SSL_read() and the writes block without a poll of their own; these socket
        // time-outs bound each of their waits.
        timeval timeout{kDeadlineMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        SSL* tls = nullptr;
        if (tlsContext_) {
            tls = SSL_new(tlsContext_);
            SSL_set_fd(tls, fd);
            if (SSL_accept(tls) != 1) {
                ++handshakesFailed_;
                SSL_free(tls);
                ::close(fd);
                // A failed handshake never reaches the handler and is not counted as handled.
                continue;
            }
        }
        ServerConnection connection(fd, tls);
        handler_(connection);
        // Counted once the handler has returned, but before the connection's destructor closes the
        // socket at the end of this pass.
        ++handled_;
    }
}

// The socket is made on the first call and kept open for the rest of the program, so later calls
// answer the same port.
uint16_t closedLoopbackPort() {
    // Bound but never listening: the port stays ours and every connection to it is refused.
    static int fd = -1;
    static uint16_t port = 0;
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    return port;
}

}  // namespace gw::test
