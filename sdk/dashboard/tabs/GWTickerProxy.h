#pragma once
// The news ticker's messages for the whole process: the list is fetched from the server (page 1 of
// the ticker service) the first time a message is asked for while online, and then handed out round
// robin for the life of the process. A message queued by the game goes to the front of the list and
// comes up after the next wrap. At most one recipient waits for the list; it is not retained, and a
// recipient that goes away says so with neverMind. Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWPaginatedSeries;

class GWTickerProxyRecipient {
public:
    virtual ~GWTickerProxyRecipient() = default;
    virtual void newTickerMessage(const std::string& message) = 0;
};

class GWTickerProxy : public Object, public GWCallbackable {
public:
    // The one proxy, made on first use and never destroyed.
    static GWTickerProxy* sharedInstance();

    // Hands `recipient` the next message at once when the list exists (nothing when it is empty);
    // else remembers it (replacing any other) and asks the server while online.
    static void getNextMessage(GWTickerProxyRecipient* recipient);
    // Puts `message` at the front of the list (made when there is none).
    static void queueNewMessage(const std::string& message);
    // Forgets `recipient` when it is the one waiting.
    static void neverMind(GWTickerProxyRecipient* recipient);

    void _kickTicker();
    // The server's page of tickers (a GWPaginatedSeries of GWTicker).
    void _tickerMessagesRecieved(GWPaginatedSeries& page);
    void _tickerMessagesFailed(Object*) {}

    bool canReceiveCallbacksNow() const override { return true; }
    std::string className() const override { return "GWTickerProxy"; }

    // Inspection, and a fresh start for tests.
    bool hasMessages() const { return mHasMessages; }
    const std::vector<std::string>& tickerMessages() const { return mTickerMessages; }
    unsigned currMessageIndex() const { return mCurrMessageIndex; }
    GWTickerProxyRecipient* recipient() const { return mRecipient; }
    void reset();

private:
    void nextMessageFor(GWTickerProxyRecipient* recipient);

    std::vector<std::string> mTickerMessages;
    bool mHasMessages = false;             // the list exists (it may be empty)
    unsigned mCurrMessageIndex = 0;        // the next message handed out
    GWTickerProxyRecipient* mRecipient = nullptr;  // not retained
};

}  // namespace gw
