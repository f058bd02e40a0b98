#pragma once
// Connections a hostile client opens to a loopback server: idle ones that send nothing, and slow
// ones that send the start of a request a byte at a time and never finish it. Bounded in count and
// time, to 127.0.0.1 only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace gw::test {

class HostileConnections {
public:
    ~HostileConnections() {
        for (int fd : mFds) ::close(fd);
    }

    // Opens `count` connections to 127.0.0.1:`port` that send nothing.
    void openIdle(int port, int count) {
        for (int i = 0; i < count; ++i) connectTo(port);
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
    int connectTo(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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
