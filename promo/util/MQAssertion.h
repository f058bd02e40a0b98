#pragma once
// A failed assertion of the promotion client: a fault of the program that calls it (a wrong publisher
// token, a service asked for before the preload, a misused regular expression), never a reaction to
// what a server or a file holds. It logs its message and stops the process.

#include <string_view>

namespace gw {

class MQAssertion {
public:
    [[noreturn]] static void fail(std::string_view message);
};

}  // namespace gw
