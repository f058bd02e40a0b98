/*
 * Sends one request over a URL connection, gathers the reply in memory and hands it over whole to
 * a callback. The connection reports back to the loader: the response settles type, charset and
 * redirect, data is appended to the body, and the end, a failure or an oversized body leads to
 * finish(). Everything collects in reply_, where a non-empty error description marks a failure.
 * Whichever of finish() and cancel() comes first empties callback_, so the callback cannot run
 * twice.
 */
#include "platform/web/WebPostLoader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/URL.h"

namespace gw {

Ref<WebPostLoader> WebPostLoader::start(const URLRequest& request, Callback callback) {
    Ref<WebPostLoader> loader = Ref<WebPostLoader>::adopt(new WebPostLoader(std::move(callback)));
    loader->reply_.url = request.url;
    URLRequest sent = request;
    sent.shouldHandleCookies = true;
    loader->connection_ = URLConnection::create(sent, loader.get(), loader.get());
    if (!loader->connection_) {
        loader->reply_.error.code = WebError::kUnsupportedURL;
        loader->reply_.error.description = "The address is not one of a web page.";
        loader->reply_.error.failingURL = request.url;
        // Posted, so that the caller holds the loader before its callback runs. A cancel() in
        // between empties callback_, and finish() then calls nothing.
        RunLoop::main().post([loader] { loader->finish(); });
    }
    return loader;
}

void WebPostLoader::cancel() {
    callback_ = nullptr;
    if (connection_) connection_->cancel();
    connection_ = nullptr;
}

void WebPostLoader::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) {
    const int status = response->statusCode();
    if (status >= 300 && status < 400) {
        if (auto location = response->allHeaderFields().value("Location")) {
            if (auto base = URL::parse(reply_.url)) reply_.redirect = base->resolve(*location).absoluteString();
        }
    }
    std::string type = response->allHeaderFields().value("Content-Type").value_or("text/html");
    // "text/html; charset=utf-8" becomes "text/html"; without a semicolon find() answers npos and
    // the whole text stays.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    reply_.mimeType = type.empty() ? "text/html" : type;
    reply_.charset = response->textEncodingName();
    // Room for the largest body taken, in address space only: memory is taken as the body fills it.
    reply_.body.reserve(kMaxBodyBytes);
}

void WebPostLoader::connectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) {
    // Tested before appending, so the body never outgrows the limit; a reply of exactly
    // kMaxBodyBytes still passes.
    if (reply_.body.size() + length > kMaxBodyBytes) {
        connection.cancel();
        reply_.body.clear();
        reply_.error.code = WebError::kBadServerResponse;
        reply_.error.description = "The server's reply is too large.";
        reply_.error.failingURL = reply_.url;
        finish();
        return;
    }
    reply_.body.insert(reply_.body.end(), bytes, bytes + length);
}

void WebPostLoader::connectionDidFinishLoading(URLConnection&) { finish(); }

void WebPostLoader::connectionDidFail(URLConnection&, const URLError& error) {
    reply_.body.clear();
    reply_.error.failingURL = reply_.url;
    reply_.error.description = error.message.empty() ? "The request failed." : error.message;
    switch (error.code) {
        case URLError::CannotConnect: reply_.error.code = WebError::kCannotConnectToHost; break;
        case URLError::NotConnectedToInternet: reply_.error.code = WebError::kNotConnectedToInternet; break;
        case URLError::TimedOut: reply_.error.code = WebError::kTimedOut; break;
        case URLError::BadServerResponse:
        case URLError::ResponseTooLarge: reply_.error.code = WebError::kBadServerResponse; break;
        case URLError::Cancelled: reply_.error.code = WebError::kCancelled; break;
        default: reply_.error.code = WebError::kUnknown; break;
    }
    finish();
}

void WebPostLoader::finish() {
    // The callback may drop the last outside reference to the loader, as the web view's does, so
    // one is held until it returns.
    Ref<WebPostLoader> keep(this);
    connection_ = nullptr;
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback(reply_);
}

}  // namespace gw
