// multiplayer-server: the loopback multiplayer server as a program. See README.md.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "server/http/FormParameters.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/store/ProgramFolder.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

int usage(const char* program, int status) {
    std::fprintf(status ? stderr : stdout,
                 "usage: %s --gameweave URL --service-key KEY | --accept-any-token\n"
                 "       [--host ADDRESS] [--port N] [--database FILE] [--max-game-moves N] [--quiet]\n"
                 "  --gameweave        the Gameweave server that vouches for each login's access token\n"
                 "  --service-key      the key that server was started with (--service-key)\n"
                 "  --accept-any-token take any login with a token (anyone may play as anyone)\n"
                 "  --host      address to listen on (default 127.0.0.1)\n"
                 "  --port      port to listen on (default 8081; 0 picks a free one)\n"
                 "  --database  SQLite file of the games (default multiplayer-server.db beside the program; :memory: keeps nothing)\n"
                 "  --max-game-moves  moves a game holds, 2 to 65536 (default 65536; fewer to try a game's end by hand)\n"
                 "  --quiet     do not print a line per request\n",
                 program);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    gw::server::MultiplayerServer::Options options;
    options.port = 8081;
    options.databasePath = gw::server::besideProgram("multiplayer-server.db");
    bool quiet = false;
    bool anyToken = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(argv[0], 0);
        if (arg == "--quiet") {
            quiet = true;
            continue;
        }
        if (arg == "--accept-any-token") {
            anyToken = true;
            continue;
        }
        if (i + 1 >= argc) return usage(argv[0], 2);
        const char* value = argv[++i];
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            auto port = gw::server::parseInteger(value);
            if (!port || *port < 0 || *port > 65535) {
                std::fprintf(stderr, "%s: --port wants a number from 0 to 65535, not '%s'\n", argv[0], value);
                return 2;
            }
            options.port = static_cast<int>(*port);
        } else if (arg == "--database") {
            options.databasePath = value;
        } else if (arg == "--max-game-moves") {
            auto moves = gw::server::parseInteger(value);
            if (!moves || *moves < 2 || *moves > gw::server::kMaxGameMoves) {
                std::fprintf(stderr, "%s: --max-game-moves wants a number from 2 to 65536, not '%s'\n", argv[0], value);
                return 2;
            }
            options.maxGameMoves = static_cast<uint32_t>(*moves);
        } else if (arg == "--gameweave") {
            options.gameweaveUrl = value;
        } else if (arg == "--service-key") {
            options.serviceKey = value;
        } else {
            return usage(argv[0], 2);
        }
    }
    if (options.gameweaveUrl.empty() != options.serviceKey.empty() || options.gameweaveUrl.empty() == !anyToken) {
        std::fprintf(stderr, "%s: give --gameweave and --service-key, or --accept-any-token\n", argv[0]);
        return usage(argv[0], 2);
    }
    if (!quiet) options.log = [](const std::string& line) { std::cerr << line << std::endl; };

    try {
        gw::server::MultiplayerServer server(options);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        server.start();
        std::printf("multiplayer-server: serving %s (database %s); set the game's multiplayer-server-url to it\n",
                    server.masterUrl().c_str(), options.databasePath.c_str());
        std::fflush(stdout);
        sigset_t none;
        sigemptyset(&none);
        while (!gStop) sigsuspend(&none);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
