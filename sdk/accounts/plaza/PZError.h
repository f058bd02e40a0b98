#pragma once
// What a failed Plaza call reports: the error's domain (the REST host for errors that Plaza itself
// answered, kPZClientErrorDomain for failures found on this side), its code, a text to show the player
// and any further details.

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace gw {

// Failures found by the client: the connection, an unreadable reply, a call that cannot be made.
inline constexpr const char* kPZClientErrorDomain = "PlazaConnect";

struct PZError {
    enum ClientCode : int64_t {
        ConnectionFailed = 1,  // the URL connection failed; the description says why
        BadReply = 2,          // the reply is not XML of the expected form, or is too large
        NoSession = 3,         // the request has no session, or the session is not logged in
    };

    std::string domain;
    int64_t code = 0;
    std::string localizedDescription;
    // A dictionary of further details ("request_args" for an error that Plaza answered), or null.
    Value userInfo;
};

}  // namespace gw
