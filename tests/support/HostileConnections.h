#pragma once
// Connections a hostile client opens to a loopback server: idle ones that send nothing, and slow
// ones that send the start of a request a byte at a time and never finish it. Bounded in count and
// time, to 127.0.0.1 only (from any loopback address).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace gw::test {

class HostileConnections {
public:
    ~HostileConnections() {
        for (int fd : mFds) ::close(fd);
    }

    // Opens `count` connections to 127.0.0.1:`port` that send nothing, from 127.0.0.`source`.
    void openIdle(int port, int count, int source = 1) {
        for (int i = 0; i < count; ++i) connectTo(port, source);
    }

    // Waits until the server has closed `count` of the connections opened so far, or `wait` has passed;
    // answers how many it had closed by then (more than `count` when it closed more at once).
    int awaitClosed(int count, std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        std::vector<bool> closed(mFds.size(), false);
        int total = 0;
        while (true) {
            for (size_t i = 0; i < mFds.size(); ++i) {
                if (closed[i]) continue;
                pollfd entry{mFds[i], POLLIN, 0};
                char byte;
                if (::poll(&entry, 1, 0) > 0 && ::recv(mFds[i], &byte, 1, MSG_DONTWAIT) <= 0) closed[i] = true, ++total;
            }
            if (total >= count || std::chrono::steady_clock::now() >= end) return total;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Sends each connection opened so far a byte of a request line every `interval`, until the server
    // has closed them all or `wait` has passed; answers how many it closed.
    int trickle(std::chrono::milliseconds interval, std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        static const char kLine[] = "GET /master HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        std::vector<bool> closed(mFds.size(), false);
        size_t total = 0;
        for (size_t round = 0; total < mFds.size() && std::chrono::steady_clock::now() < end; ++round) {
            for (size_t i = 0; i < mFds.size(); ++i) {
                if (closed[i]) continue;
                // The request line, then a header that never ends.
                const char byte = round < sizeof kLine - 1 ? kLine[round] : 'a';
                pollfd entry{mFds[i], POLLIN, 0};
                char got;
                if ((::poll(&entry, 1, 0) > 0 && ::recv(mFds[i], &got, 1, MSG_DONTWAIT) <= 0) ||
                    ::send(mFds[i], &byte, 1, MSG_NOSIGNAL) != 1)
                    closed[i] = true, ++total;
            }
            std::this_thread::sleep_for(interval);
        }
        return static_cast<int>(total);
    }

private:
    int connectTo(int port, int source = 1) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(source));
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        mFds.push_back(fd);
        return fd;
    }

    std::vector<int> mFds;
};

}  // namespace gw::test
