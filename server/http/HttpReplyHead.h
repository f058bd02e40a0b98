#pragma once
// The head a loopback server writes before a reply's body (GuardedHttpServer): the status line, the
// handler's fields, Content-Type, Content-Length and the one Connection field, which the server
// writes itself; and the head of a refusal the server gives on its own.

#include <cstdint>
#include <string>

#include "server/http/HttpMessage.h"

namespace gw::server {

// The status line and fields of `reply`, whose body is `length` bytes, to a client of HTTP `version`
// (10 or 11); `closing` when its connection ends after it. A handler's Connection field is left out.
std::string httpReplyHead(const HttpReply& reply, uint64_t length, bool closing, int version);
// The head of a refusal of `status` (with Retry-After for 503, Accept-Encoding for 415), with no
// body, closing its connection.
std::string httpRefusalHead(int status);
// Whether a handler's reply asks for its connection to end after it (a Connection field naming
// "close").
bool httpReplyAsksClose(const HttpReply& reply);

}  // namespace gw::server
