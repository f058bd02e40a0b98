#pragma once
// What the short real loads against the loopback servers share: the process's memory and the kernel's
// TCP memory as they grow, connections from any loopback address, a request sent whole and a reply read
// whole, and a flood run in a process of its own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace gw::server {

// The resident memory of this process, in bytes.
inline size_t loadResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// The machine's TCP sockets as /proc/net/sockstat counts them: the kernel's memory for them, in
// bytes, and the sockets no process holds any more (orphans).
struct LoadSockets {
    size_t memory = 0;
    size_t orphans = 0;
};

inline LoadSockets loadSockets() {
    std::ifstream sockstat("/proc/net/sockstat");
    std::string line;
    LoadSockets sockets;
    while (std::getline(sockstat, line)) {
        if (line.rfind("TCP:", 0) != 0) continue;
        std::istringstream fields(line.substr(4));
        std::string name;
        size_t value = 0;
        while (fields >> name >> value) {
            if (name == "mem") sockets.memory = value * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
            if (name == "orphan") sockets.orphans = value;
        }
    }
    return sockets;
}

// Samples the resident memory and the kernel's TCP memory until stopped; remembers their peaks.
class LoadMemory {
public:
    LoadMemory() : mBase((malloc_trim(0), loadResident())), mPeak(mBase), mTcpBase(loadSockets().memory), mTcpPeak(mTcpBase) {
        mThread = std::thread([this] {
            while (!mStop) {
                mPeak = std::max(mPeak.load(), loadResident());
                const LoadSockets sockets = loadSockets();
                mTcpPeak = std::max(mTcpPeak.load(), sockets.memory);
                mOrphansPeak = std::max(mOrphansPeak.load(), sockets.orphans);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~LoadMemory() { stop(); }
    void stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
    }
    // The growth of the peak so far, in MB.
    double grownSoFar() const { return static_cast<double>(mPeak.load() - mBase) / 1e6; }
    void report(benchmark::State& state) {
        const size_t now = loadResident();
        stop();
        state.counters["rss_base_mb"] = static_cast<double>(mBase) / 1e6;
        state.counters["rss_growth_mb"] = static_cast<double>(mPeak.load() - mBase) / 1e6;
        state.counters["rss_end_mb"] = (static_cast<double>(now) - static_cast<double>(mBase)) / 1e6;
        state.counters["tcp_mem_growth_mb"] = (static_cast<double>(mTcpPeak.load()) - static_cast<double>(mTcpBase)) / 1e6;
        state.counters["orphans_peak"] = static_cast<double>(mOrphansPeak.load());
    }

private:
    size_t mBase;
    std::atomic<size_t> mPeak;
    size_t mTcpBase;
    std::atomic<size_t> mTcpPeak;
    std::atomic<size_t> mOrphansPeak{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// A connection to the server from 127.0.0.<source>, blocking unless `nonBlocking`.
inline int loadConnect(int port, int source, bool nonBlocking = false, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(source));
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (nonBlocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

inline bool loadSendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads one reply (its head and a body of its Content-Length); its status, 0 when the connection
// ended first. `closes` tells whether the reply said it closes the connection.
inline int loadReadReply(int fd, bool& closes) {
    std::string in;
    size_t headEnd = std::string::npos;
    char buffer[65536];
    while (true) {
        if (headEnd == std::string::npos) headEnd = in.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::string head = in.substr(0, headEnd);
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t field = head.find("content-length:");
            const size_t length = field == std::string::npos ? 0 : std::stoul(head.substr(field + 15));
            if (in.size() >= headEnd + 4 + length) {
                closes = head.find("connection: close") != std::string::npos;
                return in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
            }
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return 0;
        in.append(buffer, static_cast<size_t>(n));
    }
}

// Runs `attack` in a process of its own until the returned process is killed: pinned to the cores this
// process was not given, when it was given some, so that the load does not take the server's; with
// as many files as it may open; never on `spare`, a core kept for an honest client (none when -1).
inline pid_t loadFork(const std::function<void()>& attack, int spare = -1) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ::sched_getaffinity(0, sizeof mine, &mine);
    const pid_t child = ::fork();
    if (child != 0) return child;
    cpu_set_t others;
    CPU_ZERO(&others);
    for (int cpu = 0; cpu < static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)); ++cpu)
        if (!CPU_ISSET(cpu, &mine) && cpu != spare) CPU_SET(cpu, &others);
    if (CPU_COUNT(&others) > 0) ::sched_setaffinity(0, sizeof others, &others);
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // Only this thread runs here: the server's threads stayed with the parent.
    attack();
    ::_exit(0);
}

// The last core this process was not given, where an honest client runs (its clients are not on the
// server's machine); -1 when it was given all.
inline int loadSpareCore() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ::sched_getaffinity(0, sizeof mine, &mine);
    for (int cpu = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)) - 1; cpu >= 0; --cpu)
        if (!CPU_ISSET(cpu, &mine)) return cpu;
    return -1;
}

// Runs `honest` on a thread of its own on loadSpareCore() (on the caller's cores when there is none);
// answers its result.
template <typename Honest>
auto loadElsewhere(Honest honest) {
    const int spare = loadSpareCore();
    decltype(honest()) result{};
    std::thread([&] {
        if (spare >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(spare, &one);
            ::sched_setaffinity(0, sizeof one, &one);
        }
        result = honest();
    }).join();
    return result;
}

inline void loadEnd(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace gw::server
