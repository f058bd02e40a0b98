#pragma once
// The page "ConversationMessageBox": the box under a conversation through which the player writes. Its
// field grows from one to five lines; "Send" posts post[body] and a new post[post_key] to the conversation
// ("discussions/<id>/posts.xml") without a loading screen, emptying the field at once; the
// conversation page sees the post come back through its own poller. An empty field only takes the
// keyboard away. A message that cannot reach the server is kept in the conversation outbox
// (GWConversationOutbox), which sends it once the server answers, also after the page has gone; so is
// every message written while earlier ones of the conversation wait there, so that they keep their
// order; the box's owner hears of them through onSendFailed, and shows that they wait. A message the
// server refuses goes back into the box, before anything typed since, and an alert says why, as every
// form tells a failed post. The post takes the request road of every form: an outage brings the
// offline page, and the replies that call for a page of their own (a login, an upgrade, further
// credentials, maintenance) bring it.

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWTextViews.h"

namespace gw {

class GWConversationMessageBoxController : public GWFormControllerHelper {
public:
    static constexpr double kHeight = 43;
    // What the page shows while messages of the conversation wait in the outbox.
    static constexpr const char* kKeptText = "The server could not be reached: your message is kept and goes as soon as it answers.";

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
    // Puts a message that was not sent back into the field, before what is there (or about to be put
    // there as the initial text).
    void putBack(const std::string& text);
    // Called with the text to show when a message was kept to be sent later, or stays in the box because
    // the conversation has not started, and with "" when one was sent.
    std::function<void(const std::string& failure)> onSendFailed;
    // The message on its way to the server ("" when none).
    const std::string& sendingText() const { return mSendingText; }

    std::string getFormSubmissionUrl() override { return "discussions/" + mConversationId + "/posts.xml"; }
    std::string singularResourceName() override;
    void addHiddenParameters(GWISerializer* serializer) override;
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override;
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
    std::string mSendingKey;  // the post key of the message on its way
    Ref<Timer> mInitialTextTimer;
};

}  // namespace gw
