/*
 * Builds a small overlay page and fills it from the caller's texts and user. The static entry
 * point loads the page by name, makes its views, sets the texts and the picture, and presents it
 * last. The button leads through dismiss to closing the dashboard.
 */
#include "sdk/dashboard/invites/GWInviteNotificationController.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWProfilePicture.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/widgets/GWColors.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

Ref<GWInviteNotificationController> GWInviteNotificationController::showInviteNotification(const std::string& text,
                                                                                         GWUser* user,
                                                                                         const std::string& headerText) {
    auto page = dynamicRefCast<GWInviteNotificationController>(GWControllerLoader::load("InviteNotification", nullptr));
    if (!page) return nullptr;
    // The labels and the icon are made in loadView, so the view is asked for first; without this
    // call the members used below would still be null.
    page->view();
    page->mHeaderText->setText(headerText);
    page->mNotificationText->setText(text);
    useProfilePictureFromUser(page->mUserIcon.get(), user);
    GameweaveDashboardLaunch::presentModalOverlay(page);
    return page;
}

void GWInviteNotificationController::loadView() {
    auto root = make<View>(Rect(0, 0, 300, 120));
    root->setBackgroundColor(Color::clear());
    mBgImage = make<ImageView>(root->bounds());
    mBgImage->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(mBgImage);
    mUserIcon = make<GWImageView>(Rect(14, 14, 48, 48));
    root->addSubview(mUserIcon);
    mHeaderText = make<Label>(Rect(72, 12, 214, 20));
    mHeaderText->setFont(Font::boldSystem(15));
    mHeaderText->setTextColor(GWColors::darkGreen());
    mNotificationText = make<Label>(Rect(72, 34, 214, 40));
    mNotificationText->setFont(Font::system(12));
    mNotificationText->setNumberOfLines(2);
    for (Label* label : {mHeaderText.get(), mNotificationText.get()}) {
        label->setBackgroundColor(Color::clear());
        root->addSubview(label);
    }
    mDismissButton = GWDefaultButton::greenButton(Rect(100, 80, 100, 30));
    mDismissButton->setTitle("OK");
    mDismissButton->addTarget(this, [this](Control&) { dismiss(); }, TouchUpInside);
    root->addSubview(mDismissButton);
    setView(root);
}

void GWInviteNotificationController::viewDidLoad() {
    GWViewController::viewDidLoad();
    Ref<Picture> background = GWImageLoader::loadImage("GWInviteNotificationBackground.png");
    if (background) {
        // Caps of half the width and height leave the middle to stretch while the corners keep
        // their shape: a 40 by 30 picture gets caps 20 and 15.
        background = background->stretchable(background->width() / 2, background->height() / 2);
    }
    // The picture is null here when loading failed; the page then shows its texts on the clear
    // root view.
    mBgImage->setImage(background);
    mBgImage->setContentMode(ContentMode::ScaleToFill);
}

void GWInviteNotificationController::dismiss() { Gameweave::dismissDashboard(); }

}  // namespace gw
