#pragma once
// "InviteNotification": a small notice of an invitation over the game (a header, the notice's text,
// the inviting player's picture, a button that closes it), shown as the dashboard's overlay. Its
// background picture stretches from its middle. Views are made in code. Main thread only.

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWUser;

class GWInviteNotificationController : public GWViewController {
public:
    // Loads "InviteNotification" with `text` under `headerText` and `user`'s picture, and presents it
    // over the game (GameweaveDashboardLaunch::presentModalOverlay). Answers the page (null when it is not in the
    // program).
    static Ref<GWInviteNotificationController> showInviteNotification(const std::string& text, GWUser* user,
                                                                      const std::string& headerText);

    Label* headerText() const { return mHeaderText.get(); }
    Label* notificationText() const { return mNotificationText.get(); }
    GWImageView* userIcon() const { return mUserIcon.get(); }
    ImageView* bgImage() const { return mBgImage.get(); }
    Button* dismissButton() const { return mDismissButton.get(); }
    // The button's action: the overlay goes (Gameweave::dismissDashboard).
    void dismiss();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "GWInviteNotificationController"; }

private:
    Ref<ImageView> mBgImage;
    Ref<Label> mHeaderText, mNotificationText;
    Ref<GWImageView> mUserIcon;
    Ref<Button> mDismissButton;
};

}  // namespace gw
