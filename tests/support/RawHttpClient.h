#pragma once
// Clients of a loopback HTTP server that write raw bytes: one that sends what a test says, may shut
// its side, and reads what comes back; and a crowd that push long requests into many connections at
// once as fast as the server takes them, reading the replies. To 127.0.0.1 only, bounded in time.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LoadedMachine.h"

namespace gw::test {

// A connection to 127.0.0.1:`port` from 127.0.0.<source> (another loopback host for each source).
// A `receiveBuffer` of bytes fixes the socket's receive buffer (the kernel then never grows it): a
// client that stops reading takes no more of a reply than that, whatever it read before.
inline int connectToLoopback(int port, int source = 1, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) {
        EXPECT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer), 0);
    }
    if (source != 1) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(source));
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

class RawHttpClient {
public:
    explicit RawHttpClient(int port, int source = 1, int receiveBuffer = 0) : mFd(connectToLoopback(port, source, receiveBuffer)) {}
    ~RawHttpClient() { ::close(mFd); }
    RawHttpClient(const RawHttpClient&) = delete;
    RawHttpClient& operator=(const RawHttpClient&) = delete;

    // Writes every byte of `bytes`, however many writes the socket takes. Answers whether all went; when
    // the server closed the connection first, the test fails saying how far the request got.
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(mFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ADD_FAILURE() << "the server closed the connection after " << sent << " of " << bytes.size()
                              << " bytes of the request (" << std::strerror(errno) << ")";
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Tells the server that nothing more comes (its reading side sees the end), as HTTP allows after a
    // whole request.
    void shutdownWrite() { ::shutdown(mFd, SHUT_WR); }
    // What arrives until `done` holds of it, the server closes, or `wait` passes (by default the bound
    // for a loaded machine: a test that passes waits only as long as the reply takes).
    std::string receive(const std::function<bool(const std::string&)>& done,
                        std::chrono::milliseconds wait = std::chrono::seconds(static_cast<int>(kRealTimeBound))) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!done(mReceived) && std::chrono::steady_clock::now() < end) {
            pollfd entry{mFd, POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0) continue;
            char buffer[65536];
            ssize_t n = ::recv(mFd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                mClosed = true;
                mReset = n < 0;
                break;
            }
            mReceived.append(buffer, static_cast<size_t>(n));
        }
        return mReceived;
    }
    // Everything until the server closes.
    std::string receiveAll() { return receive([](const std::string&) { return false; }); }
    // Whether the server closed (or reset) the connection while receive() read, and whether it reset it.
    bool closed() const { return mClosed; }
    bool reset() const { return mReset; }
    // The socket, for a test that looks at it without reading (MSG_PEEK).
    int fd() const { return mFd; }

    // How often `what` occurs in `text`.
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

private:
    int mFd = -1;
    std::string mReceived;
    bool mClosed = false;
    bool mReset = false;
};

// Many connections that each send a request made of pieces (a piece may repeat, so a long request
// needs little memory of the test), as fast as the server reads them, all on the calling thread.
class RawHttpCrowd {
public:
    struct Piece {
        std::string_view bytes;  // must outlive the crowd's run
        size_t times = 1;
    };
    struct Member {
        int fd = -1;
        std::vector<Piece> pieces;
        size_t piece = 0, repeat = 0, offset = 0;  // the next byte to send
        std::string received;
        bool sentAll = false, ended = false, reset = false;
    };

    ~RawHttpCrowd() {
        for (Member& m : mMembers)
            if (m.fd >= 0) ::close(m.fd);
    }

    // A member connecting from 127.0.0.<source>.
    void add(int port, std::vector<Piece> pieces, int source = 1) {
        Member m;
        m.fd = connectToLoopback(port, source);
        m.pieces = std::move(pieces);
        mMembers.push_back(std::move(m));
    }

    // Sends and reads until every member has sent its whole request (and no reply came; with
    // `awaitReplies`, until its reply ends with the connection) or the server ended its connection,
    // or `wait` passes; `round` runs after each round of polling. A member stops sending once a
    // reply begins, and reads it to the connection's end.
    void run(std::chrono::seconds wait, const std::function<void()>& round = {}, bool awaitReplies = false) {
        const auto end = std::chrono::steady_clock::now() + wait;
        std::vector<pollfd> entries;
        std::vector<Member*> polled;
        while (std::chrono::steady_clock::now() < end) {
            entries.clear();
            polled.clear();
            for (Member& m : mMembers) {
                if (m.ended || (!awaitReplies && m.sentAll && m.received.empty())) continue;
                const bool sending = !m.sentAll && m.received.empty();
                entries.push_back({m.fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0});
                polled.push_back(&m);
            }
            if (entries.empty()) break;
            if (::poll(entries.data(), entries.size(), 100) > 0)
                for (size_t i = 0; i < entries.size(); ++i) step(*polled[i], entries[i].revents);
            if (round) round();
        }
    }

    const std::vector<Member>& members() const { return mMembers; }

private:
    static void step(Member& m, short events) {
        if (events & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            ssize_t n = ::recv(m.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) m.received.append(buffer, static_cast<size_t>(n));
            if (n == 0) m.ended = true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) m.ended = m.reset = true;
        }
        while (!m.ended && !m.sentAll && m.received.empty() && (events & POLLOUT)) {
            const Piece& piece = m.pieces[m.piece];
            ssize_t n = ::send(m.fd, piece.bytes.data() + m.offset, piece.bytes.size() - m.offset, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK) m.ended = m.reset = true;
                break;
            }
            m.offset += static_cast<size_t>(n);
            if (m.offset < piece.bytes.size()) continue;
            m.offset = 0;
            if (++m.repeat < piece.times) continue;
            m.repeat = 0;
            m.sentAll = ++m.piece == m.pieces.size();
        }
    }

    std::vector<Member> mMembers;
};

}  // namespace gw::test
