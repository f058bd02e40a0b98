#pragma once
// The notice of a challenge sent to the local player: text "New Challenge!", category 3, type 5.

#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/banners/GWNotificationData.h"

namespace gw {

class GWReceivedChallengeNotificationData : public GWNotificationData {
public:
    GWReceivedChallengeNotificationData() : GWNotificationData("New Challenge!", 3, 5) {}

    // A notice of `challengeToUser` (retained; may be null).
    static Ref<GWReceivedChallengeNotificationData> dataWithChallengeToUser(Ref<Object> challengeToUser);

    Object* receivedChallengeToUser() const { return mReceivedChallengeToUser.get(); }
    void setReceivedChallengeToUser(Ref<Object> challenge) { mReceivedChallengeToUser = std::move(challenge); }
    // The challenge as the banner reads it; null when there is none or it cannot be read so.
    const GWBannerChallenge* bannerChallenge() const {
        return dynamic_cast<const GWBannerChallenge*>(mReceivedChallengeToUser.get());
    }

private:
    Ref<Object> mReceivedChallengeToUser;  // retained; may be null
};

}  // namespace gw
