#pragma once
// The banner of a challenge sent to the local player: the challenge's icon (downloaded when it has
// one), the challenger's picture and "<name> has challenged you!". It slides in when the icon is
// ready and stays 4 s. Main thread only.

#include <string>

#include "sdk/core/banners/GWNotificationView.h"

namespace gw {

class GWReceivedChallengeNotificationData;

class GWChallengeNotificationView : public GWNotificationView {
public:
    static std::string notificationViewName() { return "ChallengeNotificationView"; }
    static constexpr double kOnScreenSeconds = 4.0;

    // Loads a banner and configures it with `data` (null: a banner without a challenge) in `view` on
    // the next run-loop turn.
    static void showChallengeNotice(GWReceivedChallengeNotificationData* data, View* view);
    void configureWithNotificationData(GWReceivedChallengeNotificationData* data, View* view);

    // The challenge shown (retained); null when none.
    Object* challengeToUser() const { return mChallengeToUser.get(); }
    GWNotificationImageView* challengeIcon() const { return mChallengeIcon.get(); }
    GWNotificationImageView* challengerProfileImage() const { return mChallengerProfileImage.get(); }
    Label* challengerText() const { return mChallengerText.get(); }
    // The base's parts and "challengeIcon", "challengerProfileImage", "challengerText".
    bool bindPart(const std::string& name, Object* part) override;

private:
    void _iconFinishedDownloading();

    Ref<Object> mChallengeToUser;  // retained; may be null
    Ref<GWNotificationImageView> mChallengeIcon;
    Ref<GWNotificationImageView> mChallengerProfileImage;
    Ref<Label> mChallengerText;
};

}  // namespace gw
