#pragma once
// A TCP relay on 127.0.0.1 for tests: it carries each connection it accepts to a server's port from
// 127.0.0.<source>, so that a client under test (which speaks from 127.0.0.1) reaches the server from
// the address the test chooses. Moving to another source ends every connection carried so far, as a
// client's network change does; what the client opens next comes from the new address.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace gw::test {

class AddressRelay {
public:
    AddressRelay(int targetPort, int source) : mTargetPort(targetPort), mSource(source) {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = loopback(1, 0);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&local), sizeof local);
        ::listen(mListener, 64);
        socklen_t length = sizeof local;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&local), &length);
        mPort = ntohs(local.sin_port);
        ::pipe2(mWake, O_CLOEXEC);
        mThread = std::thread([this] { run(); });
    }
    ~AddressRelay() {
        mStop = true;
        wake();
        mThread.join();
        for (auto& [client, server] : mPairs) closePair(client, server);
        ::close(mListener);
        ::close(mWake[0]);
        ::close(mWake[1]);
    }
    AddressRelay(const AddressRelay&) = delete;
    AddressRelay& operator=(const AddressRelay&) = delete;

    int port() const { return mPort; }
    // Connections from now on come from 127.0.0.<source>; those open end.
    void moveTo(int source) {
        mSource = source;
        mMoved = true;
        wake();
    }

private:
    static sockaddr_in loopback(int host, int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(host));
        return address;
    }
    void wake() { [[maybe_unused]] ssize_t n = ::write(mWake[1], "x", 1); }
    static void closePair(int client, int server) {
        ::close(client);
        ::close(server);
    }
    // Copies what `from` has to `to`; false when `from` ended or either failed.
    static bool carry(int from, int to) {
        char buffer[65536];
        const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
        for (ssize_t sent = 0; n > 0 && sent < n;) {
            const ssize_t m = ::send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
            if (m <= 0) return false;
            sent += m;
        }
        return n > 0;
    }
    void run() {
        while (!mStop) {
            if (mMoved.exchange(false)) {
                for (auto& [client, server] : mPairs) closePair(client, server);
                mPairs.clear();
            }
            std::vector<pollfd> watched{{mWake[0], POLLIN, 0}, {mListener, POLLIN, 0}};
            for (auto& [client, server] : mPairs) {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), 1000) <= 0) continue;
            if (watched[0].revents) {
                char drained[64];
                [[maybe_unused]] ssize_t n = ::read(mWake[0], drained, sizeof drained);
            }
            const size_t polled = mPairs.size();  // a pair accepted now waits for the next poll
            if (watched[1].revents & POLLIN) accept();
            std::vector<std::pair<int, int>> kept(mPairs.begin() + static_cast<std::ptrdiff_t>(polled), mPairs.end());
            for (size_t i = 0; i < polled; ++i) {
                const auto [client, server] = mPairs[i];
                const bool clientOk = !watched[2 + 2 * i].revents || carry(client, server);
                const bool serverOk = !watched[3 + 2 * i].revents || carry(server, client);
                if (clientOk && serverOk)
                    kept.emplace_back(client, server);
                else
                    closePair(client, server);
            }
            mPairs.swap(kept);
        }
    }
    void accept() {
        const int client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from = loopback(mSource, 0), to = loopback(1, mTargetPort);
        if (::bind(server, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            closePair(client, server);
            return;
        }
        mPairs.emplace_back(client, server);
    }

    const int mTargetPort;
    std::atomic<int> mSource;
    std::atomic<bool> mMoved{false};
    std::atomic<bool> mStop{false};
    int mListener = -1;
    int mPort = 0;
    int mWake[2] = {-1, -1};
    std::vector<std::pair<int, int>> mPairs;  // (client, server), touched by the relay's thread alone
    std::thread mThread;
};

}  // namespace gw::test
