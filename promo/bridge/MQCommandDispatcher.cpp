/*
 * Turns a page's navigation into a queued command: the URL is split, its hash compared with the
 * next link, its path looked up, and the operation made for it put on the serial queue. The
 * counter and the table of makers share one mutex, which is held only for short reads and changes,
 * not while hashing or while a maker runs. A callback, when named, is queued as a second operation
 * behind the command.
 */
#include "promo/bridge/MQCommandDispatcher.h"

#include "platform/foundation/Ascii.h"
#include "promo/bridge/MQDispatchCallbackOperation.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"

namespace gw {
namespace {

struct CommandURL {
    std::string scheme, host, path, query;
};

// Splits "scheme://host/path?query#fragment"; nullopt when there is no "://".
std::optional<CommandURL> splitURL(std::string_view url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    CommandURL out;
    out.scheme = Ascii::lowered(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (auto q = rest.find('?'); q != std::string_view::npos) {
        out.query = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    auto slash = rest.find('/');
    out.host = Ascii::lowered(rest.substr(0, slash));
    out.path = slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));
    return out;
}

}  // namespace

MQCommandDispatcher::MQCommandDispatcher() : dispatches_(make<OperationQueue>(1)), clientSecret_(MQStringUtil::uuid()) {}

std::string MQCommandDispatcher::nextHash() {
    int n;
    {
        std::lock_guard lock(mutex_);
        n = counter_++;
    }
    return MQStringUtil::hexDigestForString(std::to_string(n) + ":" + clientSecret_);
}

int MQCommandDispatcher::counter() const {
    std::lock_guard lock(mutex_);
    return counter_;
}

void MQCommandDispatcher::setInvocation(OperationMaker maker, std::string_view path) {
    OperationMaker old;  // released outside the lock: it may hold the last reference to its target
    // Locals are destroyed in reverse order, so the guard unlocks before `old` is released;
    // swapping the two declarations would run the target's destructor under the mutex.
    std::lock_guard lock(mutex_);
    auto& slot = operations_[std::string(path)];
    old = std::move(slot);
    slot = std::move(maker);
}

void MQCommandDispatcher::removeListenerForPath(std::string_view path) {
    OperationMaker old;
    std::lock_guard lock(mutex_);
    auto it = operations_.find(path);
    if (it == operations_.end()) return;
    old = std::move(it->second);
    operations_.erase(it);
}

bool MQCommandDispatcher::hasListenerForPath(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return operations_.find(path) != operations_.end();
}

bool MQCommandDispatcher::isCommandURL(std::string_view url) {
    auto parts = splitURL(url);
    return parts && parts->scheme == kScheme && parts->host == kHost;
}

bool MQCommandDispatcher::dispatchWithURL(const std::string& url, MQWebView* webView) {
    auto parts = splitURL(url);
    if (!parts || parts->scheme != kScheme || parts->host != kHost) return false;
    Value query = MQStringUtil::dictionaryWithQueryString(parts->query);

    const Value& given = query.get("_client_hash");
    const std::string expected = nextHash();
    if (!given.isString() || given.stringView() != expected) {
        mqLog('E', "[DISPATCHER] Received unauthorized client dispatch");
        return false;
    }

    // The maker is copied out and called after the lock is gone, so a listener removed meanwhile
    // cannot destroy it in mid-call, and code it runs may use the dispatcher again.
    OperationMaker maker;
    {
        std::lock_guard lock(mutex_);
        auto it = operations_.find(parts->path);
        if (it != operations_.end()) maker = it->second;
    }
    // The link stays used although nothing runs, in step with the page, whose own counter moved on
    // when it built the URL.
    if (!maker) {
        mqLog('W', "[DISPATCHER] Recieved client dispatch with no registered handler: " + parts->path);
        return false;
    }

    Ref<MQCommandOperation> operation = maker();
    if (!operation) return false;
    const Value callback = query.get("callback");
    operation->setQuery(query);
    dispatches_->addOperation(operation);

    if (callback.isString()) {
        // The callback is evaluated as the page gave it: only a script holding the client secret passes
        // the hash check above, and such a script already runs in that page.
        auto call = make<MQDispatchCallbackOperation>(operation.get(), callback.asString(), webView, nextHash());
        // A command may finish long after its start() returns, and the callback must not read the
        // result before then. Its link was taken at dispatch: a command on link 0 has its callback
        // on link 1, and the page's next command needs link 2.
        call->addDependency(operation.get());
        dispatches_->addOperation(call);
    }
    return true;
}

}  // namespace gw
