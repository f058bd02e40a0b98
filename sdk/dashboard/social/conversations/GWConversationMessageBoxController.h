#pragma once
// The page "ConversationMessageBox": the box under a conversation through which the player writes. Its
// field grows from one to five lines; "Send" posts post[body] to the conversation
// ("discussions/<id>/posts.xml") without a loading screen, emptying the field at once; the
// conversation page sees the post come back through its own poller. An empty field only takes the
// keyboard away.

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

    std::string getFormSubmissionUrl() override { return "discussions/" + mConversationId + "/posts.xml"; }
    std::string singularResourceName() override;
    void addHiddenParameters(GWISerializer* serializer) override;
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override {}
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
    Ref<Timer> mInitialTextTimer;
};

}  // namespace gw
