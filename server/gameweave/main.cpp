// gameweave-server: the loopback Gameweave REST server as a program. See README.md.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/PresenceLink.h"
#include "server/gameweave/ServerSettings.h"
#include "server/gameweave/SocialWorld.h"
#include "server/store/ProgramFolder.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

int usage(const char* program, int status) {
    std::fprintf(status ? stderr : stdout,
                 "usage: %s [--host ADDRESS] [--port N] [--database FILE] --consumer KEY:SECRET [--consumer ...]\n"
                 "          [--presence-broker HOST:PORT --presence-login USER:PASSCODE [--presence-management PORT]] [--quiet]\n"
                 "  --host      address to listen on (default 127.0.0.1)\n"
                 "  --port      port to listen on (default 8080; 0 picks a free one)\n"
                 "  --database  SQLite file of the server's state (default gameweave-server.db beside the program; :memory: keeps nothing)\n"
                 "  --consumer  a game's product key and secret; give one for every game that connects\n"
                 "  --presence-broker  the presence broker's plain STOMP address: the server answers the\n"
                 "                     requests piped to it there (queue \"mcp\"), tells the games to connect to\n"
                 "                     presence, and follows who is connected (the broker's event exchange,\n"
                 "                     RabbitMQ's rabbitmq_event_exchange) to mark players online and offline\n"
                 "  --presence-login   the broker account the server uses\n"
                 "  --presence-management  the port of the broker's management API (RabbitMQ's rabbitmq_management,\n"
                 "                     on the broker's host): whenever the server starts following the broker it\n"
                 "                     reads who is connected there, so that players stay online across its restarts\n"
                 "  --plaza     URL of the Plaza server whose sessions the Plaza session proxy fetches and that\n"
                 "              confirms every Plaza login (none: Plaza logins are refused)\n"
                 "  --plaza-key the game's application key there\n"
                 "  --password-iterations  PBKDF2 iterations of new password hashes (600000)\n"
                 "  --service-key  the key the other loopback servers (multiplayer-server) prove themselves with\n"
                 "  --quiet     do not print a line per request\n",
                 program);
    return status;
}

// The number `text` when it lies from `low` to `high`; otherwise says so for `option` and answers nothing.
std::optional<int> numberOption(const char* program, const std::string& option, const char* text, long long low, long long high) {
    auto number = gw::server::parseInteger(text);
    if (number && *number >= low && *number <= high) return static_cast<int>(*number);
    std::fprintf(stderr, "%s: %s wants a number from %lld to %lld, not '%s'\n", program, option.c_str(), low, high, text);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    gw::server::GameweaveServer::Options options;
    options.port = 8080;
    options.databasePath = gw::server::besideProgram("gameweave-server.db");
    bool quiet = false;
    gw::server::PresenceLink::Options presence;
    gw::server::PresencePipeEnd::Options& pipe = presence.pipe;
    std::string plazaUrl, plazaKey;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") return usage(argv[0], 0);
        if (arg == "--quiet") {
            quiet = true;
            continue;
        }
        const char* value = next();
        if (!value) return usage(argv[0], 2);
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            auto port = numberOption(argv[0], arg, value, 0, 65535);
            if (!port) return 2;
            options.port = *port;
        } else if (arg == "--plaza") {
            plazaUrl = value;
        } else if (arg == "--plaza-key") {
            plazaKey = value;
        } else if (arg == "--password-iterations") {
            auto count = numberOption(argv[0], arg, value, 1, 100000000);
            if (!count) return 2;
            options.passwordIterations = *count;
        } else if (arg == "--service-key") {
            options.serviceKey = value;
        } else if (arg == "--database") {
            options.databasePath = value;
        } else if (arg == "--consumer") {
            const char* colon = std::strchr(value, ':');
            if (!colon || colon == value || !colon[1]) {
                std::fprintf(stderr, "%s: --consumer wants KEY:SECRET\n", argv[0]);
                return 2;
            }
            options.consumers.emplace_back(std::string(value, colon), std::string(colon + 1));
        } else if (arg == "--presence-management") {
            auto port = numberOption(argv[0], arg, value, 1, 65535);
            if (!port) return 2;
            presence.managementPort = *port;
        } else if (arg == "--presence-broker" || arg == "--presence-login") {
            const char* colon = std::strrchr(value, ':');
            if (!colon || colon == value || !colon[1]) {
                std::fprintf(stderr, "%s: %s wants %s\n", argv[0], arg.c_str(), arg == "--presence-login" ? "USER:PASSCODE" : "HOST:PORT");
                return 2;
            }
            if (arg == "--presence-login") {
                colon = std::strchr(value, ':');
                pipe.login = std::string(value, colon);
                pipe.passcode = colon + 1;
                continue;
            }
            auto port = numberOption(argv[0], arg + "'s port", colon + 1, 1, 65535);
            if (!port) return 2;
            pipe.host = std::string(value, colon);
            pipe.port = *port;
        } else {
            return usage(argv[0], 2);
        }
    }
    if (!quiet) options.log = [](const std::string& line) { std::cerr << line << std::endl; };
    pipe.log = [](const std::string& line) { std::cerr << line << std::endl; };

    try {
        gw::server::GameweaveServer server(options);
        if (!plazaUrl.empty()) server.state().settings.set(gw::server::ServerSettings::kPlazaUrl, plazaUrl);
        if (!plazaKey.empty()) server.state().settings.set(gw::server::ServerSettings::kPlazaApiKey, plazaKey);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        if (gw::server::SocialWorld::seed(server.state()))
            std::printf("gameweave-server: seeded a world of %lld players and their games\n",
                        static_cast<long long>(gw::server::SocialWorld::playerCount()));
        // The games connect to presence when the login tells them to: only when there is a broker.
        server.state().settings.set(gw::server::ServerSettings::kInitializePresence, pipe.port != 0 ? "true" : "false");
        server.start();
        std::unique_ptr<gw::server::PresenceLink> link;
        if (pipe.port != 0) {
            link = std::make_unique<gw::server::PresenceLink>(server, presence);
            link->start();
        }
        std::printf("gameweave-server: serving %s (database %s); set the game's server-url to it\n", server.baseUrl().c_str(),
                    options.databasePath.c_str());
        std::fflush(stdout);
        sigset_t none;
        sigemptyset(&none);
        while (!gStop) sigsuspend(&none);
        link.reset();
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
