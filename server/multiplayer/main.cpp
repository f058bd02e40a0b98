// multiplayer-server: the loopback multiplayer server as a program. See README.md.

#include <iostream>
#include <memory>
#include <string>

#include "server/base/ServerProgram.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/store/ProgramFolder.h"

// Turns the command line into the server's options and runs the server until the program is told
// to end. Defaults are set first, so that an option given on the command line replaces them; only
// then is the choice of login check tested. ServerProgram does the reading of arguments and the
// serving, through the callbacks handed to it here.
int main(int argc, char** argv) {
    gw::server::ServerProgram program("multiplayer-server",
                                      "--gameweave URL --service-key KEY | --accept-any-token\n"
                                      "       [--host ADDRESS] [--port N] [--database FILE] [--max-game-moves N] [--quiet]\n"
                                      "  --gameweave        the Gameweave server that vouches for each login's access token\n"
                                      "  --service-key      the key that server was started with (--service-key)\n"
                                      "  --accept-any-token take any login with a token (anyone may play as anyone)\n"
                                      "  --host      address to listen on (default 127.0.0.1)\n"
                                      "  --port      port to listen on (default 8081; 0 picks a free one)\n"
                                      "  --database  SQLite file of the games (default multiplayer-server.db beside the program; :memory: keeps nothing),\n"
                                      "              its logins' key beside it in FILE.login-key\n"
                                      "  --max-game-moves  moves a game holds, 2 to 65536 (default 65536; fewer to try a game's end by hand)\n"
                                      "  --quiet     do not print a line per request\n");
    gw::server::MultiplayerServer::Options options;
    options.port = 8081;
    options.databasePath = gw::server::besideProgram("multiplayer-server.db");
    bool quiet = false, anyToken = false;
    // Makes a callback that stores its value in the given string. It keeps a reference, so the
    // string must outlive the reading of the arguments; the fields of options do.
    auto text = [](std::string& into) {
        return [&into](const char* value) {
            into = value;
            return true;
        };
    };
    program.option("--host", text(options.host));
    program.number("--port", 0, 65535, [&](long long n) { options.port = static_cast<int>(n); });
    program.option("--database", text(options.databasePath));
    program.number("--max-game-moves", 2, gw::server::kMaxGameMoves, [&](long long n) { options.maxGameMoves = static_cast<uint32_t>(n); });
    program.option("--gameweave", text(options.gameweaveUrl));
    program.option("--service-key", text(options.serviceKey));
    program.flag("--accept-any-token", [&] { anyToken = true; });
    program.flag("--quiet", [&] { quiet = true; });
    if (auto status = program.read(argc, argv)) return *status;
    // Exactly one way of checking logins must be chosen. The first test refuses a URL without a
    // key or a key without a URL; the second refuses both ways together (false == false) and
    // neither (true == true).
    if (options.gameweaveUrl.empty() != options.serviceKey.empty() || options.gameweaveUrl.empty() == !anyToken)
        return program.refuse("give --gameweave and --service-key, or --accept-any-token");
    if (!quiet) options.log = [](const std::string& line) { std::cerr << line << std::endl; };

    // Declared outside the callbacks because both use it. The first creates the server, and the
    // second dereferences it, so stopping may only follow a start that got that far.
    std::unique_ptr<gw::server::MultiplayerServer> server;
    return program.serve(
        [&] {
            server = std::make_unique<gw::server::MultiplayerServer>(options);
            server->start();
            return server->masterUrl() + " (database " + options.databasePath + "); set the game's multiplayer-server-url to it";
        },
        [&] { server->stop(); });
}
