#pragma once
// The page "ChatRoomMessageBox": the box under a chat room through which the player posts a message
// (chat_message[message] to "chat_messages.xml", without a loading screen; the field empties at once
// and the message comes back through the poller). A message that does not get through is told as the
// form base tells a failed submission, and comes back into the field. A button puts the keyboard up
// and down.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"

namespace gw {

class GWChatRoomMessageBoxController : public GWFormControllerHelper {
public:
    // The box's height. The view takes the dashboard's width but keeps this height: at the
    // dashboard's full height the room's bottom view covered the whole list.
    static constexpr double kHeight = 44;
    ~GWChatRoomMessageBoxController() override;

    TextField* textEntryField() const { return mTextEntryField.get(); }
    Button* hideKeyboardButton() const { return mHideKeyboardButton.get(); }
    ImageView* backgroundView() const { return mBackgroundView.get(); }
    bool isKeyboardShown() const { return mIsKeyboardShown; }
    // The keyboard button: the field takes the focus, or gives it up when the keyboard is up.
    void toggleKeyboardNow();

    std::string getFormSubmissionUrl() override { return "chat_messages.xml"; }
    std::string singularResourceName() override;
    void populateViewDataMap(GWViewDataMap* map) override;
    std::string getLoadingScreenText() override { return "Sending Chat Message"; }
    bool shouldShowLoadingScreenWhileSubmitting() override { return false; }
    bool shouldDismissKeyboardWhenSubmitting() override { return false; }
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override { mSendingText.clear(); }
    void presentFormError(const std::string& message, GWRequestFailure* failure) override;
    void registerActionsNow() override {}
    bool canReceiveCallbacksNow() const override { return true; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "GWChatRoomMessageBoxController"; }

private:
    void fadeTo(double alpha, bool animated);
    void keyboardShown(bool shown);
    void stopObserving();

    Ref<TextField> mTextEntryField;
    Ref<Button> mHideKeyboardButton;
    Ref<ImageView> mBackgroundView;
    bool mIsKeyboardShown = false;
    // The message on its way. The field is emptied as the message leaves, so without this a message
    // that did not get through was lost and had to be typed again.
    std::string mSendingText;
    Observation mShowObserver, mHideObserver;
};

}  // namespace gw
