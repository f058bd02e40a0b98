// marquee-server: the loopback Marquee server as a program. See README.md.

#include <string>

#include "server/base/ServerProgram.h"
#include "server/http/ListenError.h"
#include "server/marquee/MarqueeServer.h"

// Takes the port from the command line and hands ServerProgram one callback that starts the
// Marquee server and gives its URL, and one that stops it.
int main(int argc, char** argv) {
    gw::server::ServerProgram program("marquee-server",
                                      "[--port N]\n"
                                      "  --port  port to listen on, on 127.0.0.1 (default 8471, where the client looks when\n"
                                      "          GW_MARQUEE_URL is unset; 0 picks a free one)\n");
    int port = 8471;
    program.number("--port", 0, 65535, [&](long long n) { port = static_cast<int>(n); });
    // A status here ends the program before a server is made, with that status as its exit code.
    if (auto status = program.read(argc, argv)) return *status;

    gw::MarqueeServer server;
    return program.serve(
        [&] {
            // start() reports failure as false, so it becomes an exception here.
            if (!server.start(port)) throw gw::server::ListenError("cannot listen on 127.0.0.1:" + std::to_string(port));
            return server.baseUrl();
        },
        [&] { server.stop(); });
}
