#pragma once
// The port of a stopped server that will listen on it again: a socket bound to the address and port but
// not listening. The kernel refuses connections to it as to any closed port, and no other socket (an
// outgoing connection's among them) can take the port before the server binds it again.

#include <string>

namespace gw::server {

class PortReservation {
public:
    PortReservation() = default;
    ~PortReservation() { release(); }
    PortReservation(const PortReservation&) = delete;
    PortReservation& operator=(const PortReservation&) = delete;

    // Binds `host`:`port` (a numeric address). False, holding nothing, when it cannot.
    bool hold(const std::string& host, int port);
    // Lets the port go (just before the server binds it again). Nothing when nothing is held.
    void release();
    bool isHeld() const { return mFd >= 0; }

private:
    int mFd = -1;
};

}  // namespace gw::server
