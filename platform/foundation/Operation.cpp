/*
 * Keeps the flags and the finish callbacks under one mutex; setFinished takes the callbacks in the
 * same locked step that sets the flag, so one registered meanwhile is either in that list or run
 * directly by whenFinished, once in both cases.
 */
#include "platform/foundation/Operation.h"

namespace gw {

Operation::~Operation() = default;

void Operation::start() {
    setExecuting(true);
    if (!isCancelled()) main();
    setExecuting(false);
    setFinished(true);
}

void Operation::cancel() {
    std::lock_guard lock(stateMutex_);
    cancelled_ = true;
}

bool Operation::isCancelled() const {
    std::lock_guard lock(stateMutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(stateMutex_);
    return executing_;
}

bool Operation::isFinished() const {
    std::lock_guard lock(stateMutex_);
    return finished_;
}

void Operation::addDependency(Operation* dependency) {
    // An operation that waited for itself could not become ready in a queue, so it is dropped here
    // like null.
    if (dependency && dependency != this) dependencies_.push_back(Ref<Operation>(dependency));
}

void Operation::whenFinished(std::function<void()> fn) {
    {
        std::lock_guard lock(stateMutex_);
        if (!finished_) {
            finishObservers_.push_back(std::move(fn));
            return;
        }
    }
    // Reached with the lock released: fn may ask this operation for its state, and the mutex is
    // not recursive.
    fn();
}

void Operation::setExecuting(bool executing) {
    std::lock_guard lock(stateMutex_);
    executing_ = executing;
}

void Operation::setFinished(bool finished) {
    if (!finished) return;
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(stateMutex_);
        if (finished_) return;
        finished_ = true;
        observers.swap(finishObservers_);
    }
    Ref<Operation> self(this);  // an observer may drop the last other reference
    for (auto& fn : observers) fn();
}

}  // namespace gw
