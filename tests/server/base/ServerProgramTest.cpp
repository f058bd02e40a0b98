// The server programs' options, read one way: values and flags taken, a number out of its range, a
// secret too short to be hard to guess, an unknown option or one without its value refused with status
// 2, --help answered with 0; and a start that fails ends the program with status 1.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/base/ServerProgram.h"

namespace gw::test {
namespace {

struct Read {
    std::optional<int> status;
    std::string host;
    long long port = -1;
    bool quiet = false;
    std::string key;
};

Read readArguments(std::vector<std::string> arguments) {
    Read read;
    server::ServerProgram program("test-server", "[--host ADDRESS] [--port N] [--quiet]\n");
    program.option("--host", [&](const char* value) {
        read.host = value;
        return true;
    });
    program.number("--port", 0, 65535, [&](long long n) { read.port = n; });
    program.flag("--quiet", [&] { read.quiet = true; });
    program.secret("--key", 32, [&](const std::string& value) { read.key = value; });
    arguments.insert(arguments.begin(), "test-server");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    read.status = program.read(static_cast<int>(argv.size()), argv.data());
    return read;
}

TEST(ServerProgramTest, OptionsAreReadOneWay) {
    const Read all = readArguments({"--quiet", "--port", "8470", "--host", "127.0.0.2"});
    EXPECT_EQ(all.status, std::nullopt);
    EXPECT_EQ(all.port, 8470);
    EXPECT_EQ(all.host, "127.0.0.2");
    EXPECT_TRUE(all.quiet);
    EXPECT_EQ(readArguments({}).status, std::nullopt);
    EXPECT_EQ(readArguments({"--key", std::string(32, 'k')}).key, std::string(32, 'k'));

    const struct {
        std::vector<std::string> arguments;
        int status;
    } kEnds[] = {
        {{"--help"}, 0},
        {{"--port", "8470", "-h"}, 0},
        {{"--port", "65536"}, 2},
        {{"--port", "-1"}, 2},
        {{"--port", "84x"}, 2},
        {{"--port"}, 2},
        {{"--bogus"}, 2},
        {{"8470"}, 2},
        {{"--key", std::string(31, 'k')}, 2},
        {{"--key", ""}, 2},
    };
    for (const auto& end : kEnds) {
        SCOPED_TRACE(::testing::PrintToString(end.arguments));
        EXPECT_EQ(readArguments(end.arguments).status, end.status);
    }
}

TEST(ServerProgramTest, AStartThatFailsEndsTheProgram) {
    const server::ServerProgram program("test-server", "\n");
    bool stopped = false;
    EXPECT_EQ(program.serve([]() -> std::string { throw std::runtime_error("cannot listen on 127.0.0.1:1"); }, [&] { stopped = true; }), 1);
    EXPECT_FALSE(stopped);
}

}  // namespace
}  // namespace gw::test
