/*
 * Runs one promotion request as a chain of exchanges with the web page: a loading screen, then the
 * requested service, and an error screen if either of them fails. In an exchange the operation
 * notifies the page, answers its "/services/request", and waits for "/services/loaded" or
 * "/services/failed", whose handler starts the next exchange or ends the operation. Nothing begins
 * until both start() and bootstrapDidFinish() have been called, in either order. abortEntry_
 * records how far the chain has come, and abort() uses it to choose what must be undone. State
 * changes happen under lock(), while delegate calls are made after it is released.
 */
#include "promo/service/MQServiceOperation.h"

#include <cstdio>

#include "promo/bridge/MQWebViewCommandDispatcher.h"
#include "promo/ops/MQInvocation.h"
#include "promo/resources/MQResources.h"
#include "promo/template/MQTemplating.h"
#include "promo/util/MQEndpoint.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"

namespace gw {

using Guard = std::lock_guard<std::recursive_mutex>;

// A query that is not a dictionary becomes an empty one, so serviceReply() can always add its
// authorization to a dictionary.
MQServiceOperation::MQServiceOperation(MQWebView* view, std::string path, Value query, MQRequestDelegate* delegate,
                                       Object* context)
    : MQWebViewOperation(view), path_(std::move(path)), query_(query.isDictionary() ? std::move(query) : Value::dict()),
      delegate_(delegate), context_(context) {}

std::string MQServiceOperation::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<marquee://" + path_ + " (" + address + ")>";
}

MQServiceOperation::AbortEntry MQServiceOperation::abortEntry() const {
    // The cast is needed because lock() is not const; only the mutex is touched through it.
    Guard g(const_cast<MQServiceOperation*>(this)->lock());
    return abortEntry_;
}

bool MQServiceOperation::isAborted() const {
    Guard g(const_cast<MQServiceOperation*>(this)->lock());
    return aborted_;
}

void MQServiceOperation::log(char level, const std::string& text) const {
    mqLog(level, "[SERVICE] " + description() + " " + text);
}

// Delegate calls -----------------------------------------------------------------------------------

void MQServiceOperation::triggerMarqueeLoad() {
    tellDelegate(&MQRequestDelegate::marqueeDidLoadWithContext, view_.get(), context_.get());
}

void MQServiceOperation::triggerMarqueeDismiss() {
    tellDelegate(&MQRequestDelegate::marqueeWasDismissedWithContext, view_.get(), context_.get());
}

// Failure and abort share one delegate method, so the game can tell them apart only by the text;
// compare triggerMarqueeAbort().
void MQServiceOperation::triggerMarqueeFail() {
    tellDelegate(&MQRequestDelegate::marqueeDidFailWithError, view_.get(), std::string(kFailedText), context_.get());
}

void MQServiceOperation::triggerMarqueeAbort() {
    tellDelegate(&MQRequestDelegate::marqueeDidFailWithError, view_.get(), std::string(kAbortedText), context_.get());
}

// Common steps ---------------------------------------------------------------------------------------

void MQServiceOperation::listen(const char* path, Member member) {
    view_->dispatcher()->setTarget(Ref<MQServiceOperation>(this), member, path);
}

void MQServiceOperation::forget(const char* path) { view_->dispatcher()->removeListenerForPath(path); }

// The two reports are registered as a pair and answer the same question, so whichever arrives
// removes both. Otherwise the unused one would still point at a finished exchange when the next
// one begins.
void MQServiceOperation::forgetReports() {
    forget("/services/loaded");
    forget("/services/failed");
}

// The builder must be registered before the page is notified, because the page's
// "/services/request" may follow at once and would find no one to answer it.
void MQServiceOperation::askCore(Member builder) {
    listen("/services/request", builder);
    view_->notifyMarqueeCore();
}

// Called after the loading screen and again for the error screens. The flag is tested and set
// under the lock, so the view is shown at most once; the showing itself happens with the lock
// released.
void MQServiceOperation::show() {
    {
        Guard g(lock());
        if (webViewShown_) return;
        webViewShown_ = true;
    }
    view_->showWebView();
}

// The listener goes first, so a second dismissal from the page finds nothing to call. Callers must
// have moved abortEntry_ to AfterStopping already, or an abort() made from the delegate call would
// report a second ending.
void MQServiceOperation::dismissLoadedService() {
    forget("/services/dismiss");
    triggerMarqueeDismiss();
    stop();
}

// Tests for an abort and moves to the next stage in one locked step, so abort() sees either the
// old stage or the new one complete with what `also` set up. `also` runs with the lock held and
// only when not aborted; it may lock again because the mutex is recursive. On false the stage
// changes only if `abortedNext` is given, and the caller must not continue the chain.
bool MQServiceOperation::advance(AbortEntry next, char abortedLevel, const std::string& abortedText,
                                 const std::function<void()>& also, std::optional<AbortEntry> abortedNext) {
    Guard g(lock());
    if (aborted_) {
        log(abortedLevel, abortedText);
        if (abortedNext) abortEntry_ = *abortedNext;
        return false;
    }
    if (also) also();
    abortEntry_ = next;
    return true;
}

// The stage becomes AfterStopping before the delegate is told, so an abort() arriving during that
// call only logs. If an abort won the race, it has its own delegate call and this one is dropped.
void MQServiceOperation::dismissUnlessAborted(const char* abortedText, bool forgetAuthorize) {
    if (!advance(AbortEntry::AfterStopping, 'W', abortedText)) return;
    if (forgetAuthorize) forget("/urls/authorize");
    dismissLoadedService();
}

// The counterpart of dismissLoadedService() for an abort: no reply from the page is outstanding,
// so the operation can stop at once.
void MQServiceOperation::abortLoadedService() {
    forget("/services/dismiss");
    triggerMarqueeAbort();
    stop();
}

// Life ------------------------------------------------------------------------------------------------

void MQServiceOperation::start() {
    {
        Guard g(lock());
        // An abort before the start has already been handled by abort() itself, so the game must
        // not now be told of a load.
        if (aborted_) {
            log('W', "Abandoning start, since service was aborted.");
            return;
        }
        MQConcurrentOperation::start();
        abortEntry_ = AbortEntry::BeforeBeginning;
        // While this is set, abort() only leaves a mark and bootstrapDidFinish() only records its
        // flag. Both are picked up below, so neither an ending nor the first exchange can overtake
        // the load call.
        loadPending_ = true;
    }
    // Made without the lock: the delegate runs on the main thread while this one waits, and an
    // abort() from there needs the same lock.
    triggerMarqueeLoad();
    bool deferred = false, shouldBegin = false;
    AbortEntry entry;
    {
        // Collects what happened during the load call. If the game aborted in it, abortDeferred_
        // is set and the stage is still BeforeBeginning, so runAbortEntry() reports the abort and
        // stops. If instead the bootstrap finished meanwhile, begin() runs from here.
        Guard g(lock());
        loadPending_ = false;
        deferred = abortDeferred_;
        entry = abortEntry_;
        if (!deferred && bootstrapDidFinish_ && !aborted_ && !began_) shouldBegin = began_ = true;
    }
    if (deferred) {
        runAbortEntry(entry);
    } else if (shouldBegin) {
        begin();
    }
}

// May come before, during or after start(). Before or during, only the flag is kept and start()
// begins the work; after, the work begins here. began_ is claimed under the lock, so begin() runs
// once whichever side gets there first.
void MQServiceOperation::bootstrapDidFinish() {
    bool shouldBegin = false;
    {
        Guard g(lock());
        bootstrapDidFinish_ = true;
        if (isExecuting() && !aborted_ && !loadPending_ && !began_) shouldBegin = began_ = true;
    }
    if (shouldBegin) begin();
}

// Three outcomes of the bootstrap: a working page starts the loading screen exchange, a page
// holding the bootstrap error is simply shown until dismissed, and anything else, including no
// data at all, fails at once.
void MQServiceOperation::begin() {
    Ref<MQOperationData> data = view_->data();
    if (data && data->bootstrapped()) {
        {
            Guard g(lock());
            if (aborted_) {
                log('W', "Service was aborted prior to initializing loading screen, already stopped.");
                return;
            }
            // From here an abort can no longer stop directly, since the page is about to be asked.
            // It tells the delegate, and bundlesNotificationResponse() later finds aborted_ set
            // and winds the exchange down.
            abortEntry_ = AbortEntry::BeforeBundlesNotification;
        }
        askCore(&MQServiceOperation::bundlesNotificationResponse);
    } else if (data && data->errorBootstrapped()) {
        {
            Guard g(lock());
            if (aborted_) {
                log('W', "Service was aborted prior to showing bootstrap error screen, already stopped.");
                return;
            }
            log('W', "Service will not begin loading, since bootstrap failed.  Showing bootstrap error screen.");
            abortEntry_ = AbortEntry::BeforeDismissingErrorBootstrap;
            // Registered in the same locked step as the stage, so an abort that sees
            // BeforeDismissingErrorBootstrap also finds this listener to remove.
            listen("/services/dismiss", &MQServiceOperation::errorBootstrapWasDismissed);
        }
        show();
    } else {
        {
            Guard g(lock());
            if (aborted_) {
                log('E', "Service was aborted prior to failing immediately, already stopped.");
                return;
            }
            log('E', "Service failing immediately, since every attempt to bootstrap failed, stopping now.");
            // Set before the delegate hears of the failure, so that a later abort() only logs and
            // cannot report a second ending.
            abortEntry_ = AbortEntry::AfterStopping;
        }
        triggerMarqueeFail();
        stop();
    }
}

// Only the first call has an effect. The stage is copied under the lock and acted on after its
// release, because most stages call the delegate, which may call back into this object.
void MQServiceOperation::abort() {
    AbortEntry entry;
    {
        Guard g(lock());
        if (aborted_) return;
        aborted_ = true;
        if (loadPending_) {
            // The delegate is being told of the load right now: the abort follows it.
            abortDeferred_ = true;
            return;
        }
        entry = abortEntry_;
        if (entry == AbortEntry::BeforeDismissingFinalService || entry == AbortEntry::BeforeDismissingErrorService) {
            abortEntry_ = AbortEntry::AfterStopping;
        }
    }
    runAbortEntry(entry);
}

// Stages fall into two kinds. With no page exchange open, the delegate is told and the operation
// stops now. With one open, only the delegate is told: after an abort at BeforeBundlesResponse,
// for example, the operation stays alive until "/services/loaded" reaches bundlesServiceDidLoad(),
// where advance() answers false and stop() is called.
void MQServiceOperation::runAbortEntry(AbortEntry entry) {
    switch (entry) {
        case AbortEntry::BeforeStarting:
            triggerMarqueeAbort();
            {
                // The base class was never started here, so its stop() is bypassed and the
                // operation is marked finished directly. Setting stopped_ turns a later stop()
                // into a no-op.
                Guard g(lock());
                stopped_ = true;
            }
            markFinished();
            break;
        case AbortEntry::BeforeBeginning:
            log('W', "Aborting before the service began, stopping now.");
            triggerMarqueeAbort();
            stop();
            break;
        case AbortEntry::BeforeBundlesNotification:
            log('W', "Aborting before loading screen request could be dispatched, stopping soon.");
            triggerMarqueeAbort();
            break;
        case AbortEntry::BeforeBundlesResponse:
            log('W', "Aborting before receiving a loading screen response, stopping soon.");
            triggerMarqueeAbort();
            break;
        case AbortEntry::BeforeNotifyingFinalService:
            log('W', "Aborting before service request could be dispatched, stopping soon.");
            triggerMarqueeAbort();
            break;
        case AbortEntry::BeforeFinalServiceResponse:
            log('W', "Aborting before receiving a service response, stopping soon.");
            triggerMarqueeAbort();
            break;
        case AbortEntry::BeforeDismissingFinalService:
            log('W', "Aborting before service was dismissed, stopping now.");
            // The authorizer outlives the loaded report, since the shown service may still ask for
            // URLs, so it has to be removed here along with the dismiss listener.
            forget("/urls/authorize");
            abortLoadedService();
            break;
        case AbortEntry::BeforeErrorServiceNotification:
            log('W', "Aborting before error screen request could be dispatched, stopping soon");
            triggerMarqueeAbort();
            break;
        case AbortEntry::BeforeErrorServiceResponse:
            log('W', "Aborting before receiving an error service response, stopping soon.");
            triggerMarqueeAbort();
            break;
        case AbortEntry::BeforeDismissingErrorService:
            log('W', "Aborting before error screen was dismissed, stopping now.");
            abortLoadedService();
            break;
        case AbortEntry::BeforeDismissingErrorBootstrap:
            log('W', "Aborting before bootstrap error screen was dismissed, stopping now.");
            abortLoadedService();
            break;
        case AbortEntry::AfterStopping:
            log('W', "Request to abort ignored, since service has already been scheduled to stop.");
            break;
    }
}

// Several paths may end the operation, such as an abort and a late page report; stopped_ lets only
// the first reach the base class.
void MQServiceOperation::stop() {
    {
        Guard g(lock());
        if (stopped_) return;
        stopped_ = true;
    }
    MQConcurrentOperation::stop();
}

// Replies -----------------------------------------------------------------------------------------------

Value MQServiceOperation::emptyReply() {
    return Value::dict({{"type", Value("commands")}, {"commands", Value::array()}});
}

// A command is a pair of name and arguments; this reply holds the single one ["bundles.load", {}].
Value MQServiceOperation::loadingScreenReply() {
    return Value::dict({{"type", Value("commands")},
                        {"commands", Value::array({Value::array({Value("bundles.load"), Value::dict()})})}});
}

Value MQServiceOperation::serviceReply() {
    // Authorization is added to a copy, so query_ keeps the parameters as they were given.
    Value signedQuery = query_;
    authorizeQuery(signedQuery);
    // With path_ "offers" this is the base URL followed by "/services/offers/?" and the query. The
    // page gets a URL here, where the other replies carry commands.
    const std::string url =
        MQEndpoint::apiBaseURL() + "/services/" + path_ + "/?" + MQStringUtil::stringWithQueryQuirky(signedQuery);
    return Value::dict({{"type", Value("request")}, {"url", Value(url)}});
}

// Built wholly on the client, from the cached or default error template, so it needs no answer
// from the service. "error.install" must precede "error.load", which runs the bundle just
// installed.
Value MQServiceOperation::errorScreenReply() {
    const std::string name = "error";
    // First of two renderings: it places the HTML template in the script as a JSON string, so
    // quotes and line breaks in it cannot end the literal. The second happens when the bundle
    // loads and fills in `error_message`.
    const std::string code = MQTemplating::renderTemplate(
        errorBundleTemplate(), Value::dict({{"template", Value(MQResources::errorHtmlTemplate())}}));
    // The token is derived from the fixed name and stays the same, while the hash follows the code
    // and so changes whenever the error template does.
    Value install = Value::dict({
        {"version", Value("1")},
        {"code", Value(code)},
        {"token", Value(MQStringUtil::b64DigestForString(name))},
        {"hash", Value(MQStringUtil::b64DigestForString(code))},
        {"name", Value(name)},
    });
    Value load = Value::dict({{"error_message", Value(kErrorScreenMessage)}});
    return Value::dict({{"type", Value("commands")},
                        {"commands", Value::array({Value::array({Value(name + ".install"), install}),
                                                   Value::array({Value(name + ".load"), load})})}});
}

// `update` only passes the new template on to "/error/update"; the running script keeps its own
// errorHtmlTemplate, so a replacement shows up once the bundle is built and installed again.
// `load` yields only after the HTML is in the document and the button is wired.
std::string_view MQServiceOperation::errorBundleTemplate() {
    return R"JS((function () {
  var errorHtmlTemplate = [[ template | json_encode ]];
  var bundle = {
    initialize: function (yield_) { yield_({load: bundle.load, update: bundle.update}); },
    update: function (yield_, newTemplate) {
      marquee.core.dispatch("/error/update", {value: newTemplate});
      yield_({success: true});
    },
    load: function (yield_, context) {
      marquee.core.dispatch("/webview/setBackgroundColor", {});
      marquee.core.dispatch("/templates/render",
        {template: errorHtmlTemplate, context: marquee.core.stringify(context)},
        function (html) {
          document.body.style.overflow = "hidden";
          document.body.innerHTML = html;
          // A template the service replaced may lack the button: without this test the script would
          // throw, never yield, and the overlay would stay up with no way back to the game.
          var button = document.getElementById("dismiss_button");
          if (button) button.onclick = function () { marquee.core.dispatch("/services/dismiss", {}); };
          yield_({success: true});
        });
    }
  };
  return bundle;
})())JS";
}

// Builders and listeners -----------------------------------------------------------------------------------

std::optional<Value> MQServiceOperation::answerCoreRequest(const Round& round, const std::function<Value()>& reply) {
    // The builder serves one request; the next exchange registers its own through askCore().
    forget("/services/request");
    // Held over the test, the registrations and reply(), so an abort falls either wholly before,
    // giving the empty reply, or wholly after, when the stage and listeners are in place.
    Guard g(lock());
    if (!aborted_) {
        abortEntry_ = round.answered;
        listen("/services/loaded", round.onLoaded);
        listen("/services/failed", round.onFailed);
        if (round.onAuthorize) listen("/urls/authorize", round.onAuthorize);
        return reply();
    }
    log('W', round.abortedText);
    // The delegate has already heard of the abort. The page still owes a report on the empty
    // reply, and the listeners set here use it only to clean up and stop.
    abortEntry_ = AbortEntry::AfterStopping;
    listen("/services/loaded", round.onAbortLoaded);
    listen("/services/failed", round.onAbortFailed);
    return emptyReply();
}

std::optional<Value> MQServiceOperation::bundlesNotificationResponse(const Value&) {
    // The null entry is the authorizer: of the three exchanges only the final service handles
    // "/urls/authorize".
    return answerCoreRequest({AbortEntry::BeforeBundlesResponse, &MQServiceOperation::bundlesServiceDidLoad,
                              &MQServiceOperation::bundlesServiceDidFail, nullptr,
                              "Service was aborted prior to loading screen notification, stopping now.",
                              &MQServiceOperation::bundlesServiceDidAbort, &MQServiceOperation::bundlesServiceAbortDidFail},
                             [] { return loadingScreenReply(); });
}

// Answers false to the page when the request was aborted meanwhile; the delegate is not told
// again, since runAbortEntry() did that.
std::optional<Value> MQServiceOperation::bundlesServiceDidLoad(const Value&) {
    forgetReports();
    if (!advance(AbortEntry::BeforeNotifyingFinalService, 'W',
                 "Service aborted prior to successful loading screen initialization, stopping now.")) {
        stop();
        return Value(false);
    }
    show();
    // The view is already visible at this point, so the loading screen covers the wait for the
    // service itself.
    askCore(&MQServiceOperation::finalServiceNotificationResponse);
    return Value(true);
}

// A failed loading screen is not yet a failure for the game: the error screen is tried first, and
// the delegate hears only how that one ends.
std::optional<Value> MQServiceOperation::bundlesServiceDidFail(const Value& query) {
    forgetReports();
    const std::string message = query.get("message").asString();
    if (!advance(AbortEntry::BeforeErrorServiceNotification, 'E',
                 "Service aborted prior to loading screen initialization failure: " + message + "; stopping now.",
                 [&] { log('E', "Loading screen failed to initialize: " + message + "; loading error screen."); },
                 AbortEntry::AfterStopping)) {
        stop();
        return std::nullopt;
    }
    askCore(&MQServiceOperation::errorServiceNotificationResponse);
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::finalServiceNotificationResponse(const Value&) {
    return answerCoreRequest({AbortEntry::BeforeFinalServiceResponse, &MQServiceOperation::finalServiceDidLoad,
                              &MQServiceOperation::finalServiceDidFail, &MQServiceOperation::authorizeUrl,
                              "Service was aborted prior to service notification, stopping now.",
                              &MQServiceOperation::finalServiceDidAbort, &MQServiceOperation::finalServiceAbortDidFail},
                             [this] { return serviceReply(); });
}

std::optional<Value> MQServiceOperation::finalServiceDidLoad(const Value&) {
    forgetReports();
    // The dismiss listener is set inside advance(), under its lock. Set afterwards, it could slip
    // in behind an abort that had already removed it, and stay registered. No show() is needed,
    // because the loading screen has made the view visible.
    if (!advance(AbortEntry::BeforeDismissingFinalService, 'W',
                 "Service was aborted prior to loading successfully, stopping now.",
                 [this] { listen("/services/dismiss", &MQServiceOperation::finalServiceWasDismissed); })) {
        stop();
        return Value(false);
    }
    return Value(true);
}

std::optional<Value> MQServiceOperation::finalServiceDidFail(const Value& query) {
    forgetReports();
    // The error screen that follows registers no authorizer, so this one would otherwise linger
    // after its service failed.
    forget("/urls/authorize");
    const std::string message = query.get("message").asString();
    if (!advance(AbortEntry::BeforeErrorServiceNotification, 'E',
                 "Service was aborted prior to initialization failure: " + message + "; stopping now.",
                 [&] { log('E', "Service failed to load: " + message + "; loading error screen."); })) {
        stop();
        return std::nullopt;
    }
    askCore(&MQServiceOperation::errorServiceNotificationResponse);
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::finalServiceWasDismissed(const Value&) {
    dismissUnlessAborted("Service was aborted prior to dismissal, already stopped.", true);
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::errorServiceNotificationResponse(const Value&) {
    return answerCoreRequest({AbortEntry::BeforeErrorServiceResponse, &MQServiceOperation::errorServiceDidLoad,
                              &MQServiceOperation::errorServiceDidFail, nullptr,
                              "Service was aborted prior to error screen notification, stopping now.",
                              &MQServiceOperation::errorServiceDidAbort, &MQServiceOperation::errorServiceAbortDidFail},
                             [] { return errorScreenReply(); });
}

std::optional<Value> MQServiceOperation::errorServiceDidLoad(const Value&) {
    forgetReports();
    if (!advance(AbortEntry::BeforeDismissingErrorService, 'W',
                 "Service was aborted prior to error screen loading successfully, stopping now.",
                 [this] { listen("/services/dismiss", &MQServiceOperation::errorServiceWasDismissed); })) {
        stop();
        return Value(false);
    }
    // Needed when the loading screen itself failed and nothing was shown yet; after a service
    // failure the view is already up and this does nothing.
    show();
    return Value(true);
}

// The end of the fallbacks: with no screen left to show, the game is told of the failure. After an
// abort it has had its final call already, so only the stop remains.
std::optional<Value> MQServiceOperation::errorServiceDidFail(const Value& query) {
    forgetReports();
    const std::string message = query.get("message").asString();
    if (advance(AbortEntry::AfterStopping, 'W',
                "Service was aborted prior to error screen failure: " + message + "; stopping now.",
                [&] { log('E', "Error screen failed to load: " + message + "; stopping now."); },
                AbortEntry::AfterStopping)) {
        triggerMarqueeFail();
    }
    stop();
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::errorServiceWasDismissed(const Value&) {
    dismissUnlessAborted("Service was dismissed prior to error screen dismissal, already stopped.", false);
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::errorBootstrapWasDismissed(const Value&) {
    dismissUnlessAborted("Service was aborted before bootstrap error screen was dismissed, already stopped.", false);
    return std::nullopt;
}

// Ends an aborted exchange without a delegate call, because the abort was reported when it was
// requested.
std::optional<Value> MQServiceOperation::stopAfterAbort() {
    forgetReports();
    stop();
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::stopAfterFailedAbort(const Value& query, const char* what) {
    forgetReports();
    log('E', what + query.get("message").asString() + "; stopping now.");
    stop();
    return std::nullopt;
}

std::optional<Value> MQServiceOperation::bundlesServiceDidAbort(const Value&) { return stopAfterAbort(); }
std::optional<Value> MQServiceOperation::finalServiceDidAbort(const Value&) { return stopAfterAbort(); }
std::optional<Value> MQServiceOperation::errorServiceDidAbort(const Value&) { return stopAfterAbort(); }

std::optional<Value> MQServiceOperation::bundlesServiceAbortDidFail(const Value& query) {
    return stopAfterFailedAbort(query, "Loading screen response failed to abort: ");
}
std::optional<Value> MQServiceOperation::finalServiceAbortDidFail(const Value& query) {
    return stopAfterFailedAbort(query, "Service failed to abort: ");
}
std::optional<Value> MQServiceOperation::errorServiceAbortDidFail(const Value& query) {
    return stopAfterFailedAbort(query, "Error screen failed to abort: ");
}

// The "query" parameter is expected to be a string holding a JSON dictionary, such as {"x": 1}. If
// it is missing, malformed or of another type, the URL is still built, with only what
// authorizeQuery() adds.
std::optional<Value> MQServiceOperation::authorizeUrl(const Value& query) {
    Value params = Value::dict();
    if (query.get("query").isString()) {
        auto decoded = MQJsonUtil::decode(query.get("query").stringView());
        if (decoded && decoded->isDictionary()) params = *decoded;
    }
    authorizeQuery(params);
    // Nothing is inserted between base URL and path, so the page must supply the leading slash, as
    // in "/a" giving the base URL, "/a?" and the query.
    return Value(MQEndpoint::apiBaseURL() + query.get("path").asString() + "?" +
                 MQStringUtil::stringWithQueryQuirky(params));
}

}  // namespace gw
