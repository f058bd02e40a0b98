/*
 * Turns a server's command line into calls on the program's own setters, then runs the server
 * until a signal ends it. Options are registered first, each as a name with a callback; number()
 * and secret() wrap their checks in such a callback and go through option(). read() then walks the
 * arguments and stops at the first bad one, and serve() comes last, once the settings are in
 * place. Both give back exit statuses for main to return.
 */
#include "server/base/ServerProgram.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "server/base/DecimalNumber.h"

namespace gw::server {

ServerProgram::ServerProgram(std::string name, std::string usage) : mName(std::move(name)), mUsage(std::move(usage)) {}

void ServerProgram::option(std::string name, std::function<bool(const char*)> take) {
    mOptions.push_back({std::move(name), std::move(take), {}});
}

void ServerProgram::flag(std::string name, std::function<void()> set) { mOptions.push_back({std::move(name), {}, std::move(set)}); }

void ServerProgram::number(std::string name, long long low, long long high, std::function<void(long long)> set) {
    // Copied because `name` is moved into option() while the refusal message still needs it.
    const std::string said = name;
    // The callback holds `this`, so the program object must stay where it is once options are
    // registered.
    option(std::move(name), [this, said, low, high, set = std::move(set)](const char* value) {
        const std::optional<long long> number = parseInteger(value);
        if (!number || *number < low || *number > high) {
            std::fprintf(stderr, "%s: %s wants a number from %lld to %lld, not '%s'\n", mName.c_str(), said.c_str(), low, high, value);
            return false;
        }
        set(*number);
        return true;
    });
}

void ServerProgram::secret(std::string name, size_t shortest, std::function<void(const std::string&)> set) {
    const std::string said = name;
    option(std::move(name), [this, said, shortest, set = std::move(set)](const char* value) {
        if (std::strlen(value) < shortest) {
            // Each byte from openssl prints as two hex digits, hence half the length rounded up:
            // for 33 characters it suggests 17 bytes, which give 34.
            std::fprintf(stderr, "%s: %s wants at least %zu characters, hard to guess (for instance from `openssl rand -hex %zu`)\n",
                         mName.c_str(), said.c_str(), shortest, (shortest + 1) / 2);
            return false;
        }
        set(value);
        return true;
    });
}

void ServerProgram::printUsage(bool asked) const {
    // No newline is added, so the usage text has to end with its own.
    std::fprintf(asked ? stdout : stderr, "usage: %s %s", mName.c_str(), mUsage.c_str());
}

std::optional<int> ServerProgram::read(int argc, char** argv) const {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            printUsage(true);
            return 0;
        }
        const Option* found = nullptr;
        // The loop runs to the end, so when a name is registered twice the later registration
        // wins.
        for (const Option& option : mOptions)
            if (option.name == argument) found = &option;
        if (!found) {
            std::fprintf(stderr, "%s: no option '%s'\n", mName.c_str(), argument.c_str());
            printUsage(false);
            return 2;
        }
        // An empty `take` is what marks a flag; it uses up no further argument.
        if (!found->take) {
            found->set();
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s wants a value\n", mName.c_str(), argument.c_str());
            printUsage(false);
            return 2;
        }
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes. The callback has already said why it refused, so no usage follows.
        if (!found->take(argv[++i])) return 2;
    }
    return std::nullopt;
}

int ServerProgram::refuse(const std::string& why) const {
    std::fprintf(stderr, "%s: %s\n", mName.c_str(), why.c_str());
    return 2;
}

int ServerProgram::serve(const std::function<std::string()>& start, const std::function<void()>& stop) const {
    // Blocked before any thread starts, the signals wait for sigwait() below: no thread of the server
    // takes one and leaves the program running.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigset_t before;
    // Threads inherit the mask of the thread that makes them, so this has to come before start().
    // The old mask is kept to be put back on both ways out.
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    try {
        const std::string where = start();
        std::printf("%s: serving %s\n", mName.c_str(), where.c_str());
        // Standard output is buffered when it goes to a pipe or file; without the flush a waiting
        // script would not see the line while the server runs.
        std::fflush(stdout);
        int received = 0;
        // A signal that came during start() is still pending and is taken here at once, so stop()
        // runs right after the start.
        sigwait(&signals, &received);
        stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", mName.c_str(), e.what());
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return 1;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return 0;
}

}  // namespace gw::server
