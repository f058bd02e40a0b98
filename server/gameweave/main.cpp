// gameweave-server: the loopback Gameweave REST server as a program. See README.md.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "server/base/DecimalNumber.h"
#include "server/base/ServerProgram.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/PresenceLink.h"
#include "server/gameweave/ServerSettings.h"
#include "server/gameweave/SocialWorld.h"
#include "server/store/ProgramFolder.h"

namespace {

// The usage text below spells out this minimum as a literal 32, so the two have to change
// together. The command suggested there, `openssl rand -hex 16`, prints 16 bytes as 32 hex digits
// and so just meets it.
constexpr size_t kShortestServiceKey = 32;

}  // namespace

// Registers the command line's options, each with a handler that writes into a local of main, then
// reads the arguments and hands serve() one callback that brings the server up and one that takes
// it down. The handlers and callbacks hold references to those locals, which therefore have to
// stay in this scope until serve() returns.
int main(int argc, char** argv) {
    gw::server::ServerProgram program(
        "gameweave-server",
        "[--host ADDRESS] [--port N] [--database FILE] --consumer KEY:SECRET [--consumer ...]\n"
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
        "  --service-key  the key the other loopback servers (multiplayer-server) prove themselves with: at\n"
        "                 least 32 characters, hard to guess (for instance from `openssl rand -hex 16`)\n"
        "  --quiet     do not print a line per request\n");
    // Defaults go in before the arguments are read, so that an option given replaces them. The
    // usage text repeats the port and the database name.
    gw::server::GameweaveServer::Options options;
    options.port = 8080;
    options.databasePath = gw::server::besideProgram("gameweave-server.db");
    bool quiet = false;
    gw::server::PresenceLink::Options presence;
    // An alias, not a copy: what the broker options write here reaches PresenceLink inside
    // `presence`.
    gw::server::PresencePipeEnd::Options& pipe = presence.pipe;
    std::string plazaUrl, plazaKey;
    // Makes a handler that stores the value as it stands and accepts anything, an empty string
    // included.
    auto text = [](std::string& into) {
        return [&into](const char* value) {
            into = value;
            return true;
        };
    };
    // A value of two parts around a colon (the first colon, or the last): false when either is empty.
    auto pair = [&program](const std::string& option, const char* wants, bool lastColon, std::string& first, std::string& second) {
        // The inner handler runs after this call has returned, so it keeps its own copies of
        // `option`, `wants` and `lastColon`; `first` and `second` are references and must outlive
        // it.
        return [&program, option, wants, lastColon, &first, &second](const char* value) {
            // The choice matters when a part itself holds colons: split at the first, "game:a:b"
            // gives "game" and "a:b"; split at the last, "[::1]:61613" gives "[::1]" and "61613".
            const char* colon = lastColon ? std::strrchr(value, ':') : std::strchr(value, ':');
            if (!colon || colon == value || !colon[1]) {
                program.refuse(option + " wants " + wants);
                return false;
            }
            first.assign(value, colon);
            second = colon + 1;
            return true;
        };
    };
    program.option("--host", text(options.host));
    // The bounds given to number() are also what lets the long long be narrowed to int without
    // loss, here and in the other numeric options.
    program.number("--port", 0, 65535, [&](long long n) { options.port = static_cast<int>(n); });
    program.option("--plaza", text(plazaUrl));
    program.option("--plaza-key", text(plazaKey));
    program.number("--password-iterations", 1, 100000000, [&](long long n) { options.passwordIterations = static_cast<int>(n); });
    // Whoever knows the key asks what the servers ask each other (which tokens are live, who may use
    // the presence broker), and nothing bounds guesses at it: a short one is guessed.
    program.secret("--service-key", kShortestServiceKey, [&](const std::string& value) { options.serviceKey = value; });
    program.option("--database", text(options.databasePath));
    // Appends a pair each time the option is given, so a repeated key is kept twice rather than
    // replaced.
    program.option("--consumer", [&](const char* value) {
        std::string key, secret;
        if (!pair("--consumer", "KEY:SECRET", false, key, secret)(value)) return false;
        options.consumers.emplace_back(key, secret);
        return true;
    });
    program.number("--presence-management", 1, 65535, [&](long long n) { presence.managementPort = static_cast<int>(n); });
    program.option("--presence-login", pair("--presence-login", "USER:PASSCODE", false, pipe.login, pipe.passcode));
    // Host and port are stored only once both have been checked, so a refused value leaves `pipe`
    // as it was. The lower bound of 1 matters later, where a port of 0 means that no broker was
    // named.
    program.option("--presence-broker", [&](const char* value) {
        std::string host, portText;
        if (!pair("--presence-broker", "HOST:PORT", true, host, portText)(value)) return false;
        const std::optional<long long> port = gw::server::parseInteger(portText);
        if (!port || *port < 1 || *port > 65535) {
            program.refuse("--presence-broker's port wants a number from 1 to 65535, not '" + portText + "'");
            return false;
        }
        pipe.host = host;
        pipe.port = static_cast<int>(*port);
        return true;
    });
    program.flag("--quiet", [&] { quiet = true; });
    // Tests whether there is a status, not its value: a status of 0 ends the program here too.
    if (auto status = program.read(argc, argv)) return *status;
    // `quiet` is known only after read(). It silences the server's log alone; the broker pipe
    // keeps reporting to standard error.
    if (!quiet) options.log = [](const std::string& line) { std::cerr << line << std::endl; };
    pipe.log = [](const std::string& line) { std::cerr << line << std::endl; };

    // Declared outside the callbacks because the first fills them and the second empties them. The
    // link is made from the server and declared after it, so leaving the scope also destroys the
    // link first.
    std::unique_ptr<gw::server::GameweaveServer> server;
    std::unique_ptr<gw::server::PresenceLink> link;
    return program.serve(
        [&] {
            server = std::make_unique<gw::server::GameweaveServer>(options);
            // An option left out writes nothing, and the setting keeps whatever the state already
            // holds.
            if (!plazaUrl.empty()) server->state().settings.set(gw::server::ServerSettings::kPlazaUrl, plazaUrl);
            if (!plazaKey.empty()) server->state().settings.set(gw::server::ServerSettings::kPlazaApiKey, plazaKey);
            if (gw::server::SocialWorld::seed(server->state()))
                std::printf("gameweave-server: seeded a world of %lld players and their games\n",
                            static_cast<long long>(gw::server::SocialWorld::playerCount()));
            // The games connect to presence when the login tells them to: only when there is a broker.
            server->state().settings.set(gw::server::ServerSettings::kInitializePresence, pipe.port != 0 ? "true" : "false");
            // Started after the settings are written, so that no request is answered with the old
            // ones, and before the link, which works on the running server.
            server->start();
            if (pipe.port != 0) {
                link = std::make_unique<gw::server::PresenceLink>(*server, presence);
                link->start();
            }
            return server->baseUrl() + " (database " + options.databasePath + "); set the game's server-url to it";
        },
        [&] {
            // The reverse of the starting order: the link goes while its server still exists.
            // Without a broker the pointer is empty and reset() does nothing.
            link.reset();
            server->stop();
        });
}
