#pragma once
// The page "SocialNotification": before a social notification is posted to the player's linked
// networks, asks whether to post it. It shows the notification's image (fetched by name from the
// server when the notification has no URL yet) and text, the icons of up to two networks, and a
// "Remember my choice" switch. "Publish" posts the notification, "Don't Publish" does not; either way
// the choice is stored only when the switch is on, and the page goes. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/gameweave/GWSocialNotificationPage.h"
#include "sdk/services/social/GWSocialNotification.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWSocialNotificationController : public GWViewController, public GWSocialNotificationPage {
public:
    GWSocialNotification* socialNotification() const { return mSocialNotification.get(); }
    void setSocialNotification(GWSocialNotification* notification) override {
        mSocialNotification = Ref<GWSocialNotification>(notification);
    }
    // Fills the first icon view still hidden and shows it; a third icon is ignored.
    void addSocialNetworkIcon(const Ref<Picture>& icon) override;

    void yesButtonClicked();
    void noButtonClicked();

    Label* notificationText() const { return mNotificationText.get(); }
    GWImageView* notificationImage() const { return mNotificationImage.get(); }
    Switch* rememberSwitch() const { return mRememberSwitch.get(); }
    ImageView* networkIcon(int index) const { return index == 0 ? mNetworkIcon1.get() : mNetworkIcon2.get(); }

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWSocialNotificationController"; }

    // The image URL the server named for the notification's image.
    void imageUrlArrived(Object* result);

private:
    // Stores the choice when the remember switch is on.
    void rememberChoice(bool allows);

    Ref<GWSocialNotification> mSocialNotification;
    Ref<Label> mNotificationText, mApplicationLabel;
    Ref<GWImageView> mNotificationImage;
    Ref<Switch> mRememberSwitch;
    Ref<ImageView> mNetworkIcon1, mNetworkIcon2;
};

}  // namespace gw
