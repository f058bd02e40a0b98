#pragma once
// The pages of a request the server refused with 430 (extended credentials needed): "Twitter
// ExtendedCredential" asks for the Twitter password again, "PlazaExtendedCredential" logs in to Plaza
// and asks for the "publish_stream" permission. Each posts the credential to "extended_credentials.xml"
// and then shows the next page of the chain, or dispatches the kept request again (the first server
// call repeats with its own delegates). A refused social notification is shown on the pages (its
// image and text). A page that goes without a successful post drops the request.
// A refused post keeps the page up so the player can try again. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/services/social/GWSocialNotification.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/accounts/flows/GWPlazaAccountController.h"
#include "sdk/core/requests/GWActionRequest.h"

namespace gw {

// What the chain of pages shares.
class GWExtendedCredentialController {
public:
    virtual ~GWExtendedCredentialController() = default;
    virtual void setRequestRequiringCredential(GWActionRequest* request) = 0;
    virtual void setNextController(const Ref<ViewController>& next) = 0;
    virtual void setSocialNotification(Object* notification) = 0;
};

// The kept request and next page, and what happens after a successful post.
class GWExtendedCredentialChain {
public:
    // A request never sent again is given up, so that it lets its loader go.
    ~GWExtendedCredentialChain();
    void keepRequest(GWActionRequest* request) { mRequestToSubmit = Ref<GWActionRequest>(request); }
    void keepNext(const Ref<ViewController>& next) { mNextController = next; }
    GWActionRequest* request() const { return mRequestToSubmit.get(); }
    ViewController* next() const { return mNextController.get(); }
    // The flow and the dashboard are dismissed; then the next page comes up (it holds the request), or
    // the request goes out again.
    void finish();

    // The social notification the refused request was to post (anything else: none), shown in the
    // page's notification row: its image by URL and its text.
    void keepNotification(Object* notification);
    // Adds the (hidden) notification row to `parent` in `frame` and fills it when a notification is kept.
    void addNotificationRow(View* parent, const Rect& frame);
    GWSocialNotification* notification() const { return mNotification.get(); }
    Label* notificationText() const { return mNotificationText.get(); }

private:
    void showNotification();

    Ref<GWActionRequest> mRequestToSubmit;
    Ref<ViewController> mNextController;
    Ref<GWSocialNotification> mNotification;
    Ref<View> mNotificationRow;
    Ref<GWImageView> mNotificationImage;
    Ref<Label> mNotificationText;
};

class GWTwitterExtendedCredentialController : public GWFormControllerHelper, public GWExtendedCredentialController {
public:
    static constexpr int kPasswordTag = 1;

    void setRequestRequiringCredential(GWActionRequest* request) override { mChain.keepRequest(request); }
    void setNextController(const Ref<ViewController>& next) override { mChain.keepNext(next); }
    void setSocialNotification(Object* notification) override { mChain.keepNotification(notification); }
    GWActionRequest* requestRequiringCredential() const { return mChain.request(); }
    ViewController* nextController() const { return mChain.next(); }
    const GWExtendedCredentialChain& chain() const { return mChain; }

    void registerActionsNow() override {}
    std::string getFormSubmissionUrl() override { return "extended_credentials.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void populateViewDataMap(GWViewDataMap* map) override { map->addFieldReference("password", kPasswordTag); }
    void addHiddenParameters(GWISerializer* serializer) override;
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override;
    void onPresentingErrorDialog() override;
    void loadView() override;
    std::string className() const override { return "GWTwitterExtendedCredentialController"; }

private:
    GWExtendedCredentialChain mChain;
    Ref<View> mLoadingView;
    Ref<ImageView> mBackgroundWindow;
};

class GWPlazaExtendedCredentialController : public GWPlazaAccountController, public GWExtendedCredentialController {
public:
    GWPlazaExtendedCredentialController();

    void setRequestRequiringCredential(GWActionRequest* request) override { mChain.keepRequest(request); }
    void setNextController(const Ref<ViewController>& next) override { mChain.keepNext(next); }
    void setSocialNotification(Object* notification) override { mChain.keepNotification(notification); }
    GWActionRequest* requestRequiringCredential() const { return mChain.request(); }
    const GWExtendedCredentialChain& chain() const { return mChain; }

    // The page's login button.
    void login() { promptToLogin(); }
    void showExtendedPermissionsDialog();
    PZPermissionDialog* permissionDialog() const { return mPermissionDialog.get(); }

    void sessionDidLogin(PZSession& session, uint64_t uid) override;
    void dialogDidSucceed(PZDialog& dialog) override;
    void dialogDidCancel(PZDialog& dialog) override;
    void displayError(const std::string& text) override;

    std::string getFormSubmissionUrl() override { return "extended_credentials.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void addHiddenParameters(GWISerializer* serializer) override;
    bool shouldUseOAuth() override { return false; }
    void onFormSubmitted() override;
    // The page's own loading view fades in over 0.25 s; hiding hides it and fades its alpha out.
    void showLoadingScreen() override;
    void hideLoadingScreen() override;
    View* customLoadingView() const { return mCustomLoadingView.get(); }
    void loadView() override;
    std::string className() const override { return "GWPlazaExtendedCredentialController"; }

private:
    GWExtendedCredentialChain mChain;
    Ref<PZPermissionDialog> mPermissionDialog;
    Ref<View> mCustomLoadingView;
};

}  // namespace gw
