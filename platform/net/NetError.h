#pragma once
// The error value of the networking layer: a domain, a code and a readable description. Sockets and
// streams hand these to their owners instead of throwing.

#include <string>

namespace gw {

struct NetError {
    std::string domain;       // "NSPOSIXErrorDomain", "kCFStreamErrorDomainNetDB", "kCFStreamErrorDomainSSL", ...
    long code = 0;            // the domain's own code (errno, resolver code, TLS reason)
    std::string description;  // a readable text for logs and the user

    // "domain code: description", for log lines.
    std::string toString() const;
};

// The error of a failing system call, from its errno value.
NetError posixError(int errnoValue);
// The error of a failed host look-up, from getaddrinfo's result code.
NetError resolverError(int gaiCode);
// A TLS failure with the TLS library's reason text.
NetError tlsError(long code, std::string description);

}  // namespace gw
