#pragma once
// The page "PostNewMessage": the form that starts a thread in a topic (subject and body) or replies to
// a thread (body only). "Post" checks that what a kind of post needs is there, posts it, reloads the
// thread page below and goes back; the server's refusals are shown by the form base.

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/services/community/GWForumThread.h"

namespace gw {

class GWPostNewMessage : public GWFormControllerHelper {
public:
    // Loads "PostNewMessage" for a new thread in `topic` (the subject shows).
    static Ref<GWPostNewMessage> postNewMessageInTopic(const Ref<GWForumTopic>& topic);
    // Loads "PostNewMessage" replying to `thread` (the subject hides).
    static Ref<GWPostNewMessage> postNewMessageInThread(const Ref<GWForumThread>& thread, const Ref<GWForumTopic>& topic);

    GWForumTopic* topic() const { return mTopic.get(); }
    void setTopic(Ref<GWForumTopic> topic) { mTopic = std::move(topic); }
    GWForumThread* thread() const { return mThread.get(); }
    void setThread(Ref<GWForumThread> thread) { mThread = std::move(thread); }
    bool isReply() const { return bool(mThread); }

    View* subjectView() const { return mSubjectView.get(); }
    View* bodyView() const { return mBodyView.get(); }
    TextField* subjectField() const { return mSubjectField.get(); }
    TextView* bodyField() const { return mBodyField.get(); }
    // Shows or hides the subject, giving its room to the body (nothing when already so).
    void toggleSubjectView(bool show);
    // "Post": refuses an empty subject (new thread) or body with an "Incomplete" alert, else submits.
    void submit();

    std::string getFormSubmissionUrl() override;
    std::string singularResourceName() override { return isReply() ? "post" : "discussion"; }
    void addHiddenParameters(GWISerializer* serializer) override;
    void registerActionsNow() override {}
    void onFormSubmitted() override;
    bool canReceiveCallbacksNow() const override { return true; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "GWPostNewMessage"; }

private:
    Ref<GWForumTopic> mTopic;    // retained
    Ref<GWForumThread> mThread;  // retained; null for a new thread
    Ref<View> mSubjectView, mBodyView;
    Ref<TextField> mSubjectField;
    Ref<TextView> mBodyField;
};

}  // namespace gw
