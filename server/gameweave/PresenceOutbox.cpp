#include "server/gameweave/PresenceOutbox.h"

namespace gw::server {

void PresenceOutbox::open(Push push) {
    std::lock_guard lock(mMutex);
    mPush = std::move(push);
}

bool PresenceOutbox::push(int64_t userId, const std::string& xml) const {
    std::lock_guard lock(mMutex);
    return mPush && mPush(userId, xml);
}

}  // namespace gw::server
