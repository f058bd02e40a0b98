#include "server/gameweave/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gw::server {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or `until` passes; tells whether it is ready.
bool waitFor(int fd, short events, Clock::time_point until) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left < 0) return false;
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One connection as httplib reads and writes it, with reads bounded by the current request's
// deadline rather than per read: a client that sends a byte now and then gains no time by it.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int fd, std::chrono::milliseconds writeTimeout) : mFd(fd), mWriteTimeout(writeTimeout) {}

    void setDeadline(Clock::time_point deadline) { mDeadline = deadline; }
    bool hasBuffered() const { return mStart < mEnd; }

    bool is_readable() const override { return hasBuffered() || waitFor(mFd, POLLIN, mDeadline); }
    bool is_writable() const override { return waitFor(mFd, POLLOUT, Clock::now() + mWriteTimeout); }

    ssize_t read(char* ptr, size_t size) override {
        if (!hasBuffered()) {
            if (!waitFor(mFd, POLLIN, mDeadline)) return -1;
            ssize_t n = ::recv(mFd, mBuffer, sizeof mBuffer, 0);
            while (n < 0 && errno == EINTR) n = ::recv(mFd, mBuffer, sizeof mBuffer, 0);
            if (n <= 0) return n;
            mStart = 0;
            mEnd = static_cast<size_t>(n);
        }
        size_t n = std::min(size, mEnd - mStart);
        std::copy(mBuffer + mStart, mBuffer + mStart + n, ptr);
        mStart += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n = ::send(mFd, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR) n = ::send(mFd, ptr, size, MSG_NOSIGNAL);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(mFd, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(mFd, false, ip, port); }
    socket_t socket() const override { return mFd; }

private:
    int mFd;
    std::chrono::milliseconds mWriteTimeout;
    Clock::time_point mDeadline = Clock::now();
    char mBuffer[4096];
    size_t mStart = 0;
    size_t mEnd = 0;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(Options options) : mOptions(options) {
    size_t workers = std::max<size_t>(1, mOptions.workers);
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
}

bool GuardedHttpServer::waitForRequest(socket_t sock) const {
    // In short waits, so that a server that stops closes a silent connection at once, however long the
    // idle time.
    const Clock::time_point until = Clock::now() + mOptions.idleTimeout;
    while (svr_sock_ != INVALID_SOCKET) {
        const Clock::time_point now = Clock::now();
        if (now >= until) return false;
        if (waitFor(sock, POLLIN, std::min(until, now + std::chrono::milliseconds(100)))) return true;
    }
    return false;
}

void GuardedHttpServer::widenBacklog() {
    // Listening again on a listening socket changes its backlog.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, mOptions.backlog);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, mOptions.writeTimeout);
    size_t left = keep_alive_max_count_;
    bool closed = false;
    while (!closed && left > 0 && svr_sock_ != INVALID_SOCKET) {
        // A connection may stay silent for the idle time before a request, which then has the deadline.
        if (!stream.hasBuffered() && !waitForRequest(sock)) break;
        stream.setDeadline(Clock::now() + mOptions.requestDeadline);
        --left;
        if (!process_request(stream, left == 0, closed, nullptr)) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

}  // namespace gw::server
