#include "server/gameweave/PresenceOutbox.h"

#include <utility>

namespace gw::server {

void PresenceOutbox::open(Push push) {
    std::lock_guard lock(mMutex);
    std::swap(mPush, push);  // the replaced push goes after the lock
}

bool PresenceOutbox::push(int64_t userId, const std::string& xml) const {
    std::lock_guard lock(mMutex);
    return mPush && mPush(userId, xml);
}

}  // namespace gw::server
