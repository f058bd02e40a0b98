#pragma once
// How a stream secures itself with TLS. The defaults authenticate the server: its chain must lead to
// a trusted root and its certificate must name the host that was connected to.

#include <string>

namespace gw {

struct TlsSettings {
    // The name the server's certificate must carry; empty means the host name given to open().
    std::string peerName;
    // Checks the chain and the name. Turning it off leaves the connection open to anyone on the path
    // and is meant for diagnostics only.
    bool validatesCertificateChain = true;
    // A PEM file of further trusted roots (a private authority, or a test's own certificate); empty
    // means the system's roots only.
    std::string trustedCertificatesFile;
};

}  // namespace gw
