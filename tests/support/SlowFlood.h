#pragma once
// A flood of slow clients against a loopback server, on a thread of its own: connections that send a
// request a byte at a time and never finish it. Some send the request line and headers so; the others
// send whole headers announcing a body and then send the body so. A connection the server drops is
// opened again at its next byte. The connections come from several loopback addresses (127.0.0.2
// and up), as from several hosts. Bounded in count and time, to the loopback range only.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace gw::test {

class SlowFlood {
public:
    struct Options {
        int port = 0;
        int headerClients = 200;  // send the request line and headers a byte at a time
        int bodyClients = 200;    // send the headers whole, then the body a byte at a time
        std::chrono::milliseconds interval{1000};  // between two bytes of one connection
        int sourceAddresses = 8;                   // 127.0.0.2 to 127.0.0.<1 + this>
        std::string path = "/";                    // the request's target
    };

    explicit SlowFlood(Options options) : mOptions(std::move(options)) {
        const int count = mOptions.headerClients + mOptions.bodyClients;
        for (int i = 0; i < count; ++i) {
            Slot slot;
            slot.body = i >= mOptions.headerClients;
            slot.source = 2 + i % mOptions.sourceAddresses;
            // Spread over the interval, as clients that started apart.
            slot.next = Clock::now() + mOptions.interval * i / count;
            mSlots.push_back(slot);
        }
        mThread = std::thread([this] { run(); });
    }
    ~SlowFlood() { stop(); }
    SlowFlood(const SlowFlood&) = delete;
    SlowFlood& operator=(const SlowFlood&) = delete;

    void stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        for (Slot& slot : mSlots)
            if (slot.fd >= 0) ::close(slot.fd);
        mSlots.clear();
    }

    // Connections made so far (each re-opening counts), and those the server dropped or refused.
    int opened() const { return mOpened; }
    int dropped() const { return mDropped; }
    // Connections open right now.
    int open() const { return mOpen; }

private:
    using Clock = std::chrono::steady_clock;
    struct Slot {
        int fd = -1;
        bool body = false;
        int source = 2;
        size_t sent = 0;  // bytes of the request sent on this connection
        Clock::time_point next;
    };

    std::string request(bool body) const {
        std::string head = std::string(body ? "POST " : "GET ") + mOptions.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!body) return head + "X-Slow: " + std::string(4000, 'a') + "\r\n\r\n";
        return head + "Content-Type: application/octet-stream\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'b');
    }

    int connectFrom(int source) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(source));
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(mOptions.port));
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(fd);
            return -1;
        }
        ++mOpened;
        ++mOpen;
        return fd;
    }

    void drop(Slot& slot) {
        ::close(slot.fd);
        slot.fd = -1;
        slot.sent = 0;
        ++mDropped;
        --mOpen;
    }

    // Whether the server closed the connection (or reset it).
    static bool closedByPeer(int fd) {
        char byte;
        ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    void step(Slot& slot) {
        const std::string text = request(slot.body);
        if (slot.fd >= 0 && closedByPeer(slot.fd)) drop(slot);
        if (slot.fd < 0) {
            slot.fd = connectFrom(slot.source);
            if (slot.fd < 0) return;
            if (slot.body) {
                // The headers whole; the body follows a byte at a time.
                size_t head = text.find("\r\n\r\n") + 4;
                if (::send(slot.fd, text.data(), head, MSG_NOSIGNAL) != static_cast<ssize_t>(head)) return drop(slot);
                slot.sent = head;
            }
        }
        // A request is never finished: its last byte is not sent.
        if (slot.sent + 1 >= text.size()) return;
        if (::send(slot.fd, &text[slot.sent], 1, MSG_NOSIGNAL) != 1) return drop(slot);
        ++slot.sent;
    }

    void run() {
        while (!mStop) {
            const auto now = Clock::now();
            for (Slot& slot : mSlots) {
                if (slot.next > now) continue;
                step(slot);
                slot.next += mOptions.interval;
                if (slot.next < now) slot.next = now + mOptions.interval;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    Options mOptions;
    std::vector<Slot> mSlots;
    std::atomic<bool> mStop{false};
    std::atomic<int> mOpened{0}, mDropped{0}, mOpen{0};
    std::thread mThread;
};

}  // namespace gw::test
