#pragma once
// The bridge from the promotion pages to the client. A page sends a command by navigating to
// "marquee+sdk://dispatch/<path>?_client_hash=<h>&callback=<name>&...". The dispatcher takes the
// URL only when its client hash is the next link of the hash chain that only a script given the
// client secret can compute, runs the command registered for the path on a serial queue, and, when
// the page named a callback, calls it back with the next link and the command's result.
//
// The chain: link n is the hex SHA-1 of "<n>:<client secret>". Every dispatch that reaches the hash
// check uses one link, refused or not, and every callback uses one more.
//
// Registration is safe from any thread; dispatchWithURL runs on the main thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/OperationQueue.h"
#include "promo/bridge/MQCommandOperation.h"

namespace gw {

class MQWebView;

class MQCommandDispatcher : public Object {
public:
    // Makes a fresh command operation for one dispatch.
    using OperationMaker = std::function<Ref<MQCommandOperation>()>;

    static constexpr std::string_view kScheme = "marquee+sdk";
    static constexpr std::string_view kHost = "dispatch";

    MQCommandDispatcher();

    // The next link of the chain; uses up one counter value.
    std::string nextHash();
    // The secret the page's script gets (27 characters of URL-safe Base64, fresh for each dispatcher).
    const std::string& clientSecret() const { return clientSecret_; }
    // The counter value the next link will use.
    int counter() const;

    // Registers `selector` of `target` for `path`, replacing any earlier registration: each dispatch
    // makes an MQInvocationCommandOperation of them. A `Ref` target is retained while the
    // registration stands, a plain pointer is not (the view and the dispatcher register themselves).
    template <typename Target, typename Selector>
    void setTarget(Target target, Selector selector, std::string_view path) {
        setInvocation([target = std::move(target), selector]() -> Ref<MQCommandOperation> {
            return MQInvocationCommandOperation::operationWithTarget(target, selector);
        }, path);
    }
    // Registers a maker of command operations for `path`, replacing any earlier registration.
    void setInvocation(OperationMaker maker, std::string_view path);
    // Removes the registration of `path`; nothing when there is none.
    void removeListenerForPath(std::string_view path);
    bool hasListenerForPath(std::string_view path) const;

    // Takes `url` as a command when it is one and its client hash is right (see above): queues the
    // command and its callback and answers true. Answers false, so that the page goes on with the
    // navigation, for any other URL; refusals are logged.
    bool dispatchWithURL(const std::string& url, MQWebView* webView);

    // Whether `url` is of the command scheme and host, whatever its path and hash.
    static bool isCommandURL(std::string_view url);

    // The serial queue the commands run on.
    OperationQueue* dispatches() const { return dispatches_.get(); }

private:
    Ref<OperationQueue> dispatches_;
    const std::string clientSecret_;
    mutable std::mutex mutex_;  // guards counter_ and operations_
    int counter_ = 0;
    std::map<std::string, OperationMaker, std::less<>> operations_;
};

}  // namespace gw
