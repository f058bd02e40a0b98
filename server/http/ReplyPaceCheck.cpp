/*
 * Keeps a client's account as one time point, which newly taken bytes or a spell with nothing
 * waiting move forward; settle() sets it, and behind() updates it and compares its lag with the
 * allowance.
 */
#include "server/http/ReplyPaceCheck.h"

#include <algorithm>

namespace gw::server {

void ReplyPaceCheck::settle(Clock::time_point now, uint64_t taken) {
    mPaidUpTo = now;
    mTaken = taken;
}

bool ReplyPaceCheck::behind(Clock::time_point now, uint64_t taken, bool waiting) {
    const uint64_t newly = taken > mTaken ? taken - mTaken : 0;
    mTaken = std::max(mTaken, taken);
    if (!waiting) {
        mPaidUpTo = now;
    } else if (mLeastRate == 0) {
        if (newly > 0) mPaidUpTo = now;
    } else {
        // At a least rate of 1000, 500 new bytes pay for 0.5 s.
        const auto paid = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(newly) / static_cast<double>(mLeastRate)));
        mPaidUpTo = std::min(now, mPaidUpTo + paid);
    }
    return now - mPaidUpTo > mAllowed;
}

}  // namespace gw::server
