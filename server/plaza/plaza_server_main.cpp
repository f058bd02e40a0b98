// plaza-server: the loopback Plaza server for a person playing against loopback servers.
//   plaza-server [--port N] [--key APPLICATION_KEY] [--user UID:EMAIL:PASSWORD:NAME]...
// With no --user, one Plaza user is made: 100000000001, plaza@example.com, "plaza-pass", Pat Plaza.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/plaza/PlazaServer.h"

// Reads the options in one pass over the arguments, starts a PlazaServer, prints its address and
// sleeps until SIGINT or SIGTERM. A bad argument ends the program with status 2 before a server is
// made. Returning from main destroys the server.
int main(int argc, char** argv) {
    gw::server::PlazaServer::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last, without its value, fails this test and those below and ends at the
        // usage text.
        if (arg == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--key" && i + 1 < argc) {
            options.apiKey = argv[++i];
        } else if (arg == "--user" && i + 1 < argc) {
            std::string spec = argv[++i];
            size_t a = spec.find(':'), b = spec.find(':', a + 1), c = spec.find(':', b + 1);
            // All three are tested because a missing second colon makes b + 1 wrap to 0, and c
            // then finds the first colon again.
            if (a == std::string::npos || b == std::string::npos || c == std::string::npos) {
                std::cerr << "--user wants UID:EMAIL:PASSWORD:NAME\n";
                return 2;
            }
            const std::string uid = spec.substr(0, a);
            // The digit test also keeps out "-1", which stoull would accept and wrap.
            if (uid.empty() || uid.size() > 19 || uid.find_first_not_of("0123456789") != std::string::npos) {
                std::cerr << "--user wants a whole number as UID\n";
                return 2;
            }
            options.users.push_back({std::stoull(uid), spec.substr(a + 1, b - a - 1), spec.substr(b + 1, c - b - 1),
                                     spec.substr(c + 1)});
        } else {
            std::cerr << "usage: plaza-server [--port N] [--key APPLICATION_KEY] [--user UID:EMAIL:PASSWORD:NAME]...\n";
            return 2;
        }
    }
    if (options.users.empty()) options.users.push_back({100000000001ULL, "plaza@example.com", "plaza-pass", "Pat Plaza"});
    // Blocked before the server is made, so that threads started later inherit the mask and the
    // signals stay pending for sigwait.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    gw::server::PlazaServer server(options);
    std::cout << server.baseUrl() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
