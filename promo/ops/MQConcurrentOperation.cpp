/*
 * Marks an operation executing under its lock, then finished once stop() runs.
 */
#include "promo/ops/MQConcurrentOperation.h"

namespace gw {

void MQConcurrentOperation::start() {
    std::lock_guard guard(lock_);
    setExecuting(true);
}

void MQConcurrentOperation::stop() {
    setExecuting(false);
    setFinished(true);
}

}  // namespace gw
