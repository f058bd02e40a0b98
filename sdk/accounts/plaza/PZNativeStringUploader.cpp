/*
 * Turns a table of native strings into a JSON array, sends it to Plaza as one call and holds the
 * caller until there is an outcome. A receiver on the stack makes the asynchronous request
 * synchronous: its delegate methods record the result and set a flag, while uploadStringSet runs
 * the run loop until the flag is set or the wait expires. The request must let go of the receiver
 * before that function returns.
 */
#include "sdk/accounts/plaza/PZNativeStringUploader.h"

#include <charconv>
#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZSession.h"

namespace gw {
namespace {

// Strings are escaped, so a quotation mark in a native string cannot break the array.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Receives the upload's outcome.
struct PZUploadResultReceiver : PZRequestDelegate {
    bool done = false;
    int32_t result = -1;
    std::optional<PZError> error;

    void requestDidLoad(PZRequest&, const Value& reply) override {
        const std::string_view text = reply.stringView();
        // Takes a number or its decimal text, so "42" gives 42. Text that does not begin with a
        // number leaves n at 0.
        int64_t n = reply.isNumber() ? reply.asInt() : 0;
        if (!reply.isNumber()) std::from_chars(text.data(), text.data() + text.size(), n);
        result = static_cast<int32_t>(n);
        done = true;
    }
    void requestDidFailWithError(PZRequest&, const PZError& e) override {
        logLine("in request didFail");
        error = e;
        result = -1;
        done = true;
    }
    void requestWasCancelled(PZRequest&) override { done = true; }
};

}  // namespace

std::string PZNativeStringUploader::nativeStringsJSON(const std::map<std::string, std::string>& strings) {
    std::string json = "[";
    bool first = true;
    for (const auto& [native, description] : strings) {
        // The separator goes before each entry but the first, so an empty map gives "[]".
        if (!first) json += ", ";
        first = false;
        json += "{" + quoted("text") + " : " + quoted(native) + ", " + quoted("description") + " : " +
                quoted(description) + "}";
    }
    return json + "]";
}

int32_t PZNativeStringUploader::uploadStringSet(const std::map<std::string, std::string>* strings, PZError* error) {
    auto failWith = [&](std::string why) {
        if (error) *error = {kPZClientErrorDomain, PZError::NoSession, std::move(why), {}};
        return -1;
    };
    if (!strings) throw NilDictionaryException();
    if (!PZSession::session()) return failWith("There is no Plaza session.");

    PZUploadResultReceiver receiver;
    auto request = PZRequest::requestWithDelegate(&receiver);
    // call() may report a failure before it returns, for instance without a session key; done is
    // then already set when the wait begins.
    request->call("plaza.intl.uploadNativeStrings", {{"native_strings", nativeStringsJSON(*strings)}});
    if (!RunLoop::current().runUntil([&] { return receiver.done; }, kWaitSeconds)) {
        // Detached first, because cancel() would otherwise report to the receiver, and a request
        // still in the session's queue outlives this stack frame.
        request->setDelegate(nullptr);
        request->cancel();
        if (error) *error = {kPZClientErrorDomain, PZError::ConnectionFailed, "Plaza did not answer in time.", {}};
        return -1;
    }
    request->setDelegate(nullptr);
    if (receiver.error && error) *error = *receiver.error;
    return receiver.result;
}

}  // namespace gw
