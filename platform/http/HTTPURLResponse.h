#pragma once
// A reply's status and header fields, as the connection's delegate receives them.

#include <string>

#include "platform/foundation/Object.h"
#include "platform/http/HttpHeaders.h"

namespace gw {

class HTTPURLResponse : public Object {
public:
    HTTPURLResponse(std::string url, int statusCode, HttpHeaders headers)
        : mUrl(std::move(url)), mStatusCode(statusCode), mHeaders(std::move(headers)) {}

    const std::string& url() const { return mUrl; }
    int statusCode() const { return mStatusCode; }
    const HttpHeaders& allHeaderFields() const { return mHeaders; }
    // The charset named by Content-Type, lower-cased; empty when none is named.
    std::string textEncodingName() const { return charsetOfContentType(mHeaders.value("Content-Type").value_or("")); }

private:
    std::string mUrl;
    int mStatusCode;
    HttpHeaders mHeaders;
};

}  // namespace gw
