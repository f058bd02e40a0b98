/*
 * Runs one form for two jobs: with a thread set it is a reply, without one it starts a new thread
 * in the topic. isReply, which just tests mThread, decides the title, the checks, the address and
 * the parameters, so the factories set the thread before the form is used. submit checks the
 * fields and passes on to the form base, for which getFormSubmissionUrl and addHiddenParameters
 * supply address and data. onFormSubmitted then refreshes the page below and goes back.
 */
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/kernel/GWISerializer.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {
Ref<GWPostNewMessage> GWPostNewMessage::postNewMessageInTopic(const Ref<GWForumTopic>& topic) {
    auto form = dynamicRefCast<GWPostNewMessage>(GWControllerLoader::load("PostNewMessage", nullptr));
    if (!form) return nullptr;
    form->setTopic(topic);
    form->toggleSubjectView(true);
    return form;
}

Ref<GWPostNewMessage> GWPostNewMessage::postNewMessageInThread(const Ref<GWForumThread>& thread, const Ref<GWForumTopic>& topic) {
    auto form = dynamicRefCast<GWPostNewMessage>(GWControllerLoader::load("PostNewMessage", nullptr));
    if (!form) return nullptr;
    form->setTopic(topic);
    form->setThread(thread);
    form->toggleSubjectView(false);
    return form;
}

void GWPostNewMessage::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 416));
    root->setAutoresizingMask(18);
    root->setBackgroundColor(Color::white(0.93));
    mSubjectView = make<View>(Rect(0, 0, 320, 45));
    mSubjectView->setAutoresizingMask(2);
    mSubjectField = make<TextField>(Rect(8, 8, 304, 30));
    mSubjectField->setAutoresizingMask(2);
    mSubjectField->setPlaceholder("Subject");
    mSubjectField->setBorderStyle(TextField::BorderStyle::RoundedRect);
    mSubjectField->setTag(1);
    mSubjectView->addSubview(mSubjectField);
    // The body starts where the 45-high subject strip ends. This is the "subject shown" layout
    // that toggleSubjectView starts from.
    mBodyView = make<View>(Rect(0, 45, 320, 200));
    mBodyView->setAutoresizingMask(2);
    mBodyField = make<TextView>(Rect(8, 0, 304, 190));
    mBodyField->setAutoresizingMask(18);
    mBodyField->setFont(Font::system(14));
    mBodyField->setTag(2);
    mBodyView->addSubview(mBodyField);
    root->addSubview(mSubjectView);
    root->addSubview(mBodyView);
    setView(root);
}

void GWPostNewMessage::viewDidLoad() {
    setRightBarButton(GWSocialPages::barButton("Post", "", [this] { submit(); }));
    GWFormControllerHelper::viewDidLoad();
}

void GWPostNewMessage::viewDidAppear(bool animated) {
    GWFormControllerHelper::viewDidAppear(animated);
    setTitle(isReply() ? "Reply" : "New Post");
    // The subject is hidden in a reply, so the keyboard goes straight to the body.
    if (isReply()) mBodyField->becomeFirstResponder();
    else mSubjectField->becomeFirstResponder();
}

void GWPostNewMessage::toggleSubjectView(bool show) {
    // Asking for the view makes loadView run if it hasn't yet. The factories call this before the
    // page is on screen, when the subviews used below would otherwise still be null.
    view();
    // Without this return a second hide would add the subject's height to the body again.
    if (mSubjectView->isHidden() == !show) return;
    Rect body = mBodyView->frame();
    const double subjectHeight = mSubjectView->frame().height();
    if (show) {
        mSubjectView->setHidden(false);
        // Undoes the hiding exactly: a body at 5 and 240 high goes back to 45 and 240 - (45 - 5) =
        // 200.
        mBodyView->setFrame(Rect(body.x(), subjectHeight, body.width(), body.height() - (subjectHeight - 5)));
    } else {
        mSubjectView->setHidden(true);
        // The body moves up to 5 and grows by the room gained, so its bottom edge stays put: from
        // 45 and 200 high to 5 and 200 + (45 - 5) = 240, ending at 245 both times.
        mBodyView->setFrame(Rect(body.x(), 5, body.width(), body.height() + (subjectHeight - 5)));
    }
}

void GWPostNewMessage::submit() {
    view();
    if (!isReply() && mSubjectField->text().empty())
        return GWSocialPages::showAlert("Incomplete", "Please enter a subject and try again.", "Ok");
    if (mBodyField->text().empty())
        return GWSocialPages::showAlert("Incomplete", "Please enter a message body and try again.", "Ok");
    onSubmitForm(nullptr);
}

std::string GWPostNewMessage::getFormSubmissionUrl() {
    // A reply to thread 7 goes to "discussions/7/posts.xml", a new thread in topic 7 to
    // "topics/7/discussions.xml".
    if (isReply()) return "discussions/" + mThread->resourceId().value_or("") + "/posts.xml";
    return "topics/" + (mTopic ? mTopic->resourceId().value_or("") : std::string()) + "/discussions.xml";
}

void GWPostNewMessage::addHiddenParameters(GWISerializer* serializer) {
    std::string body = mBodyField->text();
    // The scope lasts to the end of the method, so subject and body are both written inside the
    // "post" or "discussion" element.
    GWISerializer::Scope scope(serializer, singularResourceName().c_str());
    if (!isReply()) {
        std::string subject = mSubjectField->text();
        serializer->io("subject", subject);
    }
    serializer->io("body", body);
}

void GWPostNewMessage::onFormSubmitted() {
    NavigationController* nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    // Starts at 1 because the page below is read at i - 1. Only a thread page is reloaded, so that
    // the new reply shows up there; any other page below is left as it is.
    for (size_t i = 1; i < stack.size(); ++i) {
        if (stack[i].get() != this) continue;
        if (auto* thread = dynamic_cast<GWForumThreadViewController*>(stack[i - 1].get())) thread->reloadDataFromServer();
    }
    nav->popViewController(true);
}

}  // namespace gw
