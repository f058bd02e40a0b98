/*
 * Builds and runs the account maintenance forms. Each loadView lays out a page and keeps the views
 * it needs later, and viewWillAppear puts them in their starting state. Where a form has input,
 * onBeforeFormSubmitted copies what was typed into members; after success onFormSubmitted works
 * from those copies, pushes a message page and then clears them. Field tags tie the layout to the
 * parameter names in populateViewDataMap, so the two must change together.
 */
#include "sdk/accounts/flows/GWChangeAccountForms.h"

#include <optional>

#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/kernel/xml/GWXmlElement.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {
namespace {

// A page with a title, rows of a caption and a view, and a submit button.
Ref<View> formView(const std::string& title, const std::string& submitTitle, GWFormControllerHelper* form,
                   const std::function<void(View* root, double& y, double width)>& rows) {
    // The title ends at 36 and the rows start at 44. `rows` runs at once and moves `y` down, which
    // places the button: two rows of 38 take `y` to 120 and the button to 126.
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    GWAccountViews::label(root.get(), Rect(20, 10, b.width() - 40, 26), title, 18, true);
    double y = 44;
    rows(root.get(), y, b.width());
    // The button holds `form` as a plain pointer. The form in turn owns this view once loadView
    // passes it to setView, so a Ref here would make a cycle.
    GWAccountViews::button(root.get(), Rect(b.width() / 2 - 150, y + 6, 300, 38), submitTitle, form,
                           [form] { form->onSubmitForm(nullptr); });
    return root;
}

Ref<TextField> fieldRow(View* root, double& y, double width, const std::string& caption, int tag, bool secure) {
    GWAccountViews::label(root, Rect(20, y, 130, 30), caption, 13, true, TextAlignment::Left);
    Ref<TextField> f = GWAccountViews::field(root, Rect(150, y, width - 170, 30), tag, "", secure);
    // The row is 30 high and the step is 38, which leaves 8 points before the next one.
    y += 38;
    return f;
}

Ref<Label> labelRow(View* root, double& y, double width, const std::string& caption) {
    GWAccountViews::label(root, Rect(20, y, 130, 30), caption, 13, true, TextAlignment::Left);
    Ref<Label> l = GWAccountViews::label(root, Rect(150, y, width - 170, 30), "", 14, false, TextAlignment::Left);
    y += 38;
    return l;
}

// The value of the first element named `name` at or below `element`, depth first; nothing when there is
// none.
std::optional<std::string> firstValueNamed(const GWXmlElement* element, const std::string& name) {
    if (!element) return std::nullopt;
    // A match ends the search even when its value is empty; its children and later siblings are
    // not looked at.
    if (element->getName() == name) return std::string(element->getValue());
    for (const GWPointer<GWXmlElement>& child : element->getChildren())
        if (std::optional<std::string> found = firstValueNamed(child.get(), name)) return found;
    // Nothing, unlike an empty string, tells the caller's loop to go on with the next sibling.
    return std::nullopt;
}

// The "email" field of the credential resource the lookup answered, read from its XML form so the page
// does not depend on the credential's class; empty when there is none.
std::string emailOf(Object* object) {
    auto* resource = dynamic_cast<GWResource*>(object);
    // The cast also yields null for a null `object`, so both a missing and a foreign object end
    // here with an empty address.
    if (!resource) return {};
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(resource->toResourceArrayXml());
    if (!document->isWellFormed()) return {};
    return firstValueNamed(document->documentRoot().get(), "email").value_or(std::string());
}

// Puts `value` in place of the first "%@": "changed to %@." with "x" becomes "changed to x.". Text
// without the mark comes back unchanged, and percent signs inside `value` stay as they are because
// nothing is formatted.
std::string withValue(std::string text, const std::string& value) {
    size_t at = text.find("%@");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

void GWChangeAccountForm::addHiddenParameters(GWISerializer* serializer) {
    std::string me = "me";
    serializer->io("id", me);
}

void GWChangeAccountForm::pushMessage(const std::string& message, const std::string& titleLabel) {
    Ref<ViewController> page = GWAccountSetupBaseController::messagePage(message, titleLabel);
    // Without a navigation controller no message is shown, but the submitted change stands.
    if (NavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

// Change e-mail ------------------------------------------------------------------------------------------

void GWChangeEmailController::loadView() {
    // The row callback runs inside formView, so both members are set before the view is handed to
    // setView and before viewWillAppear uses them.
    setView(formView("Change Email", "Change Email", this, [this](View* root, double& y, double w) {
        mCurrentEmailLabel = labelRow(root, y, w, "Current e-mail");
        mNewEmailField = fieldRow(root, y, w, "New e-mail", 1, false);
    }));
}

void GWChangeEmailController::viewWillAppear(bool animated) {
    GWChangeAccountForm::viewWillAppear(animated);
    // Blanked first so that an address from an earlier appearance does not stand there while the
    // new lookup runs. The answer arrives in emailFound or emailLookupFailed.
    mCurrentEmailLabel->setText("");
    mNewEmailField->setText("");
    GWUserService::getEmailForUser("me", GWDelegate(this, &GWChangeEmailController::emailFound),
                                   GWDelegate(this, &GWChangeEmailController::emailLookupFailed));
}

void GWChangeEmailController::emailFound(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    // Only the first credential of the series counts. A null result, another type or an empty
    // series leaves the label blank, which differs from the text shown for a failed lookup.
    std::string email = series && !series->objects().empty() ? emailOf(series->objects().front().get()) : std::string();
    mCurrentEmailLabel->setText(email);
}

void GWChangeEmailController::emailLookupFailed() { mCurrentEmailLabel->setText(kLookupFailed); }

// The success message names this copy, so it does not depend on what the field holds by then.
void GWChangeEmailController::onBeforeFormSubmitted() { mEmailAttemptingToClaim = mNewEmailField->text(); }

void GWChangeEmailController::onFormSubmitted() {
    mNewEmailField->setText(mEmailAttemptingToClaim);
    GameweaveHost::shell().reloadInactiveTabBars();
    pushMessage(withValue("Your email has been changed to\n%@.", mEmailAttemptingToClaim), "Change Email");
    // Cleared last, because the field and the message above still need it.
    mEmailAttemptingToClaim.clear();
}

// Change name --------------------------------------------------------------------------------------------

void GWChangeNameController::loadView() {
    setView(formView("Change Name", "Change Name", this, [this](View* root, double& y, double w) {
        mCurrentNameLabel = labelRow(root, y, w, "Current name");
        // This field is not kept in a member; onBeforeFormSubmitted finds it again by tag 1.
        fieldRow(root, y, w, "New name", 1, false);
        Ref<Label> note = GWAccountViews::label(root, Rect(20, y, w - 40, 20),
                                                "Secure your account to keep your name on other devices.", 12, false);
        // viewWillAppear finds the note by this tag, which must differ from the name field's 1.
        note->setTag(5);
        y += 24;
    }));
}

void GWChangeNameController::viewWillAppear(bool animated) {
    GWChangeAccountForm::viewWillAppear(animated);
    // The name comes from the local options, so unlike the e-mail page this one needs no lookup
    // and no failure text.
    mCurrentNameLabel->setText(GameweaveUserOptions::lastLoggedInUserName());
    // The note asks the player to secure the account, which is pointless once there is a
    // credential beyond the device's own.
    if (GameweaveUserOptions::loggedInUserHasNonDeviceCredential())
        if (View* note = GWViewHelper::findViewByTag(view(), 5)) note->setHidden(true);
}

void GWChangeNameController::onBeforeFormSubmitted() {
    // If the field is not found, the copy keeps its former value, which is empty after an earlier
    // success.
    if (auto* field = dynamic_cast<TextField*>(GWViewHelper::findViewByTag(view(), 1))) mNameAttemptingToClaim = field->text();
}

void GWChangeNameController::onFormSubmitted() {
    // The options learn the new name before the other tabs reload.
    GameweaveUserOptions::loggedInUserChangedNameTo(mNameAttemptingToClaim);
    mCurrentNameLabel->setText(mNameAttemptingToClaim);
    GameweaveHost::shell().reloadInactiveTabBars();
    pushMessage(withValue("You have changed your Gameweave name to %@.", mNameAttemptingToClaim), "Change Name");
    mNameAttemptingToClaim.clear();
}

// Change password ----------------------------------------------------------------------------------------

void GWChangePasswordController::loadView() {
    setView(formView("Change Password", "Change Password", this, [this](View* root, double& y, double w) {
        mOldPasswordField = fieldRow(root, y, w, "Old password", 1, true);
        mPasswordField = fieldRow(root, y, w, "New password", 2, true);
        mPasswordConfirmationField = fieldRow(root, y, w, "Confirm", 3, true);
    }));
}

// The numbers are the tags given in loadView. Swapping two of them would send one password under
// another's name.
void GWChangePasswordController::populateViewDataMap(GWViewDataMap* map) {
    map->addFieldReference("old_password", 1);
    map->addFieldReference("password", 2);
    map->addFieldReference("password_confirmation", 3);
}

void GWChangePasswordController::viewWillAppear(bool animated) {
    GWChangeAccountForm::viewWillAppear(animated);
    // Passwords are blanked at each appearance, so none is left in the fields when the player
    // returns from the message page.
    mOldPasswordField->setText("");
    mPasswordField->setText("");
    mPasswordConfirmationField->setText("");
}

void GWChangePasswordController::onBeforeFormSubmitted() {
    mOldPassword = mOldPasswordField->text();
    mPassword = mPasswordField->text();
    mPasswordConfirmation = mPasswordConfirmationField->text();
}

void GWChangePasswordController::onFormSubmitted() {
    mOldPasswordField->setText(mOldPassword);
    mPasswordField->setText(mPassword);
    mPasswordConfirmationField->setText(mPasswordConfirmation);
    // The copies choose the text: a blank new password or a blank confirmation gives the "not been
    // changed" message. The old password plays no part in the choice.
    bool changed = !mPassword.empty() && !mPasswordConfirmation.empty();
    pushMessage(changed ? "Your password has been successfully changed!" : "Your password has not been changed.",
                "Change Password");
    // The copies are dropped as soon as the text is chosen; the fields keep theirs until
    // viewWillAppear blanks them.
    mOldPassword.clear();
    mPassword.clear();
    mPasswordConfirmation.clear();
}

// Reset password -----------------------------------------------------------------------------------------

void GWResetPasswordController::loadView() {
    // Laid out by hand rather than with formView, as there are no rows to fill in and the button
    // has a fixed place below the text.
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    GWAccountViews::label(root.get(), Rect(20, 10, b.width() - 40, 26), "Forgot Your Password?", 18, true);
    GWAccountViews::label(root.get(), Rect(30, 44, b.width() - 60, 60),
                          "We will send a link to choose a new password to the e-mail address of your account.", 14, false);
    // The title stays empty here; viewWillAppear sets it.
    mResetButton = GWAccountViews::button(root.get(), Rect(b.width() / 2 - 150, 120, 300, 40), "", this,
                                          [this] { onSubmitForm(nullptr); });
    setView(root);
}

void GWResetPasswordController::viewWillAppear(bool animated) {
    GWChangeAccountForm::viewWillAppear(animated);
    // The same title is set for all four states, so the button reads alike when pressed or
    // disabled.
    for (unsigned state : {StateNormal, StateHighlighted, StateDisabled, StateSelected})
        mResetButton->setTitle("Reset Your Password", state);
}

// Replaces the shared "me" and does not call the base method, so "id" is written once.
void GWResetPasswordController::addHiddenParameters(GWISerializer* serializer) {
    std::string id = GameweaveUserOptions::lastLoggedInUserId();
    serializer->io("id", id);
}

// The server mails a link to a page where the player chooses the new password; it generates and mails
// no password. A message saying a new password was sent would promise the player a mail that never
// comes (a plainly wrong message), so the message says what the mail holds.
void GWResetPasswordController::onFormSubmitted() {
    // No tab is reloaded here, since nothing the dashboard shows has changed yet.
    pushMessage("We sent an email to the address we have on file with a link to choose a new password. It should "
                "be there in a few minutes.",
                "Password Reset");
}

}  // namespace gw
