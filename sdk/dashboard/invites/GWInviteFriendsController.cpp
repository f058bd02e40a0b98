/*
 * Composes and sends an invitation to people chosen beforehand. The rows come from mSelectedUsers
 * instead of a server request, and the header holds the editable message. inviteFriends checks
 * that sending is possible, locks the page and calls GWInviteService; inviteSuccess or
 * inviteFailure then unlocks it, the first going on to the completion page. The selected users and
 * the definition must be set before the table loads, because the rows and the header's first text
 * are taken from them then.
 */
#include "sdk/dashboard/invites/GWInviteFriendsController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/invites/GWInviteCompleteController.h"
#include "sdk/dashboard/invites/GWInviteHeaderText.h"
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

// Header ---------------------------------------------------------------------------------------------

void GWInviteFriendsHeaderController::loadView() {
    // 104 is the message's lower edge, 32 + 62 = 94, plus the 10 points that resizeView keeps.
    auto root = make<View>(Rect(0, 0, 320, 104));
    root->setAutoresizingMask(FlexibleWidth);
    root->setBackgroundColor(Color::clear());
    mTitleLabel = make<Label>(Rect(10, 8, 300, 20));
    dressInviteHeaderText(mTitleLabel.get());
    mTitleLabel->setAutoresizingMask(FlexibleWidth);
    root->addSubview(mTitleLabel);
    mInviteText = make<TextView>(Rect(10, 32, 300, 62));
    mInviteText->setAutoresizingMask(FlexibleWidth);
    mInviteText->setFont(Font::system(11));
    mInviteText->setTextColor(Color::rgb(89 / 255.0, 89 / 255.0, 89 / 255.0));
    mInviteText->setBackgroundColor(Color::white(1));
    mInviteText->setDelegate(this);
    root->addSubview(mInviteText);
    mInviteTextHasDefaultText = true;
    setView(root);
}

void GWInviteFriendsHeaderController::resizeView(View* contentView) {
    // Makes sure that loadView has run, since mInviteText is null before it.
    view();
    const double width = contentView ? contentView->bounds().width() : 320;
    view()->setFrame(Rect(0, 0, width, mInviteText->frame().maxY() + 10));
    view()->layoutIfNeeded();
}

void GWInviteFriendsHeaderController::touchesEnded(const ViewTouches&, const ViewTouchEvent&) {
    // A touch on the header outside the text view closes the keyboard, which also leads to
    // textViewDidEndEditing.
    mInviteText->resignFirstResponder();
}

std::string GWInviteFriendsHeaderController::suggestedMessage() const {
    GWInviteDefinition* definition = mInviteFriendsController ? mInviteFriendsController->definition() : nullptr;
    return definition ? definition->suggestedSenderMessage() : std::string();
}

void GWInviteFriendsHeaderController::textViewDidBeginEditing(TextView& view) {
    // The flag is left alone until editing ends. A message the player wrote earlier is therefore
    // kept when it is edited again.
    if (mInviteTextHasDefaultText) view.setText("");
}

void GWInviteFriendsHeaderController::textViewDidEndEditing(TextView& view) {
    const std::string suggested = suggestedMessage();
    // With "Join me" suggested, an empty text or a retyped "Join me" counts as the default, and
    // the next edit starts empty. "Hi" clears the flag and stays for the next edit.
    if (view.text().empty() || view.text() == suggested) {
        mInviteTextHasDefaultText = true;
        view.setText(suggested);
    } else {
        mInviteTextHasDefaultText = false;
    }
}

// Page -----------------------------------------------------------------------------------------------

void GWInviteFriendsController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    Ref<GWDefaultButton> send = GWDefaultButton::textButton(Rect(0, 0, 56, 30));
    send->setTitle("Send", StateNormal);
    send->addTarget(this, [this](Control&) { inviteFriends(); }, TouchUpInside);
    setRightBarButton(send);
    setTitle("Compose Invite");
}

Object* GWInviteFriendsController::getService() { return GWFriendsService::sharedInstance(); }

void GWInviteFriendsController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWUser", "User");
    map->addResource("GWDeviceContact", "Contact");
}

void GWInviteFriendsController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate&) {
    // Nothing is fetched: the chosen people are wrapped as a series and reported as a success at
    // once, so the failure delegate has no use here.
    success.invoke(GWPaginatedSeries::paginatedSeriesFromArray(mSelectedUsers));
}

void GWInviteFriendsController::onSectionsCreated(const std::optional<Sections>& sections) {
    // Index 0 exists only when there are sections; an empty selection may give none.
    if (sections && !sections->empty()) (*sections)[0]->setTitle(std::string("Selected Friends"));
}

std::string GWInviteFriendsController::getNoDataFoundMessage() {
    return "All of your friends have " + GameweaveSession::applicationDisplayName() + ".  Make some more!";
}

Ref<ViewController> GWInviteFriendsController::getNoDataFoundViewController() {
    auto message = dynamicRefCast<GWFullScreenImportFriendsMessage>(GWControllerLoader::load("FullscreenImportFriendsMessage", nullptr));
    if (message) message->setOwner(this);
    return message;
}

void GWInviteFriendsController::onTableHeaderCreated(Object*) {
    mHeader = Ref<GWInviteFriendsHeaderController>(tableHeader<GWInviteFriendsHeaderController>());
    if (!mHeader) return;
    // Loads the header's view first, because its label and text view, used below, are created in
    // loadView.
    mHeader->view();
    mHeader->setInviteFriendsController(this);
    // The same text that suggestedMessage gives, which agrees with the header's default-text flag
    // being true at the start. Setting another definition later does not refresh it.
    mHeader->inviteText()->setText(mDefinition ? mDefinition->suggestedSenderMessage() : std::string());
    mHeader->titleLabel()->setText("Invite Friends to play " + GameweaveSession::applicationDisplayName());
}

void GWInviteFriendsController::cancel() {
    if (mCloseInvocation) mCloseInvocation();
}

std::string GWInviteFriendsController::getUserMessage(TextView* textView) const {
    if (textView && !textView->text().empty()) return textView->text();
    return mDefinition ? mDefinition->suggestedSenderMessage() : std::string();
}

void GWInviteFriendsController::alert(const std::string& title, const std::string& message) {
    mAlert = make<AlertView>(title, message, nullptr, "OK", std::vector<std::string>{});
    mAlert->show();
}

void GWInviteFriendsController::inviteFriends() {
    // Ignores a second tap while a request is under way. The checks below return before mSending
    // is set, so "Send" can be tried again after their alerts.
    if (mSending) return;
    if (mSelectedUsers.empty()) {
        alert("No Friends Selected", "You must select at least one friend to invite.");
        return;
    }
    GWReachability* reachability = GWReachability::Instance();
    // A missing reachability object counts as no connection.
    if (!reachability || !reachability->isGameServerReachable()) {
        alert("No internet connection", "You must have an internet connection to invite friends.");
        return;
    }
    // Ends editing before the message is read, so an emptied text can become the suggestion again
    // first.
    if (mHeader) GWViewHelper::resignFirstResponder(mHeader->view());
    const std::string message = getUserMessage(mHeader ? mHeader->inviteText() : nullptr);
    // Without a definition the server refuses the invitation, which the player is told.
    const Ref<GWInviteDefinition> definition = mDefinition ? mDefinition : make<GWInviteDefinition>();
    // The page is locked before the call, so that a failure, reported by the delegate or by the
    // false result below, finds a state it can undo.
    if (Button* send = rightBarButton()) send->setEnabled(false);
    mSending = true;
    showLoadingScreen();
    if (!GWInviteService::sendInvite(*definition, message, mSelectedUsers,
                                     GWDelegate(this, &GWInviteFriendsController::inviteSuccess),
                                     GWDelegate(this, &GWInviteFriendsController::inviteFailure)))
        inviteFailure(nullptr);
}

void GWInviteFriendsController::inviteSuccess(Object*) {
    mSending = false;
    hideLoadingScreen();
    auto done = dynamicRefCast<GWInviteCompleteController>(GWControllerLoader::load("InviteComplete", nullptr));
    NavigationController* nav = navigationController();
    if (!done || !nav) return;
    // Loads the page's view first: the icon, labels and button filled in below are created with
    // it.
    done->view();
    // Without a URL the icon keeps what loadView gave it.
    if (mDefinition && !mDefinition->inviteIconURL().empty()) done->inviteIcon()->setImageUrl(mDefinition->inviteIconURL());
    const bool one = mSelectedUsers.size() == 1;
    done->messageLabel()->setText(one ? "Your invitation was sent!" : "Your invitations were sent!");
    done->messageTitleLabel()->setText(one ? "Invitation Sent" : "Invitations Sent");
    done->setTitle("Sending Invite");
    done->continueButton()->setTitle("OK", StateNormal);
    // "OK" there runs the same call as cancel() here.
    done->setContinueInvocation(mCloseInvocation);
    nav->pushViewController(done, true);
}

// The argument is not read, so the null that inviteFriends passes when sendInvite returns false is
// fine; both kinds of failure show the same alert and free the page for another try.
void GWInviteFriendsController::inviteFailure(Object*) {
    mSending = false;
    if (Button* send = rightBarButton()) send->setEnabled(true);
    alert("An error occurred", "Your invite was not submitted. Please try again.");
    hideLoadingScreen();
}

}  // namespace gw
