#pragma once
// What GWAsyncSocket raises when an address it is asked to print has no numeric text (a family that
// is neither IPv4 nor IPv6). Unlike the socket's other broken invariants, which stop the program, it
// reaches the caller of connectedHost, localHost or description, who may catch it.
// name() is "NSInternalInconsistencyException"; what() the reason.

#include <stdexcept>
#include <string>

namespace gw {

class GWInternalInconsistencyException : public std::logic_error {
public:
    explicit GWInternalInconsistencyException(const std::string& reason) : std::logic_error(reason) {}
    const char* name() const { return "NSInternalInconsistencyException"; }
};

}  // namespace gw
