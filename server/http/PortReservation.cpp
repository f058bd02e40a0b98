#include "server/http/PortReservation.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gw::server {

bool PortReservation::hold(const std::string& host, int port) {
    release();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
    for (addrinfo* at = found; at && mFd < 0; at = at->ai_next) {
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) continue;
        // The server's own connections may still wait out their close on this port: the address is
        // reused as the server's listener reuses it.
        const int on = 1;
        if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 && bind(fd, at->ai_addr, at->ai_addrlen) == 0)
            mFd = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    return mFd >= 0;
}

void PortReservation::release() {
    if (mFd < 0) return;
    close(mFd);
    mFd = -1;
}

}  // namespace gw::server
