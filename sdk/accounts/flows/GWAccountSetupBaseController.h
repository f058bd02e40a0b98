#pragma once
// The base of the account forms: logging in to an account with a credential (the server opens a
// session for it, then the SDK logs in again as that account) or adding a credential to the account
// logged in. After success it invokes the completion delegate when one is set, else pushes the form's
// completion page, else leaves the account flow. Every form sends the device's "udid". Main thread only.

#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"

namespace gw {

class GWAccountSetupBaseController : public GWFormControllerHelper {
public:
    static constexpr const char* kLoggedInMessage = "You are now logged into Gameweave as:\n %@";

    bool addingAdditionalCredential() const { return mAddingAdditionalCredential; }
    void setAddingAdditionalCredential(bool adding) { mAddingAdditionalCredential = adding; }
    // Copies; a delegate never set is not invoked.
    void setCancelDelegate(const GWDelegate& d) { mCancelDelegate = d; }
    void setCompletionDelegate(const GWDelegate& d) { mCompletionDelegate = d; }

    // The page shown after success; null in the base.
    virtual Ref<ViewController> controllerToPushOnCompletion() { return {}; }
    // The message page saying who is logged in now, its back button hidden.
    static Ref<ViewController> getStandardLoggedInController();

    void onFormSubmitted() override;
    void onBootstrapDone();
    void pushCompletionControllerOrPopOut();
    void popOutOfAccountFlow();
    ViewController* getControllerToPopTo();
    bool isInModalController();
    virtual void cancelSetup();

    void addHiddenParameters(GWISerializer* serializer) override;
    void registerActionsNow() override {}
    // "setAddingAdditionalCredential" from a loader's parameters (the friend importer and the settings
    // pages open the forms so).
    bool performSetter(const std::string& selector, const Value& value) override;

    // Pops `nav` until `page` is on top (nothing when `page` is not on its stack).
    static void popTo(NavigationController* nav, ViewController* page, bool animated);
    // The message page "ShowMessageAndReturn" with `message`, `titleLabel` and, when not empty,
    // `pageTitle`; null when the loader cannot make it.
    static Ref<ViewController> messagePage(const std::string& message, const std::string& titleLabel,
                                           const std::string& pageTitle = {});

protected:
    bool mAddingAdditionalCredential = false;
    GWDelegate mCancelDelegate, mCompletionDelegate;
};

}  // namespace gw
