/*
 * Keeps one process-wide record of whether audio is active or interrupted. An interruption changes
 * the flags first and then goes through notify to the main thread, so a listener called at once
 * already sees the new state.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/RunLoop.h"

namespace gw {

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

void AudioSession::initialize(InterruptionListener listener) { listener_ = std::move(listener); }

int AudioSession::setActive(bool active) {
    if (active && interrupted_) return kErrorInterrupted;
    active_ = active;
    return kOk;
}

void AudioSession::beginInterruption() {
    if (interrupted_) return;
    interrupted_ = true;
    active_ = false;
    notify(Interruption::Begin);
}

// active_ stays false here; sound resumes after a setActive(true), which is accepted again once
// interrupted_ is cleared.
void AudioSession::endInterruption() {
    if (!interrupted_) return;
    interrupted_ = false;
    notify(Interruption::End);
}

void AudioSession::notify(Interruption state) {
    performOnMain([this, state] {
        // Copied: the listener may replace itself.
        if (InterruptionListener listener = listener_) listener(state);
    });
}

void AudioSession::resetForTesting() { *this = AudioSession(); }

}  // namespace gw
