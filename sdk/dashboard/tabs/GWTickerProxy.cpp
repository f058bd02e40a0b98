/*
 * Hands out ticker messages in turn from one process-wide list. A request is either answered from
 * the list at once, or its recipient is parked and page 1 is asked of the server; the reply fills
 * the list and replays the parked request through the same path. A list made by queueing a message
 * counts as existing too, so later requests are served from it.
 */
#include "sdk/dashboard/tabs/GWTickerProxy.h"

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/services/community/GWTicker.h"

namespace gw {
namespace {

constexpr size_t kInitialCapacity = 10;

}  // namespace

GWTickerProxy* GWTickerProxy::sharedInstance() {
    static GWTickerProxy* proxy = [] {
        auto* p = new GWTickerProxy;
        p->retain();  // lives for the process
        return p;
    }();
    return proxy;
}

void GWTickerProxy::getNextMessage(GWTickerProxyRecipient* recipient) { sharedInstance()->nextMessageFor(recipient); }

void GWTickerProxy::nextMessageFor(GWTickerProxyRecipient* recipient) {
    if (mHasMessages) {
        // Wraps before reading: with three messages, index 3 becomes 0.
        if (mCurrMessageIndex >= mTickerMessages.size()) mCurrMessageIndex = 0;
        if (mTickerMessages.empty() || !recipient) return;
        std::string message = mTickerMessages[mCurrMessageIndex];
        // The message is copied and the index moved on before the call out, since the recipient
        // may ask again or queue a message from inside it.
        ++mCurrMessageIndex;
        recipient->newTickerMessage(message);
        return;
    }
    mRecipient = recipient;
    _kickTicker();
}

void GWTickerProxy::_kickTicker() {
    // Offline the recipient stays parked, and a later request made online starts the fetch.
    if (!Gameweave::isOnline()) return;
    GWTickerService::getPage(1, GWDelegate(this, &GWTickerProxy::_tickerMessagesRecieved),
                             GWDelegate(this, &GWTickerProxy::_tickerMessagesFailed));
}

void GWTickerProxy::_tickerMessagesRecieved(GWPaginatedSeries& page) {
    std::vector<std::string> messages;
    for (const Ref<GWTicker>& ticker : page.objectsOf<GWTicker>()) messages.push_back(ticker->message());
    mTickerMessages = std::move(messages);
    mHasMessages = true;
    if (GWTickerProxyRecipient* waiting = mRecipient) {
        // Cleared before delivery, so a second reply cannot serve the same recipient again.
        mRecipient = nullptr;
        nextMessageFor(waiting);
    }
}

void GWTickerProxy::queueNewMessage(const std::string& message) {
    GWTickerProxy* self = sharedInstance();
    if (!self->mHasMessages) {
        self->mTickerMessages.reserve(kInitialCapacity);
        self->mHasMessages = true;
    }
    // The index stays put: at 0 the new message is the next one out, otherwise it waits for the
    // wrap.
    self->mTickerMessages.insert(self->mTickerMessages.begin(), message);
}

void GWTickerProxy::neverMind(GWTickerProxyRecipient* recipient) {
    GWTickerProxy* self = sharedInstance();
    if (self->mRecipient == recipient) self->mRecipient = nullptr;
}

void GWTickerProxy::reset() {
    mTickerMessages.clear();
    mHasMessages = false;
    mCurrMessageIndex = 0;
    mRecipient = nullptr;
}

}  // namespace gw
