#pragma once
// One request of the game ("charts", "community" or any service path), from the moment it is queued
// to the moment its content is dismissed, fails or is aborted. It fetches nothing itself: it answers
// the page's core script, which asks for instructions through "/services/request", and follows the
// core's reports ("/services/loaded", "/services/failed", "/services/dismiss") through up to three
// rounds: the loading screen, the service's own page and, after a failure, the client's error screen.
//
// One abort entry says what an abort means at each point (see AbortEntry). Every test of `aborted`
// and every change of the entry happens under the operation's lock; calls that wait for the main
// thread (the delegate, page scripts, the fade) are made after the lock is released, so that the
// main thread, which aborts when the game asks for another service, never waits on a thread that
// waits on it.

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "promo/bootstrap/MQWebViewOperation.h"
#include "promo/ops/MQInvocation.h"
#include "promo/service/MQRequestDelegate.h"

namespace gw {

class MQServiceOperation : public MQWebViewOperation {
public:
    // The states, named by what an abort does in them.
    enum class AbortEntry {
        BeforeStarting,
        BeforeBeginning,
        BeforeBundlesNotification,
        BeforeBundlesResponse,
        BeforeNotifyingFinalService,
        BeforeFinalServiceResponse,
        BeforeDismissingFinalService,
        BeforeErrorServiceNotification,
        BeforeErrorServiceResponse,
        BeforeDismissingErrorService,
        BeforeDismissingErrorBootstrap,
        AfterStopping,
    };

    static constexpr const char* kFailedText = "Service failed to load.";
    static constexpr const char* kAbortedText = "Service manually aborted.";
    static constexpr const char* kErrorScreenMessage = "Marquee is experiencing some technical difficulties.  Please bear with us.";

    // `view`, `delegate` and `context` are retained; `query` holds the service parameters.
    MQServiceOperation(MQWebView* view, std::string path, Value query, MQRequestDelegate* delegate, Object* context);

    // "<marquee://charts (0x...)>"
    std::string description() const;
    const std::string& path() const { return path_; }
    AbortEntry abortEntry() const;
    bool isAborted() const;

    void start() override;
    // Records that the bootstrap has finished; begins when the operation is already running.
    void bootstrapDidFinish();
    // Chooses the first round by the bootstrap's outcome.
    void begin();
    // Aborts once; a second call does nothing.
    void abort();
    // Finishes the operation; later calls do nothing.
    void stop() override;

    // Replies to "/services/request".
    std::optional<Value> bundlesNotificationResponse(const Value& query);
    std::optional<Value> finalServiceNotificationResponse(const Value& query);
    std::optional<Value> errorServiceNotificationResponse(const Value& query);
    // The core's reports.
    std::optional<Value> bundlesServiceDidLoad(const Value& query);
    std::optional<Value> bundlesServiceDidFail(const Value& query);
    std::optional<Value> finalServiceDidLoad(const Value& query);
    std::optional<Value> finalServiceDidFail(const Value& query);
    std::optional<Value> finalServiceWasDismissed(const Value& query);
    std::optional<Value> errorServiceDidLoad(const Value& query);
    std::optional<Value> errorServiceDidFail(const Value& query);
    std::optional<Value> errorServiceWasDismissed(const Value& query);
    std::optional<Value> errorBootstrapWasDismissed(const Value& query);
    // The core's reports on the empty reply given after an abort: each stops the operation.
    std::optional<Value> bundlesServiceDidAbort(const Value& query);
    std::optional<Value> finalServiceDidAbort(const Value& query);
    std::optional<Value> errorServiceDidAbort(const Value& query);
    std::optional<Value> bundlesServiceAbortDidFail(const Value& query);
    std::optional<Value> finalServiceAbortDidFail(const Value& query);
    std::optional<Value> errorServiceAbortDidFail(const Value& query);
    // "/urls/authorize": "<base><path>?<signed query>" for the page's `path` and `query` (JSON).
    std::optional<Value> authorizeUrl(const Value& query);

    // The reply shapes.
    static Value emptyReply();
    static Value loadingScreenReply();
    Value serviceReply();
    static Value errorScreenReply();
    // The error bundle script the error-screen reply installs, before rendering.
    static std::string_view errorBundleTemplate();

private:
    using Member = std::optional<Value> (MQServiceOperation::*)(const Value&);
    // One answer to "/services/request": the state it leads to and the listeners of the round.
    struct Round {
        AbortEntry answered;
        Member onLoaded;
        Member onFailed;
        Member onAuthorize;         // null when the round takes no "/urls/authorize"
        const char* abortedText;  // logged when the request comes after an abort
        Member onAbortLoaded;     // the listeners of the empty reply given after an abort
        Member onAbortFailed;
    };
    // What the abort listeners share: stop, after logging `what` with the core's message on a failure.
    std::optional<Value> stopAfterAbort();
    std::optional<Value> stopAfterFailedAbort(const Value& query, const char* what);
    // Answers the core's request: the round's reply, or the empty one after an abort.
    std::optional<Value> answerCoreRequest(const Round& round, const std::function<Value()>& reply);
    // Calls `selector` on the delegate, if any, with `args`, on the main thread, and waits for it.
    template <typename Selector, typename... Args>
    void tellDelegate(Selector selector, Args... args) {
        if (delegate_) MQInvocation::performSelectorOnMainThread(selector, delegate_.get(), std::move(args)...);
    }
    void listen(const char* path, Member member);
    void forget(const char* path);
    void forgetReports();
    // Registers `builder` for "/services/request" and has the page's core ask.
    void askCore(Member builder);
    void show();
    void dismissLoadedService();
    void abortLoadedService();
    // Under the lock: unless aborted, runs `also` and moves to `next` (answering true); after an
    // abort logs `abortedText`, moves to `abortedNext` when one is given, and answers false.
    bool advance(AbortEntry next, char abortedLevel, const std::string& abortedText,
                 const std::function<void()>& also = {}, std::optional<AbortEntry> abortedNext = std::nullopt);
    // The player closed the content: dismisses it unless an abort came first (then logs `abortedText`).
    void dismissUnlessAborted(const char* abortedText, bool forgetAuthorize);
    void log(char level, const std::string& text) const;

    void triggerMarqueeLoad();
    void triggerMarqueeDismiss();
    void triggerMarqueeFail();
    void triggerMarqueeAbort();
    // Runs what `entry` does on an abort; called after `aborted` was set, outside the lock.
    void runAbortEntry(AbortEntry entry);

    const std::string path_;
    const Value query_;
    Ref<MQRequestDelegate> delegate_;
    Ref<Object> context_;

    // Under lock():
    bool aborted_ = false;
    bool webViewShown_ = false;
    bool bootstrapDidFinish_ = false;
    bool began_ = false;
    bool stopped_ = false;
    bool loadPending_ = false;    // the delegate is being told of the load
    bool abortDeferred_ = false;  // an abort came while it was; its entry runs after the load call
    AbortEntry abortEntry_ = AbortEntry::BeforeStarting;
};

}  // namespace gw
