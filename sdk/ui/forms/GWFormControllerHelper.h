#pragma once
// The base of the dashboard's forms: pages whose tagged controls (text fields, switches, labels) are
// posted to a server path as one nested parameter set, with hidden parameters the page adds, a
// loading indicator while the request runs, the server's field errors listed in an alert, and the
// return key moving from field to field by tag and finally submitting. Hooks marked MUST stop the
// program when a page leaves them out. Main thread only.

#include <map>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/forms/GWViewDataMap.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWFormControllerHelper : public GWViewController, public TextFieldDelegate, public TextViewDelegate {
public:
    ~GWFormControllerHelper() override;

    // Hooks ---------------------------------------------------------------------------------------
    virtual void registerActionsNow();                                   // MUST
    virtual std::string getFormSubmissionUrl();                          // MUST
    virtual std::string singularResourceName();                          // MUST
    virtual void onFormSubmitted();                                      // MUST
    virtual void populateViewDataMap(GWViewDataMap* map) { (void)map; }
    virtual void addHiddenParameters(GWISerializer* serializer) { (void)serializer; }
    virtual void onBeforeFormSubmitted() {}
    virtual void onPresentingErrorDialog() {}
    std::string getLoadingScreenText() override { return "Submitting"; }
    virtual bool shouldUseOAuth() { return true; }
    virtual bool shouldShowLoadingScreenWhileSubmitting() { return true; }
    virtual bool shouldDismissKeyboardWhenSubmitting() { return true; }
    // Whether the keyboard's notifications reach the form's keyboard handling now (they do by default).
    virtual bool handlesKeyboardNotifications() { return true; }
    virtual std::string getHTTPMethod() { return "POST"; }
    // The provider's request type of the submission (GWActionRequest): 2, the default, runs the special
    // flows of the request road (upgrade, extended credentials, maintenance); 3 leaves every failure to
    // presentFormError.
    virtual int getRequestType() { return 2; }
    // What the player reads when a submission was refused before any request went out (no error).
    static constexpr const char* kNotSentMessage = "Please try your request again in a few moments.";
    // Tells the player that the submission failed, after the request road's own handling (its error,
    // offline, upgrade or maintenance page); `message` is the text made from the failure (the server's
    // field errors, else the request's error as "<text> (<domain>[<code>])") and `failure` the failure
    // itself (may be null). The default shows `message` in an alert titled "Oops! There was a
    // problem:" ("Ok" for the server's errors, "Ok." otherwise), unless the extended-credentials flow
    // answers it (isToldByRequestFlow).
    virtual void presentFormError(const std::string& message, GWRequestFailure* failure);
    // Whether the request road's extended-credentials flow (430), which sends the form again, answers
    // `failure` instead of the form.
    bool isToldByRequestFlow(const GWRequestFailure* failure);

    // Stores `action` for the control tagged `tag`; a tag keeps its first action.
    void registerAction(const GWDelegate& action, int tag);
    // Runs the action of the control's tag, if any.
    void onTriggerAction(View& control);
    // The same for a navigation bar's button (its tag names the action).
    void onTriggerBarAction(Button& item) { onTriggerAction(item); }
    // Submits unless a submission is running.
    void onSubmitForm(View* sender);
    bool isSubmitting() const { return mIsSubmitting; }
    GWViewDataMap* viewDataMap() const { return mViewDataMap.get(); }
    // The form's own HTTP service on the Gameweave server, made when its view loads (null without a
    // provider): what a form requests through it is cancelled when the form leaves the screen.
    GWHttpService* httpService() const { return mHttpService.get(); }

    bool canReceiveCallbacksNow() const override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    void viewDidLoad() override;
    // Registers the tag actions again when they were dropped as the form left the screen.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void textFieldDidBeginEditing(TextField& field) override;
    void textFieldDidEndEditing(TextField& field) override;
    void textViewDidBeginEditing(TextView& view) override;
    void textViewDidEndEditing(TextView& view) override;
    // Next tag: a text field or text view takes the focus, another view ends editing, none submits. Always true.
    bool textFieldShouldReturn(TextField& field) override;

    // The server's reply: accepted, or refused with the "errors" document or a failure.
    void requestResponded(Object* series);
    void requestErrored(GWRequestFailure* failure);
    // The alert text made from a refusal: one line per error ("base" alone, others "- field: reason").
    static std::string errorMessageFromReply(const std::vector<uint8_t>& reply);

private:
    void submitForm();
    void scrollToActiveTextField();
    void keyboardDidShow(const Notification& n);
    void keyboardDidHide();

    std::map<int, GWDelegate> mTagActions;
    Ref<ScrollView> mScrollContainerView;
    View* mActiveTextField = nullptr;  // not retained
    GWPointer<GWViewDataMap> mViewDataMap;
    GWPointer<GWHttpService> mHttpService;
    bool mIsKeyboardShown = false;
    double mViewHeightWithoutKeyboard = 0;
    [[maybe_unused]] double mViewOriginYWithoutKeyboardiPad = 0;  // kept for large screens; this base does not use it
    bool mIsSubmitting = false;
    Observation mShowObserver, mHideObserver;
};

}  // namespace gw
