/*
 * Follows a link's redirects itself and hands the address it ends on to the system's opener. Work
 * starts on the command queue and moves to the main thread, where each redirect replaces url_ and
 * opens a new connection. Every ending goes through finishWith(), whose boolean becomes the page's
 * answer.
 */
#include "promo/bridge/MQURLOpenerCommandOperation.h"

#include <cstdlib>
#include <limits>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URL.h"

namespace gw {

Ref<MQCommandOperation> MQURLOpenerCommandOperation::operation() { return make<MQURLOpenerCommandOperation>(); }

// A count is read from the leading digits: "3" and "3x" both give 3, while a missing field gives
// the largest value, in effect no limit of its own.
unsigned MQURLOpenerCommandOperation::followCountFromField(const std::string& field, bool present) {
    constexpr unsigned kAll = std::numeric_limits<unsigned>::max();
    if (!present) return kAll;
    if (field == "0") return 0;
    const long value = std::strtol(field.c_str(), nullptr, 10);
    if (value <= 0) return kAll;  // "all", text that is no number, or a negative count
    return value > static_cast<long>(kAll) ? kAll : static_cast<unsigned>(value);
}

void MQURLOpenerCommandOperation::start() {
    MQCommandOperation::start();
    const Value query = this->query().value_or(Value::dict());
    url_ = query.get("uri").asString();
    followCount_ = followCountFromField(query.get("follow").asString(), query.contains("follow"));
    // The reference keeps the operation alive until the posted call has run.
    Ref<MQURLOpenerCommandOperation> self(this);
    performOnMain([self] { self->startConnection(); });
}

void MQURLOpenerCommandOperation::startConnection() {
    URLRequest request;
    request.url = url_;
    connection_ = URLConnection::create(request, this, this);
    if (!connection_) finishWith(false);  // not an http or https address
}

void MQURLOpenerCommandOperation::connectionDidReceiveResponse(URLConnection& connection,
                                                               const Ref<HTTPURLResponse>& response) {
    const int status = response->statusCode();
    auto location = response->allHeaderFields().value("Location");
    // A 3xx reply without a Location header, such as a 304, counts as final too.
    if (status < 300 || status > 399 || !location) return;  // the final reply: opened when it has loaded
    auto base = URL::parse(url_);
    // Location may be relative, so "/b" is resolved against the address just requested; url_ must
    // therefore still hold that address here.
    const std::string target = base ? base->resolve(*location).absoluteString() : *location;
    connection.cancel();
    dropConnection();
    url_ = target;
    // With a count of 2, the first redirect finds 2 and is loaded, and the second finds 1 and is
    // opened at once.
    if (followCount_-- == 1) {
        openURL();  // the n-th redirect's target, not loaded
        return;
    }
    // This cap holds whatever count the page asked for, so a redirect loop ends with a false
    // result.
    if (++redirects_ > kMaxRedirects) {
        finishWith(false);
        return;
    }
    startConnection();
}

void MQURLOpenerCommandOperation::connectionDidFinishLoading(URLConnection&) {
    dropConnection();
    openURL();
}

void MQURLOpenerCommandOperation::connectionDidFail(URLConnection&, const URLError&) {
    dropConnection();
    finishWith(false);
}

void MQURLOpenerCommandOperation::dropConnection() {
    // Released on a later turn of the loop: the connection may be calling us right now.
    if (connection_) RunLoop::main().post([old = std::move(connection_)] {});
}

void MQURLOpenerCommandOperation::openURL() { finishWith(ExternalURLOpener::openURL(url_)); }

void MQURLOpenerCommandOperation::finishWith(bool opened) {
    setResult(Value(opened));
    stop();
}

}  // namespace gw
