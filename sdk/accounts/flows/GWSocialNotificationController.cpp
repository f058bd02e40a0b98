/*
 * Puts one notification on a small card before the player and acts on the answer. loadView creates
 * the controls and viewWillAppear fills them from mSocialNotification, so the notification has to
 * be set before the page appears. When only an image's name is known, its address comes later
 * through imageUrlArrived, which also writes it back to the notification. Both buttons end alike:
 * the answer goes through rememberChoice, then the dashboard is dismissed.
 */
#include "sdk/accounts/flows/GWSocialNotificationController.h"

#include <cmath>

#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWSocialNotificationService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// The offsets in loadView depend on this width: with 360, the two 156-wide buttons span 16 to 172
// and 188 to 344, which leaves 16 at both edges and between them.
constexpr double kWidth = 360;
constexpr double kHeight = 236;

// The hidden flag doubles as the mark of a free slot, which addSocialNetworkIcon reads; an icon
// created visible would never be filled.
Ref<ImageView> hiddenIcon(View* parent, const Rect& frame) {
    auto icon = make<ImageView>(frame);
    icon->setHidden(true);
    parent->addSubview(icon);
    return icon;
}

}  // namespace

void GWSocialNotificationController::loadView() {
    // The question is a card in the middle of the dashboard's area; the game shows around it.
    Rect area = GWDashboardHost::current().dashboardBounds();
    auto root = make<View>(Rect(0, 0, area.width(), area.height()));
    root->setBackgroundColor(Color::clear());
    root->setOpaque(false);
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Rounding keeps the card on whole coordinates: in an area 1023 wide, (1023 - 360) / 2 = 331.5
    // becomes 332.
    Ref<View> card = GWAccountViews::background(Rect(std::round((area.width() - kWidth) / 2),
                                                     std::round((area.height() - kHeight) / 2), kWidth, kHeight));
    // With all four margins flexible and no flexible size, the card keeps its 360 by 236 and stays
    // centred when the root is resized.
    card->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    card->layer()->cornerRadius = 8;
    card->layer()->masksToBounds = true;
    card->layer()->borderWidth = 2;
    card->layer()->borderColor = Color::rgb(0.12, 0.2, 0.16);
    root->addSubview(card);
    View* c = card.get();
    // The name ends at 16 + 276 = 292, just short of the first icon at 298, so a long name does
    // not run under the icons.
    mApplicationLabel = GWAccountViews::label(
        c, Rect(16, 12, kWidth - 84, 24), GameweaveSession::applicationDisplayName(), 17, true, TextAlignment::Left);
    mNetworkIcon1 = hiddenIcon(c, Rect(kWidth - 62, 14, 20, 20));
    mNetworkIcon2 = hiddenIcon(c, Rect(kWidth - 36, 14, 20, 20));
    GWAccountViews::label(c, Rect(16, 38, kWidth - 32, 20), "wants to publish this to your networks:", 13, false,
                          TextAlignment::Left);
    mNotificationImage = make<GWImageView>(Rect(16, 66, 56, 56));
    mNotificationImage->shouldShowLoadingIndicator = true;
    c->addSubview(mNotificationImage);
    mNotificationText = GWAccountViews::label(c, Rect(84, 62, kWidth - 100, 64), "", 14, false, TextAlignment::Left);
    GWAccountViews::label(c, Rect(16, 138, 200, 27), "Remember my choice", 14, false, TextAlignment::Left);
    mRememberSwitch = make<Switch>(Rect(kWidth - 110, 138, 0, 0));
    c->addSubview(mRememberSwitch);
    GWAccountViews::button(c, Rect(16, kHeight - 52, 156, 38), "Don't Publish", this, [this] { noButtonClicked(); }, true);
    GWAccountViews::button(c, Rect(kWidth - 172, kHeight - 52, 156, 38), "Publish", this, [this] { yesButtonClicked(); });
    setView(root);
}

void GWSocialNotificationController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    mNotificationImage->setUnframed(true);
    if (!mSocialNotification) return;
    // An address already on the notification, perhaps stored by imageUrlArrived at an earlier
    // appearance, makes the look-up by name unnecessary.
    if (!mSocialNotification->imageUrl().empty()) {
        mNotificationImage->setImageUrl(mSocialNotification->imageUrl());
    } else if (!mSocialNotification->imageIdentifier().empty()) {
        // Only a notification with an image to name asks for its address. One made with its text alone
        // has none: its look-up could only fail, and the loading indicator it started would spin on
        // the page for good, announcing an image that never comes. Such a page shows no image.
        mNotificationImage->showLoadingIndicator();
        GWSocialNotificationService::getImageUrlForNotificationImageNamed(
            mSocialNotification->imageIdentifier(), GWDelegate(this, &GWSocialNotificationController::imageUrlArrived), GWDelegate());
    }
    mNotificationText->setText(mSocialNotification->text());
}

// Uses only the first item of the series. A result of another type, a missing item and an item of
// another class all become a null imageUrl and end at the same test. The local reference keeps the
// item alive while the raw pointer to it is in use.
void GWSocialNotificationController::imageUrlArrived(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    Ref<Object> first = series ? series->objectAtIndex(0) : nullptr;
    auto* imageUrl = dynamic_cast<GWImageUrl*>(first.get());
    if (!imageUrl || imageUrl->url().empty()) return;
    mNotificationImage->setImageUrl(imageUrl->url());
    if (mSocialNotification) mSocialNotification->setImageUrl(imageUrl->url());
}

void GWSocialNotificationController::addSocialNetworkIcon(const Ref<Picture>& icon) {
    // Called for its side effect: it loads the view, and with it the two icon slots, which are
    // null until loadView has run and would be dereferenced in the loop.
    view();
    for (ImageView* slot : {mNetworkIcon1.get(), mNetworkIcon2.get()}) {
        if (!slot->isHidden()) continue;
        slot->setImage(icon);
        slot->setHidden(false);
        return;
    }
}

void GWSocialNotificationController::yesButtonClicked() {
    // Dismissing the dashboard may drop the last other reference to this page; this one holds it
    // until the method returns.
    Ref<GWSocialNotificationController> keep(this);
    // Without a notification nothing is sent, but the choice is still handled and the dashboard
    // still closes.
    if (mSocialNotification) GWSocialNotificationService::sendWithoutRequestingPermissionWithSocialNotification(mSocialNotification);
    rememberChoice(true);
    Gameweave::dismissDashboard();
}

void GWSocialNotificationController::noButtonClicked() {
    Ref<GWSocialNotificationController> keep(this);
    rememberChoice(false);
    Gameweave::dismissDashboard();
}

// Writes two options together: that an answer exists, and what it is. "Don't Publish" with the
// switch on stores true and then false. With the switch off, both keep their earlier values. The
// null test covers a call made before loadView has created the switch.
void GWSocialNotificationController::rememberChoice(bool allows) {
    if (!mRememberSwitch || !mRememberSwitch->isOn()) return;
    GameweaveUserOptions::setUserHasRememberedChoiceForNotifications(true);
    GameweaveUserOptions::setUserAllowsNotifications(allows);
}

}  // namespace gw
