// plaza-server: the loopback Plaza server for a person playing against loopback servers. See README.md.
// With no --user, one Plaza user is made: 100000000001, plaza@example.com, "plaza-pass", Pat Plaza.

#include <memory>
#include <string>

#include "server/base/ServerProgram.h"
#include "server/plaza/PlazaServer.h"

// Turns the command line into PlazaServer options and runs the server with them. Each option is
// registered as a callback that writes into the shared options, program.read then takes the
// arguments, and a status from it ends main before a server exists. Last, serve gets one callback
// that makes the server and answers its address, and one that destroys it.
int main(int argc, char** argv) {
    gw::server::ServerProgram program("plaza-server",
                                      "[--port N] [--key APPLICATION_KEY] [--user UID:EMAIL:PASSWORD:NAME]...\n"
                                      "  --port  port to listen on, on 127.0.0.1 (default 0: a free one)\n"
                                      "  --key   the game's application key\n"
                                      "  --user  a Plaza user (any number of them; none: Pat Plaza, plaza@example.com, \"plaza-pass\")\n");
    gw::server::PlazaServer::Options options;
    program.number("--port", 0, 65535, [&](long long n) { options.port = static_cast<int>(n); });
    program.option("--key", [&](const char* value) {
        options.apiKey = value;
        return true;
    });
    program.option("--user", [&](const char* value) {
        const std::string spec = value;
        // For "7:a@b:pw:Pat" the colons are at 1, 5 and 8. Only the first three split, so a name
        // may hold colons but a password may not.
        const size_t a = spec.find(':'), b = spec.find(':', a + 1), c = spec.find(':', b + 1);
        if (a == std::string::npos || b == std::string::npos || c == std::string::npos) {
            program.refuse("--user wants UID:EMAIL:PASSWORD:NAME");
            return false;
        }
        const std::string uid = spec.substr(0, a);
        // Nineteen digits stay below 2^64, so stoull cannot throw out of range.
        if (uid.empty() || uid.size() > 19 || uid.find_first_not_of("0123456789") != std::string::npos) {
            program.refuse("--user wants a whole number as UID");
            return false;
        }
        options.users.push_back({std::stoull(uid), spec.substr(a + 1, b - a - 1), spec.substr(b + 1, c - b - 1), spec.substr(c + 1)});
        return true;
    });
    if (auto status = program.read(argc, argv)) return *status;
    if (options.users.empty()) options.users.push_back({100000000001ULL, "plaza@example.com", "plaza-pass", "Pat Plaza"});

    // Outlives both callbacks, which share it by reference.
    std::unique_ptr<gw::server::PlazaServer> server;
    return program.serve(
        [&] {
            server = std::make_unique<gw::server::PlazaServer>(options);
            return server->baseUrl();
        },
        [&] { server.reset(); });
}
