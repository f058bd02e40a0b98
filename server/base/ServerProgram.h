#pragma once
// What the four server programs share: their options read one way (`--name value`, a flag alone,
// `--help` or `-h` for the usage), whole numbers held to their range, and a run that serves until
// SIGINT or SIGTERM. A program names its options, reads its arguments and serves:
//
//   ServerProgram program("marquee-server", "[--port N]\n  --port  port to listen on (default 8471)\n");
//   int port = 8471;
//   program.number("--port", 0, 65535, [&](long long n) { port = int(n); });
//   if (auto status = program.read(argc, argv)) return *status;
//   MarqueeServer server;
//   return program.serve([&] { ...listen, or throw...; return server.baseUrl(); }, [&] { server.stop(); });
//
// Its words on the terminal: "usage: NAME USAGE" (standard output after --help, standard error after a
// bad argument, status 2), "NAME: <why>" for a value it refuses or a start that fails (status 1), and
// "NAME: serving <where>" on standard output once the server listens, which scripts wait for.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gw::server {

class ServerProgram {
public:
    // `usage`: what follows "usage: NAME " (its options, then a line on each).
    ServerProgram(std::string name, std::string usage);

    // An option with a value, which `take` reads: false when it refuses it (having said why).
    void option(std::string name, std::function<bool(const char* value)> take);
    // An option without a value.
    void flag(std::string name, std::function<void()> set);
    // An option whose value is a whole number from `low` to `high`; any other is refused.
    void number(std::string name, long long low, long long high, std::function<void(long long)> set);
    // An option whose value is a secret the servers share: one shorter than `shortest` characters is
    // refused (a short one is guessed), and the refusal does not repeat it.
    void secret(std::string name, size_t shortest, std::function<void(const std::string&)> set);

    // Reads the arguments: nothing to go on, or the status to end with (0 after the usage was asked
    // for, 2 after a bad argument).
    std::optional<int> read(int argc, char** argv) const;
    // Says "NAME: `why`" on standard error and answers 2 (options that do not go together).
    int refuse(const std::string& why) const;

    // Blocks SIGINT and SIGTERM (in every thread `start` makes too), runs `start`, which listens and
    // answers where the server serves, says so, waits for one of the signals and runs `stop`. Answers
    // 0 after a stop, 1 when `start` throws (a port taken: its message is said).
    int serve(const std::function<std::string()>& start, const std::function<void()>& stop) const;

    const std::string& name() const { return mName; }

private:
    struct Option {
        std::string name;
        std::function<bool(const char*)> take;  // empty for a flag
        std::function<void()> set;              // a flag's
    };

    void printUsage(bool asked) const;

    std::string mName;
    std::string mUsage;
    std::vector<Option> mOptions;
};

}  // namespace gw::server
