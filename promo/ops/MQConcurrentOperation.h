#pragma once
// The base of every step of the promotion client (web-view steps, commands, animations): an
// operation that runs concurrently, executing from start() until stop(), which may be called from
// any thread. start() runs under the operation's own lock, which subclasses share through lock().

#include <mutex>

#include "platform/foundation/Operation.h"

namespace gw {

class MQConcurrentOperation : public Operation {
public:
    // Marks the operation executing. Subclasses call it first and go on from there.
    void start() override;
    // Clears executing and marks the operation finished; its queue then moves on. Further calls do
    // nothing.
    virtual void stop();

protected:
    // The operation's own lock: held around state changes that must not interleave with start().
    std::recursive_mutex& lock() { return lock_; }
    // Marks the operation finished without it having run (an operation dropped before its turn).
    void markFinished() { setFinished(true); }

private:
    std::recursive_mutex lock_;
};

}  // namespace gw
