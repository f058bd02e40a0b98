#pragma once
// The page "ConversationMessageBox": the box under a conversation through which the player writes. Its
// field grows from one to five lines; "Send" posts post[body] to the conversation
// ("discussions/<id>/posts.xml") without a loading screen, emptying the field at once; the
// conversation page sees the post come back through its own poller. An empty field only takes the
// keyboard away. A message that is not sent (the server cannot be reached, or refuses it) goes back
// into the box, before anything typed since, and the box's owner hears of it through
// onSendFailed: the failure is the page's to show, not the SDK's error screens'.

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWTextViews.h"

namespace gw {

class GWConversationMessageBoxController : public GWFormControllerHelper {
public:
    static constexpr double kHeight = 43;

    GWExpandableSinglelineTextField* messageField() const { return mMessageField.get(); }
    Button* sendButton() const { return mSendButton.get(); }
    ImageView* backgroundView() const { return mBackgroundView.get(); }
    const std::string& conversationId() const { return mConversationId; }
    void setConversationId(std::string id) { mConversationId = std::move(id); }
    // The text put into the field each time the box is shown ("" clears it).
    const std::string& initialText() const { return mInitialText; }
    void setInitialText(std::string text) { mInitialText = std::move(text); }
    // The send button.
    void send();
    // Called with the text to show when a message was not sent, and with "" when one was.
    std::function<void(const std::string& failure)> onSendFailed;
    // The message on its way to the server ("" when none).
    const std::string& sendingText() const { return mSendingText; }

    std::string getFormSubmissionUrl() override { return "discussions/" + mConversationId + "/posts.xml"; }
    std::string singularResourceName() override;
    void addHiddenParameters(GWISerializer* serializer) override;
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override;
    int getRequestType() override { return 3; }
    void presentFormError(const std::string& message, GWRequestFailure* failure) override;
    bool shouldShowLoadingScreenWhileSubmitting() override { return false; }
    std::string getLoadingScreenText() override { return ""; }
    bool shouldDismissKeyboardWhenSubmitting() override { return false; }
    void registerActionsNow() override {}
    bool canReceiveCallbacksNow() const override { return true; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "GWConversationMessageBoxController"; }

private:
    void fadeTo(double alpha, bool animated);

    Ref<GWExpandableSinglelineTextField> mMessageField;
    Ref<Button> mSendButton;
    Ref<ImageView> mBackgroundView;
    std::string mConversationId, mInitialText;
    std::string mSendingText;
    Ref<Timer> mInitialTextTimer;
};

}  // namespace gw
