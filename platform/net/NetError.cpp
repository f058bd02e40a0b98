/*
 * Builds the error values of the networking layer, pairing a code from errno, the resolver or the
 * TLS library with its domain and text, and formats them for logs.
 */
#include "platform/net/NetError.h"

#include <netdb.h>

#include <cstring>

namespace gw {

std::string NetError::toString() const { return domain + " " + std::to_string(code) + ": " + description; }

NetError posixError(int errnoValue) {
    return NetError{"NSPOSIXErrorDomain", errnoValue, std::strerror(errnoValue)};
}

NetError resolverError(int gaiCode) {
    return NetError{"kCFStreamErrorDomainNetDB", gaiCode, ::gai_strerror(gaiCode)};
}

NetError tlsError(long code, std::string description) {
    return NetError{"kCFStreamErrorDomainSSL", code, std::move(description)};
}

}  // namespace gw
