#include "sdk/dashboard/social/conversations/GWConversationMessageBoxController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/kernel/GWISerializer.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

void GWConversationMessageBoxController::loadView() {
    const bool large = GWDashboardHost::current().isLargeScreen();
    auto root = make<View>(Rect(0, 0, 320, kHeight));
    mBackgroundView = make<ImageView>(GWImageLoader::loadImage("GWConversationMessageBoxBackground.png"));
    mBackgroundView->setFrame(root->bounds());
    mBackgroundView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(mBackgroundView);
    mMessageField = make<GWExpandableSinglelineTextField>(Rect(6, 10, 244, 22));
    mMessageField->setAutoresizingMask(FlexibleWidth);
    mMessageField->setBorderStyle(TextField::BorderStyle::RoundedRect);
    mMessageField->setBackgroundColor(Color::white(1));
    mMessageField->minLines = 1;
    mMessageField->maxLines = 5;
    mMessageField->awakeFromLayout();
    root->addSubview(mMessageField);
    mSendButton = GWDefaultButton::greenButton(Rect(256, 6, 58, 31));
    mSendButton->setTitle("Send");
    mSendButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin);
    mSendButton->addTarget(this, [this](Control&) { send(); }, TouchUpInside);
    root->addSubview(mSendButton);
    if (large) {
        // The button keeps its place under the box's top edge, beside the field's first line, as the
        // large screen's field does: the box then takes the dashboard's bounds and is brought back to a
        // bar by the conversation page without the button being carried with the bottom edge.
        mSendButton->setAutoresizingMask(FlexibleLeftMargin);
        root->setFrame(GWDashboardHost::current().dashboardBounds());
        Rect s = mSendButton->frame();
        mSendButton->setFrame(Rect(s.x(), 4, s.width(), 31));
    } else {
        root->setBackgroundColor(Color::white(233.0 / 255));
        root->setOpaque(true);
    }
    setView(root);
}

std::string GWConversationMessageBoxController::singularResourceName() { return GWForumPost().getResourceName(); }

void GWConversationMessageBoxController::addHiddenParameters(GWISerializer* serializer) {
    std::string body = mMessageField->text();
    // The key goes with the message into the outbox when nobody answers: however often it is sent,
    // the server stores it once. (Without it a message sent again after a reply was lost on its way
    // was stored twice.)
    mSendingKey = GWConversationOutbox::newPostKey();
    GWISerializer::Scope scope(serializer, "post");
    serializer->io("body", body);
    serializer->io("post_key", mSendingKey);
}

void GWConversationMessageBoxController::onBeforeFormSubmitted() {
    mSendingText = mMessageField->text();
    mMessageField->setText("");
    mMessageField->resignFirstResponder();
}

void GWConversationMessageBoxController::onFormSubmitted() {
    mSendingText.clear();
    if (onSendFailed) onSendFailed("");
}

void GWConversationMessageBoxController::presentFormError(const std::string& message, GWRequestFailure* failure) {
    std::string text = std::move(mSendingText);
    mSendingText.clear();
    const bool refused = failure && failure->errorDomain == "HTTP" && failure->errorCode >= 400 && failure->errorCode < 500;
    if (GWConversationOutbox* outbox = GWConversationService::outbox(); outbox && !refused) {
        // Nobody answered: the outbox keeps it and sends it once the server answers. (The box was emptied
        // when the post went, so a post that failed on the way lost the text the player had typed.)
        outbox->keep(mConversationId, text, std::move(mSendingKey));
        mSendingKey.clear();
        if (onSendFailed) onSendFailed(kKeptText);
        return;
    }
    // Refused: back into the box, before whatever was typed while it was on its way, and told as every
    // form tells a failed post.
    putBack(text);
    GWFormControllerHelper::presentFormError(message, failure);
}

void GWConversationMessageBoxController::putBack(const std::string& text) {
    view();
    std::string after = mMessageField->text();
    if (mInitialTextTimer && mInitialTextTimer->isValid()) {
        after = mInitialText;
        mInitialTextTimer->invalidate();
    }
    mMessageField->setText(after.empty() ? text : text + "\n" + after);
}

void GWConversationMessageBoxController::send() {
    view();
    if (mMessageField->text().empty()) {
        mMessageField->resignFirstResponder();
        return;
    }
    if (mConversationId.empty()) {
        // The conversation has not started (the server could not be reached): the text stays.
        if (onSendFailed)
            onSendFailed("Your message was not sent: the conversation could not be started. It stays in the box; "
                         "open the conversation again to send it.");
        return;
    }
    GWConversationOutbox* outbox = GWConversationService::outbox();
    if (outbox && outbox->waitingCount(mConversationId) > 0) {
        // Earlier messages wait in the outbox: this one goes after them.
        outbox->keep(mConversationId, mMessageField->text());
        mMessageField->setText("");
        mMessageField->resignFirstResponder();
        if (onSendFailed) onSendFailed(kKeptText);
        return;
    }
    onSubmitForm(nullptr);
}

void GWConversationMessageBoxController::fadeTo(double alpha, bool animated) {
    if (animated) {
        ViewAnimation::begin();
        ViewAnimation::setDuration(0.25);
    }
    mMessageField->setAlpha(alpha);
    mSendButton->setAlpha(alpha);
    mBackgroundView->setAlpha(alpha);
    if (animated) ViewAnimation::commit();
}

void GWConversationMessageBoxController::viewWillAppear(bool animated) {
    fadeTo(1, animated);
    // The initial text goes in half a second later, once the box has settled.
    if (mInitialTextTimer) mInitialTextTimer->invalidate();
    Ref<GWExpandableSinglelineTextField> field = mMessageField;
    std::string text = mInitialText;
    mInitialTextTimer = RunLoop::main().scheduleTimer(0.5, false, [field, text](Timer&) { field->setText(text); });
    GWFormControllerHelper::viewWillAppear(animated);
}

void GWConversationMessageBoxController::viewWillDisappear(bool animated) {
    fadeTo(0, animated);
    if (mInitialTextTimer) mInitialTextTimer->invalidate();
    mInitialTextTimer.reset();
    GWFormControllerHelper::viewWillDisappear(animated);
}

}  // namespace gw
