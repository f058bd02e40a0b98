#pragma once
// The phone's text-message and mail composers, as stand-ins for inviting people outside the network
// by hand. Linux sends neither, so by default a composer answers as a phone that cannot send (no SIM,
// no mail account): canSend is false and composing ends Failed at once. Tests let it send and choose
// what the player does with the next message (send or cancel); every message sent is kept for them.
//
// Completions run later on the main run loop, never inside the call. Main thread only.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace gw {

class MessageComposer {
public:
    enum class Kind { TextMessage, Mail };
    enum class Result { Sent, Cancelled, Failed };

    struct Message {
        std::vector<std::string> recipients;
        std::string subject;  // mail only
        std::string body;
    };

    // The text-message composer and the mail composer.
    static MessageComposer& textMessages();
    static MessageComposer& mail();

    bool canSend() const { return mCanSend; }
    // Shows the composer with `message`; `completion(result)` runs later. A composer that cannot send
    // fails; otherwise the next queued result (Sent when none is queued: the player sends what was
    // prepared), and a sent message is kept.
    void compose(Message message, std::function<void(Result result)> completion);

    // Filling, for tests ----------------------------------------------------------
    void setCanSend(bool canSend) { mCanSend = canSend; }
    void queueResult(Result result) { mResults.push_back(result); }
    const std::vector<Message>& sent() const { return mSent; }
    // Cannot send, nothing queued or kept.
    void reset();

private:
    bool mCanSend = false;
    std::deque<Result> mResults;
    std::vector<Message> mSent;
};

}  // namespace gw
