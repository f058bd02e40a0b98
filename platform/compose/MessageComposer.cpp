/*
 * Settles the outcome inside compose and delivers it afterwards through the main run loop. Each
 * composer is its own instance, so the results queued for one never answer the other.
 */
#include "platform/compose/MessageComposer.h"

#include "platform/foundation/RunLoop.h"

namespace gw {

MessageComposer& MessageComposer::textMessages() {
    static MessageComposer composer;
    return composer;
}

MessageComposer& MessageComposer::mail() {
    static MessageComposer composer;
    return composer;
}

void MessageComposer::compose(Message message, std::function<void(Result result)> completion) {
    Result result = Result::Failed;
    if (mCanSend) {
        result = Result::Sent;
        // Without a queued result Sent stands; a composer that cannot send leaves the queue as it
        // is.
        if (!mResults.empty()) {
            result = mResults.front();
            mResults.pop_front();
        }
        if (result == Result::Sent) mSent.push_back(std::move(message));
    }
    RunLoop::main().performAfterDelay(0, [completion = std::move(completion), result] {
        if (completion) completion(result);
    });
}

void MessageComposer::reset() { *this = MessageComposer(); }

}  // namespace gw
