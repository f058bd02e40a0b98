#pragma once
// A loopback server cannot serve where it was asked: the host does not resolve, the port is taken, or
// its event loop cannot start (GuardedHttpServer::listen, and the servers built on it).

#include <stdexcept>

namespace gw::server {

struct ListenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace gw::server
