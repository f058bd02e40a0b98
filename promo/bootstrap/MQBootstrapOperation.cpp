/*
 * Runs the launch step as a chain of callbacks: start() requests the page, webViewDidFinishLoad()
 * checks and runs its script, and that script's command comes back through sdkServicesLoaded() or
 * sdkServicesFailed(). A failed load, an incomplete page or a failing script leads to
 * failBootstrap(), which sets failed_ and runs the built-in page; the same callbacks then read
 * failed_ to tell the second attempt from the first. Whichever path ends the step, stopped_ lets
 * the clean-up in stop() happen once.
 */
#include "promo/bootstrap/MQBootstrapOperation.h"

#include "promo/bootstrap/MQBootstrapScripts.h"
#include "promo/bridge/MQWebViewCommandDispatcher.h"
#include "promo/resources/MQResources.h"
#include "promo/template/MQTemplating.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQEndpoint.h"
#include "promo/util/MQIdentity.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"

namespace gw {

void MQBootstrapOperation::start() {
    MQConcurrentOperation::start();
    // The delegate and both listeners go in before the token checks, because stop(), which those
    // checks call, takes down all three.
    view_->pushDelegate(this, this);
    auto dispatcher = view_->dispatcher();
    Ref<MQBootstrapOperation> self(this);  // held while its listeners stand
    dispatcher->setTarget(self, &MQBootstrapOperation::sdkServicesLoaded, "/services/loaded");
    dispatcher->setTarget(self, &MQBootstrapOperation::sdkServicesFailed, "/services/failed");

    Ref<MQOperationData> data = view_->data();
    if (!data || data->publisherToken().empty()) {
        mqLog('E', "Couldn't bootstrap without publisher token.");
        stop();
        return;
    }
    if (!data->bundleToken()) {
        mqLog('E', "Couldn't bootstrap without bundle token.");
        stop();
        return;
    }
    Value query = Value::dict();
    authorizeQuery(query);
    URLRequest request;
    request.url = MQEndpoint::apiBaseURL() + "/launch/?" + MQStringUtil::stringWithQuery(query);
    request.timeoutInterval = kLaunchTimeoutSeconds;
    request.headers.set("Cache-Control", "no-cache");
    view_->loadRequest(request);
}

void MQBootstrapOperation::stop() {
    {
        // The flag is tested and set under one lock, so that of two callers only one goes on to
        // popDelegate(); a second pop could take a delegate that is not this operation's.
        std::lock_guard guard(lock());
        if (stopped_) return;
        stopped_ = true;
    }
    auto dispatcher = view_->dispatcher();
    dispatcher->removeListenerForPath("/services/failed");
    dispatcher->removeListenerForPath("/services/loaded");
    view_->popDelegate();
    MQConcurrentOperation::stop();
}

void MQBootstrapOperation::authorizeQuery(Value& query) {
    MQWebViewOperation::authorizeQuery(query);
    MQIdentity::describeDevice(query);
}

bool MQBootstrapOperation::failed() const {
    std::lock_guard guard(const_cast<MQBootstrapOperation*>(this)->lock());
    return failed_;
}

void MQBootstrapOperation::webViewDidFinishLoad(MQWebView& view) {
    // A load that ends after the launch page has failed (a navigation of the page's own that finishes
    // after its first load was reported failed) is not the launch page. Read as one, its empty globals
    // would fail the bootstrap a second time, which stops it before the error page reports: every
    // service would then fail at once instead of showing that page.
    if (failed()) return;
    const std::string script = view.stringByRequestingBootstrapScript().value_or("");
    const std::string commands = view.stringByRequestingBootstrapCommands().value_or("");
    const std::string hash = view.stringByRequestingBootstrapHash().value_or("");
    if (script.empty() || commands.empty() || hash.empty()) {
        mqLog('E', "Unrecognized bootstrap response from server.");
        failBootstrap();
        return;
    }
    // The digest covers both parts joined by colons with the shared secret last: script "S" and
    // commands "C" give "S:C:<secret>", so a change to either part changes the result.
    const std::string expected =
        MQStringUtil::b64DigestForString(script + ":" + commands + ":" + std::string(kMQSharedSecret));
    if (expected != hash) {
        mqLog('E', "Unauthorized bootstrap components detected.");
        stop();
        return;
    }
    loadBootstrapTemplate(script, Value::dict({{"commands", Value(commands)}}));
}

void MQBootstrapOperation::webViewDidFailLoad(MQWebView&, const std::string& error) {
    if (!failed()) mqLog('E', "Bootstrap HTML failed to load: " + error);
    failBootstrap();
}

std::optional<Value> MQBootstrapOperation::sdkServicesLoaded(const Value&) {
    // The flag is set before stop(), so an operation that waits for this one to finish finds it
    // already in place.
    if (auto data = view_->data()) {
        if (failed()) {
            data->setErrorBootstrapped(true);
        } else {
            data->setBootstrapped(true);
        }
    }
    stop();
    return Value(true);
}

std::optional<Value> MQBootstrapOperation::sdkServicesFailed(const Value& query) {
    const std::string message = query.get("message").asString();
    mqLog('E', failed() ? "Failure running 'error bootstrap' commands: " + message
                        : "Failure running bootstrap commands: " + message);
    failBootstrap();
    return std::nullopt;
}

void MQBootstrapOperation::failBootstrap() {
    bool already;
    {
        // Reading and setting failed_ in one locked step lets only the first of two failures show
        // the error page. The flag is up before the error script runs, so that script's
        // "/services/loaded" is recorded as an error bootstrap. The lock ends before stop(), which
        // takes it again.
        std::lock_guard guard(lock());
        already = failed_;
        failed_ = true;
    }
    if (already) {  // the error page failed as well: nothing is left to show
        stop();
        return;
    }
    const std::string html = MQTemplating::renderTemplate(
        MQResources::errorHtmlTemplate(), Value::dict({{"error_message", Value(kOfflineMessage)}}));
    loadBootstrapTemplate(std::string(MQBootstrapScripts::errorBootstrapTemplate()),
                          Value::dict({{"error_html", Value(html)}}));
}

void MQBootstrapOperation::loadBootstrapTemplate(const std::string& script, const Value& values) {
    auto dispatcher = view_->dispatcher();
    // The script goes on counting from `hash_count`: at 4, its first dispatch must carry the hash
    // of "4:<secret>", the link nextHash() computes next. A link used between this read and that
    // dispatch would put the two sides out of step.
    Value context = Value::dict({
        {"hash_fn", Value(std::string(MQBootstrapScripts::hashFunction()))},
        {"secret", Value(dispatcher->clientSecret())},
        {"hash_count", Value(dispatcher->counter())},
    });
    if (values.isDictionary()) {
        // Copied last, so an entry of `values` replaces a chain entry of the same name.
        for (const auto& [key, value] : values.dictRef()) context.set(key, value);
    }
    view_->runClientBootstrapJavaScript(MQTemplating::renderTemplate(script, context));
}

}  // namespace gw
