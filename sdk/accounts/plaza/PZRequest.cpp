/*
 * Builds what is sent to Plaza: call() completes and signs the parameters of a REST method, while
 * post() prepares a plain URL with a query. Both store their state in the request and hand it to
 * the session, whose throttle later runs connect(); that in turn asks requestURL() and
 * multipartBody() for the text to send. An empty mMethod marks the plain kind, and the two
 * builders depend on it. Parameters must be final before the signature is taken.
 */
#include "sdk/accounts/plaza/PZRequest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/TextCodec.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZSession.h"

namespace gw {
namespace {

void append(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

}  // namespace

std::string PZRequest::valueText(const Value& value) {
    if (value.isString()) return std::string(value.stringView());
    if (value.isBool()) return value.asBool() ? "1" : "0";
    if (value.isInteger()) return std::to_string(value.asInt());
    if (value.isDouble()) {
        // 17 significant digits are enough for a double to be read back exactly, at the price of
        // long text: 0.1 is sent as 0.10000000000000001.
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value.asDouble());
        return text;
    }
    if (value.isDecimal()) return value.decimalString();
    if (value.isData()) return std::string(value.dataRef().begin(), value.dataRef().end());
    return {};  // null, dates and containers have no text of their own
}

// Percent-escapes everything but the unreserved characters, so that a value holding "&", "=", "#" or
// a blank cannot change the shape of the query.
std::string PZRequest::escapeQueryComponent(std::string_view text) { return TextCodec::percentEncode(text); }

Ref<PZRequest> PZRequest::requestWithSession(PZSession* session, PZRequestDelegate* delegate) {
    auto request = make<PZRequest>(session);
    request->setDelegate(delegate);
    return request;
}

// Ties the request to the session shared at this moment, so a later setSession() does not move it.
// If there is none yet, call() and post() look again.
Ref<PZRequest> PZRequest::requestWithDelegate(PZRequestDelegate* delegate) {
    return requestWithSession(PZSession::session(), delegate);
}

Ref<PZRequest> PZRequest::request() { return requestWithSession(PZSession::session(), nullptr); }

std::string PZRequest::description() const { return "<PZRequest " + (mMethod.empty() ? mUrl : mMethod) + ">"; }

bool PZRequest::isSpecialMethod(std::string_view method) {
    return method == "plaza.auth.getSession" || method == "plaza.auth.createToken";
}

std::string PZRequest::md5HexDigest(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A digest that OpenSSL cannot compute gives an empty string; MD5's 16 bytes otherwise give 32
    // digits.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    return TextCodec::hexEncode(digest, length);
}

// Names are sorted apart from their values, which are then looked up again. With v "1.0", format
// "XML", an integer parameter and the secret "abc", the result is "format=XMLv=1.0abc": the
// integer is left out.
std::string PZRequest::signatureBase(const Value::Dictionary& params, std::string_view secret) {
    std::vector<std::string> names;
    for (const auto& [name, value] : params)
        if (value.isString()) names.push_back(name);
    // Stable, so names equal but for case keep the dictionary's order.
    std::stable_sort(names.begin(), names.end(), Ascii::lessIgnoringCase);
    std::string base;
    for (const auto& name : names) {
        base += name;
        base += '=';
        base += params.find(name)->second.stringView();
    }
    base += secret;
    return base;
}

void PZRequest::call(std::string method, Value::Dictionary params, std::optional<PZDataParam> dataParam) {
    if (!mSession) mSession = PZSession::session();
    mMethod = std::move(method);
    mParams = std::move(params);
    mDataParam = std::move(dataParam);
    if (!mSession) {
        // Clears the address of an earlier call, since the request object can be used again.
        mUrl.clear();
        fail({kPZClientErrorDomain, PZError::NoSession, "There is no Plaza session for " + mMethod + ".", {}});
        return;
    }
    mUrl = mMethod == "plaza.video.upload" ? std::string(PZHosts::kVideoURL) : mSession->apiURL();

    const bool special = isSpecialMethod(mMethod);
    if (!special && !mSession->isConnected()) {
        // Plaza requires the session key here; sending the call without one only earns an error.
        fail({kPZClientErrorDomain, PZError::NoSession, "Not logged in to Plaza.", {}});
        return;
    }

    // Set after the caller's parameters are stored, so these values replace any the caller passed
    // under the same names.
    mParams["method"] = mMethod;
    mParams["api_key"] = mSession->apiKey();
    mParams["v"] = kAPIVersion;
    mParams["format"] = kFormat;
    if (!special) {
        mParams["session_key"] = *mSession->sessionKey();
        char callId[64];
        // Whole seconds since 1970, kept as text because signatureBase() skips values that are not
        // strings.
        std::snprintf(callId, sizeof callId, "%.0f", Date::now().secondsSince1970);
        mParams["call_id"] = callId;
        if (mSession->sessionSecret()) mParams["ss"] = "1";
    }

    // The secret must match what the parameters announce: "ss" is set exactly when an ordinary
    // call is signed with the session secret. Special calls, and sessions without a secret of
    // their own, use the application secret, which a session made with a proxy does not hold.
    std::string secret;
    if (special || !mSession->sessionSecret())
        secret = mSession->apiSecret().value_or("");
    else
        secret = *mSession->sessionSecret();
    // Computed last, because a string parameter added or changed afterwards would be sent but not
    // covered by the signature.
    mParams["sig"] = md5HexDigest(signatureBase(mParams, secret));

    // Passes a counted reference, since a full burst leaves the request waiting in the queue after
    // this method has returned.
    mSession->send(Ref<PZRequest>(this));
}

void PZRequest::post(std::string url, Value::Dictionary params) {
    if (!mSession) mSession = PZSession::session();
    mUrl = std::move(url);
    // Clearing the method is what makes connect() send no body and requestURL() append the
    // parameters. An upload left from an earlier call is dropped too.
    mMethod.clear();
    mParams = std::move(params);
    mDataParam.reset();
    if (mSession)
        mSession->send(Ref<PZRequest>(this));
    else
        connect();
}

std::string PZRequest::requestURL() const {
    if (!mMethod.empty()) return mUrl;
    std::string url = mUrl;
    bool first = true;
    for (const auto& [name, value] : mParams) {
        // The first parameter starts the query unless the URL already has one: "proxy" with a=1
        // becomes "proxy?a=1", and "proxy?x=1" becomes "proxy?x=1&a=1".
        url += first ? (url.find('?') == std::string::npos ? '?' : '&') : '&';
        first = false;
        url += escapeQueryComponent(name);
        url += '=';
        url += escapeQueryComponent(valueText(value));
    }
    return url;
}

std::vector<uint8_t> PZRequest::multipartBody() const { return multipartBody(mParams, mDataParam); }

std::vector<uint8_t> PZRequest::multipartBody(const Value::Dictionary& params, const std::optional<PZDataParam>& upload) {
    // Two hyphens and the boundary open the body; each part ends with the separator, CR LF and the
    // same line. No closing delimiter (the boundary followed by two hyphens) is written.
    const std::string opening = std::string("--") + kBoundary + "\r\n";
    // Ends one part and opens the next in one go, so the loop needs no special case for the first
    // or last parameter.
    const std::string separator = "\r\n" + opening;
    std::vector<uint8_t> body;
    append(body, opening);
    for (const auto& [name, value] : params) {
        append(body, "Content-Disposition: form-data; name=\"");
        append(body, name);
        append(body, "\"\r\n\r\n");
        append(body, valueText(value));
        append(body, separator);
    }
    // The upload follows the parameters and has a file name but no field name; its kind picks the
    // content type, and its bytes are copied unchanged.
    if (upload) {
        const bool image = upload->kind == PZDataParam::Kind::Image;
        append(body, image ? "Content-Disposition: form-data; filename=\"photo\"\r\nContent-Type: image/png\r\n\r\n"
                           : "Content-Disposition: form-data; filename=\"data\"\r\nContent-Type: content/unknown\r\n\r\n");
        body.insert(body.end(), upload->bytes.begin(), upload->bytes.end());
        append(body, separator);
    }
    return body;
}

}  // namespace gw
