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

    // How many of the connections opened so far the server has closed within `wait`.
    int closedWithin(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        int closed = 0;
        for (int fd : mFds) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd entry{fd, POLLIN, 0};
            char byte;
            if (::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count()))) > 0 &&
                ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0)
                ++closed;
        }
        return closed;
    }

    // Opens `count` connections and sends each a byte of a request line every `interval`, `rounds`
    // times; answers how many the server had closed by then.
    int trickle(int port, int count, std::chrono::milliseconds interval, int rounds) {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i) fds.push_back(connectTo(port));
        static const char kLine[] = "GET /master HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        std::vector<bool> closed(fds.size(), false);
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < fds.size(); ++i) {
                if (closed[i]) continue;
                pollfd entry{fds[i], POLLIN, 0};
                char byte;
                if ((::poll(&entry, 1, 0) > 0 && ::recv(fds[i], &byte, 1, MSG_DONTWAIT) <= 0) ||
                    ::send(fds[i], &kLine[round % (sizeof kLine - 1)], 1, MSG_NOSIGNAL) != 1)
                    closed[i] = true;
            }
            std::this_thread::sleep_for(interval);
        }
        int count_closed = 0;
        for (bool c : closed) count_closed += c;
        return count_closed;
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
