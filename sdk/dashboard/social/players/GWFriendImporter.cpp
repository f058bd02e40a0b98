/*
 * Runs a chain of asynchronous steps: fetch the player's credentials, look for one of the wanted
 * network, then either start the server's import or push the login page for that network. The
 * network's type and login page name are kept in members between the steps, as is the message for
 * success. The loading screen goes up before the first request and comes down at whichever step
 * ends the chain. The answers check mController first, because the page may have gone while a
 * request was under way.
 */
#include "sdk/dashboard/social/players/GWFriendImporter.h"

#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/services/social/GWUsersCredentialService.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {
namespace {

// The two page classes have their own loading methods, so the page is tried as each in turn. A
// null page, or one of another class, is left alone.
void showLoading(ViewController* page, bool show) {
    if (auto* plain = dynamic_cast<GWViewController*>(page)) show ? plain->showLoadingScreen() : plain->hideLoadingScreen();
    else if (auto* table = dynamic_cast<GWTableControllerHelper*>(page)) show ? table->showLoadingScreen() : table->hideLoadingScreen();
}

}  // namespace

Ref<GWFriendImporter> GWFriendImporter::friendImporterWithController(ViewController* controller) {
    return make<GWFriendImporter>(controller);
}

void GWFriendImporter::importFromPlaza() {
    // Both names must be set before the request goes out, since onUsersCredentialsDownloaded reads
    // them when the answer comes.
    mCredentialType = "plazaconnect";
    mLinkCredentialControllerName = "PlazaAccountLogin";
    importFromSocialNetwork();
}

void GWFriendImporter::importFromTwitter() {
    mCredentialType = "twitter";
    mLinkCredentialControllerName = "TwitterAccountLogin";
    importFromSocialNetwork();
}

void GWFriendImporter::findByName() {
    if (!mController) return;
    if (Ref<ViewController> find = GWSocialPages::pushPage(mController, "FindUser")) find->setTitle("Find User");
}

void GWFriendImporter::importFromSocialNetwork() {
    showLoading(mController, true);
    GWUsersCredentialService::getIndexOnSuccess(GWDelegate(this, &GWFriendImporter::onUsersCredentialsDownloaded),
                                                GWDelegate(this, &GWFriendImporter::importFriendsFailed), true);
}

void GWFriendImporter::onUsersCredentialsDownloaded(GWPaginatedSeries& reply) {
    if (!mController) return;
    // The reply is sections of credentials, or the credentials themselves.
    GWUsersCredential* found = nullptr;
    // Looks one level deep: a section is searched through its page, and any other object is tried
    // as a credential itself. Within a section the last match wins, but only whether there is a
    // match counts, as `found` is merely tested for null afterwards.
    auto look = [&](const GWPaginatedSeries& list) {
        for (const Ref<Object>& o : list.objects()) {
            if (found) return;
            if (auto* section = dynamic_cast<GWTableSectionDescription*>(o.get()); section && section->page()) {
                for (const Ref<Object>& c : section->page()->objects())
                    if (auto* credential = dynamic_cast<GWUsersCredential*>(c.get()); credential && credential->credentialType() == mCredentialType)
                        found = credential;
            } else if (auto* credential = dynamic_cast<GWUsersCredential*>(o.get()); credential && credential->credentialType() == mCredentialType) {
                found = credential;
            }
        }
    };
    look(reply);
    if (found) {
        // The text is put together now and kept until importFriendsSucceeded shows it.
        mImportCompleteMessage = "Allow some time for us to find your " +
                                 GWUsersCredential::getDisplayNameForCredentialType(mCredentialType) +
                                 " friends with Gameweave. Any matches will appear in the friends tab.";
        GWUsersCredentialService::importFriendsFromCredentialType(mCredentialType,
                                                                  GWDelegate(this, &GWFriendImporter::importFriendsSucceeded),
                                                                  GWDelegate(this, &GWFriendImporter::importFriendsFailed));
        // The loading screen stays up here, because the import request is still running; its
        // success or failure takes it down.
        return;
    }
    // No credential of this type is linked, so the chain ends at the login page. Nothing here
    // resumes the import after the login.
    showLoading(mController, false);
    GWSocialPages::pushPageWithParameters(mController->navigationController(), mLinkCredentialControllerName,
                                          Value::dict({{"addingAdditionalCredential", true}}));
}

void GWFriendImporter::importFriendsSucceeded(Object*) {
    if (!mController) return;
    showLoading(mController, false);
    showResult(mImportCompleteMessage, "Finding Friends");
}

// Serves both requests, so a failed credential lookup and a failed import show the same message.
void GWFriendImporter::importFriendsFailed(Object*) {
    if (!mController) return;
    showLoading(mController, false);
    showResult("An error occured when trying to import your friends. Please try again later.", "Error");
}

// Uses mController without a test; both callers have checked it for null.
void GWFriendImporter::showResult(const std::string& message, const std::string& title) {
    NavigationController* nav = mController->navigationController();
    if (!nav) return;
    // The message page says it, and its "OK" leaves the import page too; without the page, an alert.
    auto result = dynamicRefCast<GWShowMessageAndReturnController>(GWControllerLoader::load("ShowMessageAndReturn", nullptr));
    // Asking for the view here also gets the layout loaded before its labels and button are used
    // below.
    if (!result || !result->view()) return GWSocialPages::showAlert(title, message, "OK");
    if (result->messageLabel()) result->messageLabel()->setText(message);
    if (Label* heading = result->messageTitleLabel()) heading->setText("Find Friends");
    if (result->continueButton()) result->continueButton()->setTitle("OK");
    result->setTitle(title);
    const auto& stack = nav->viewControllers();
    // Worked out before the push, while the result page is not yet on the stack. With pages [A, B]
    // the index is 2 - 2 = 0, so "OK" returns to A and skips B. With a single page there is
    // nothing beneath it, and no target is set.
    if (stack.size() > 1) result->setControllerToPopTo(stack[stack.size() - 2]);
    nav->pushViewController(result, true);
}

}  // namespace gw
