#pragma once
// What GWAsyncSocket raises for a caller's misuse: connecting or accepting without a delegate, or
// while it is connected or accepting already. A programming error, never a reaction to the network:
// nobody catches it. name() is "GWAsyncSocketException"; what() the reason.

#include <stdexcept>
#include <string>

namespace gw {

class GWAsyncSocketException : public std::logic_error {
public:
    explicit GWAsyncSocketException(const std::string& reason) : std::logic_error(reason) {}
    const char* name() const { return "GWAsyncSocketException"; }
};

}  // namespace gw
