// The loopback Marquee server as a program: serves on 127.0.0.1 until interrupted.
//   marquee_server [port]      (default 8471, where the client looks when GW_MARQUEE_URL is unset)
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <thread>

#include "server/marquee/MarqueeServer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
    int port = 8471;
    if (argc > 1) {
        char* end = nullptr;
        long value = std::strtol(argv[1], &end, 10);
        if (!end || *end || value <= 0 || value > 65535) {
            std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
            return 2;
        }
        port = static_cast<int>(value);
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    gw::MarqueeServer server;
    if (!server.start(port)) {
        std::fprintf(stderr, "marquee_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::fprintf(stderr, "marquee_server: serving %s\n", server.baseUrl().c_str());
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
