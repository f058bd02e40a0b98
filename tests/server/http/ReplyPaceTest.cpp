// GuardedHttpServer and the clients of large replies, from many loopback addresses: the kernel holds a
// bounded part of each reply however slowly (or not at all) its client reads; the pace is judged on
// what the client took, so one reading at the least pace or faster is never dropped, though its
// window opens in steps; one falling behind is dropped with a reset, which frees what the kernel held
// for it at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

constexpr std::chrono::seconds kPaceWait{static_cast<int>(test::kRealTimeBound)};

// A reply body of `size` bytes of one letter, made in pieces.
class LetterBody : public HttpBodySource {
public:
    explicit LetterBody(uint64_t size) : mSize(size) {}
    uint64_t size() const override { return mSize; }
    std::optional<std::string> read(uint64_t offset, size_t most) override {
        return std::string(static_cast<size_t>(std::min<uint64_t>(most, mSize - offset)), 'r');
    }

private:
    uint64_t mSize;
};

// The reply bytes the kernel holds for each connection the server accepted on `port` in this process
// (its sockets are this process's files), not yet acknowledged by their clients.
std::vector<size_t> serverSideQueues(int port) {
    std::vector<size_t> queues;
    DIR* fds = ::opendir("/proc/self/fd");
    while (dirent* entry = fds ? ::readdir(fds) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in local{}, peer{};
        socklen_t length = sizeof local;
        if (fd <= 2 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port)
            continue;
        length = sizeof peer;
        int queued = 0;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && ::ioctl(fd, TIOCOUTQ, &queued) == 0)
            queues.push_back(static_cast<size_t>(queued));
    }
    if (fds) ::closedir(fds);
    return queues;
}

class ReplyPaceTest : public ::testing::Test {
protected:
    // Every bound in time long but the pace of reading a reply, which a test sets.
    void serve(std::chrono::milliseconds writeTimeout, size_t minReplyRate, uint64_t body) {
        http = std::make_unique<GuardedHttpServer>(test::loopbackGuard([&](HttpGuardOptions& g) {
            g.writeTimeout = writeTimeout;
            g.minReplyRate = minReplyRate;
        }));
        http->route("GET", "/object", [body](const HttpRequest&, HttpReply& res) { res.source = std::make_shared<LetterBody>(body); });
        port = http->listen("127.0.0.1", 0);
    }
    // A client from 127.0.0.<source> that asked for the object.
    int ask(int source) {
        const int fd = test::connectToLoopback(port, source);
        const std::string get = "GET /object HTTP/1.1\r\nHost: x\r\n\r\n";
        EXPECT_EQ(::send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
        return fd;
    }

    std::unique_ptr<GuardedHttpServer> http;
    int port = 0;
};

TEST_F(ReplyPaceTest, TheKernelHoldsABoundedPartOfEachReplyHoweverSlowlyItIsRead) {
    // Forty clients of ten addresses ask for 16 MiB each; half read 8 KiB a second, half read none.
    serve(kPaceWait, 4096, uint64_t{16} << 20);
    std::vector<int> readers;
    for (int i = 0; i < 40; ++i) readers.push_back(ask(10 + i % 10));
    std::vector<char> buffer(8 << 10);
    const auto start = std::chrono::steady_clock::now();
    for (int second = 0; second < 3; ++second) {
        for (size_t i = 0; i < readers.size(); i += 2) {
            size_t got = 0;
            while (got < buffer.size()) {
                const ssize_t n = ::recv(readers[i], buffer.data(), buffer.size() - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
        }
        std::this_thread::sleep_until(start + std::chrono::seconds(second + 1));
    }
    // Each reply waits in the loop, the kernel holding at most a piece (64 KiB) unsent beside what is
    // on its way; the rest of what the sockets took sits with the clients.
    const std::vector<size_t> queues = serverSideQueues(port);
    EXPECT_EQ(queues.size(), readers.size());
    for (size_t queued : queues) EXPECT_LE(queued, 192u << 10);
    for (int fd : readers) ::close(fd);
}

TEST_F(ReplyPaceTest, AClientKeepingThePaceStaysAndOneFallingBehindIsReset) {
    // The default bounds, eight times quicker: the least pace 32 KiB/s, and a client may fall 3.75 s
    // behind it. A receive window opens 64 KiB at a time on loopback, two seconds of that pace. Ten
    // clients of ten addresses read at 48 KiB/s, one at 8 KiB/s, for eight seconds.
    serve(HttpGuardOptions{}.writeTimeout / 8, HttpGuardOptions{}.minReplyRate * 8, uint64_t{64} << 20);
    struct Reader {
        int fd;
        size_t rate;
        size_t received = 0;
        bool ended = false;
    };
    std::vector<Reader> readers;
    for (int i = 0; i < 10; ++i) readers.push_back({ask(10 + i), 48 << 10});
    readers.push_back({ask(30), 8 << 10});
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> buffer(64 << 10);
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (Reader& r : readers) {
            // Each reads what its pace allows by now: a late turn catches up.
            if (r.ended) continue;
            const auto due = static_cast<size_t>(elapsed * static_cast<double>(r.rate));
            while (r.received < due && !r.ended) {
                const ssize_t n = ::recv(r.fd, buffer.data(), std::min(buffer.size(), due - r.received), MSG_DONTWAIT);
                if (n > 0) r.received += static_cast<size_t>(n);
                r.ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                if (n < 0) break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (size_t i = 0; i + 1 < readers.size(); ++i) {
        EXPECT_FALSE(readers[i].ended) << "reader " << i << " after " << readers[i].received << " bytes";
        EXPECT_GE(readers[i].received, size_t{300} << 10) << "reader " << i;
    }
    // Nothing of the dropped connection is left with the server's kernel (the ten others are); its
    // client, once it has read what reached it, finds the connection reset.
    EXPECT_EQ(serverSideQueues(port).size(), readers.size() - 1);
    Reader& slow = readers.back();
    ssize_t n = 1;
    while (n > 0) n = ::recv(slow.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    EXPECT_TRUE(n < 0 && errno == ECONNRESET) << "after " << slow.received << " bytes";
    for (const Reader& r : readers) ::close(r.fd);
}

}  // namespace
}  // namespace gw::server
