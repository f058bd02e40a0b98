/*
 * Lays out the strip with the text field and the keyboard button, and looks after a message's text
 * while it is being sent. On submission the text moves from the field into mSendingText, and a
 * failure puts it back in front of anything typed since. Keyboard notifications are observed from
 * viewWillAppear to viewWillDisappear and set mIsKeyboardShown, which decides both the button's
 * picture and what a tap on it does.
 */
#include "sdk/dashboard/social/chat/GWChatRoomMessageBoxController.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/forms/GWViewDataMap.h"

namespace gw {

// The observers' callbacks hold a bare `this`, so they are dropped here too, for a box destroyed
// without viewWillDisappear.
GWChatRoomMessageBoxController::~GWChatRoomMessageBoxController() { stopObserving(); }

// The frames are laid out for a width of 320 and the masks carry them to other widths: at 480 the
// field grows from 264 to 424 and the button moves from x 276 to 436.
void GWChatRoomMessageBoxController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, kHeight));
    mBackgroundView = make<ImageView>(GWImageLoader::loadImage("GWChatMessageBoxBackground.png"));
    mBackgroundView->setFrame(Rect(0, 0, 320, kHeight));
    mBackgroundView->setBackgroundColor(Color::white(233.0 / 255));
    mBackgroundView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(mBackgroundView);
    mTextEntryField = make<TextField>(Rect(6, 6, 264, 33));
    // populateViewDataMap ties "message" to this tag, so the two numbers must change together.
    mTextEntryField->setTag(1);
    mTextEntryField->setBorderStyle(TextField::BorderStyle::RoundedRect);
    mTextEntryField->setPlaceholder("Say something");
    mTextEntryField->setAutoresizingMask(FlexibleWidth);
    root->addSubview(mTextEntryField);
    mHideKeyboardButton = make<Button>(Rect(276, 4, 38, 36));
    mHideKeyboardButton->setImage(GWImageLoader::loadImage("GWKeyboardUp.png"));
    mHideKeyboardButton->setAutoresizingMask(FlexibleLeftMargin);
    mHideKeyboardButton->addTarget(this, [this](Control&) { toggleKeyboardNow(); }, TouchUpInside);
    root->addSubview(mHideKeyboardButton);
    setView(root);
}

void GWChatRoomMessageBoxController::viewDidLoad() {
    GWFormControllerHelper::viewDidLoad();
    Rect bounds = GWDashboardHost::current().dashboardBounds();
    view()->setFrame(Rect(0, 0, bounds.width(), kHeight));
    // Read after the view has its real width, so that setting the frame again keeps the stretched
    // width. The top goes from 6 to 4 and the height from 33 to 35, which leaves the bottom edge
    // at 39.
    Rect f = mTextEntryField->frame();
    mTextEntryField->setFrame(Rect(f.x(), f.y() - 2, f.width(), 35));
    view()->setBackgroundColor(Color::clear());
    mIsKeyboardShown = false;
}

std::string GWChatRoomMessageBoxController::singularResourceName() { return GWChatMessage().getResourceName(); }

void GWChatRoomMessageBoxController::populateViewDataMap(GWViewDataMap* map) { map->addFieldReference("message", 1); }

void GWChatRoomMessageBoxController::onBeforeFormSubmitted() {
    // Copied before the field is emptied, since presentFormError has no other source for the text.
    mSendingText = mTextEntryField->text();
    mTextEntryField->setText("");
}

void GWChatRoomMessageBoxController::presentFormError(const std::string& message, GWRequestFailure* failure) {
    // Back into the field, before whatever was typed while it was on its way.
    const std::string typed = mTextEntryField->text();
    // With "hello" on its way and "wait" typed meanwhile, the field shows "hello wait"; with
    // nothing typed it shows "hello" alone.
    mTextEntryField->setText(typed.empty() ? mSendingText : mSendingText + " " + typed);
    mSendingText.clear();
    GWFormControllerHelper::presentFormError(message, failure);
}

void GWChatRoomMessageBoxController::fadeTo(double alpha, bool animated) {
    // The room's page passes its appearance on before a framed stack has asked for the box's view.
    view();
    // Only the alpha changes between begin and commit are animated, so both calls hang on the same
    // flag.
    if (animated) {
        ViewAnimation::begin();
        ViewAnimation::setDuration(0.25);
    }
    mTextEntryField->setAlpha(alpha);
    mHideKeyboardButton->setAlpha(alpha);
    mBackgroundView->setAlpha(alpha);
    if (animated) ViewAnimation::commit();
}

void GWChatRoomMessageBoxController::viewWillAppear(bool animated) {
    GWFormControllerHelper::viewWillAppear(animated);
    fadeTo(1, animated);
    auto& center = NotificationCenter::defaultCenter();
    // The guards keep one observer of each kind when the page passes on its appearance twice in a
    // row; stopObserving empties them for the next showing.
    if (!mShowObserver)
        mShowObserver = center.observe(Keyboard::kWillShowNotification, nullptr, [this](const Notification&) { keyboardShown(true); });
    if (!mHideObserver)
        mHideObserver = center.observe(Keyboard::kWillHideNotification, nullptr, [this](const Notification&) { keyboardShown(false); });
}

void GWChatRoomMessageBoxController::viewWillDisappear(bool animated) {
    fadeTo(0, animated);
    stopObserving();
    GWFormControllerHelper::viewWillDisappear(animated);
}

void GWChatRoomMessageBoxController::stopObserving() {
    mShowObserver.reset();
    mHideObserver.reset();
}

void GWChatRoomMessageBoxController::keyboardShown(bool shown) {
    // The button is moved relative to where it stands (y 4 to 7 and back to 4), so a repeated
    // notification must not get past this line or the button would drift.
    if (shown == mIsKeyboardShown) return;
    mIsKeyboardShown = shown;
    mHideKeyboardButton->setImage(GWImageLoader::loadImage(shown ? "GWKeyboardDown.png" : "GWKeyboardUp.png"));
    Rect f = mHideKeyboardButton->frame();
    mHideKeyboardButton->setFrame(Rect(f.x(), f.y() + (shown ? 3 : -3), f.width(), f.height()));
}

// The flag is not touched here: it changes in keyboardShown once the keyboard's notification
// arrives.
void GWChatRoomMessageBoxController::toggleKeyboardNow() {
    if (!mIsKeyboardShown) mTextEntryField->becomeFirstResponder();
    else mTextEntryField->resignFirstResponder();
}

}  // namespace gw
