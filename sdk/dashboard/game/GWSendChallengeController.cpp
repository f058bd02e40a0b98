/*
 * Lets a player pick friends and post one challenge to them, and serves the same page as the
 * answer to a won multi-attempt challenge. A display function loads the page, fills its fields and
 * only then presents it, because the header and the user list depend on them. Row taps change
 * mSelectedUsers. The headers' buttons reach submitChallenge or submitChallengeBack, and both go
 * through post, which checks, gathers ids and message, and sends. Success closes the dashboard and
 * tells the game's delegate; failure leaves the page open.
 */
#include "sdk/dashboard/game/GWSendChallengeController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/dashboard/game/GWCompletedChallengeHeaderController.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/game/GWSendChallengeHeaderController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWUserCell.h"

namespace gw {
namespace {

void sendChallengeControllerAlert(const std::string& title, const std::string& message) {
    make<AlertView>(title, message, nullptr, "OK", std::vector<std::string>{})->show();
}

// `page` as the root of a framed navigation of its own, with a close button running `close`,
// presented as the dashboard's only content.
void presentModally(const Ref<ViewController>& page, std::function<void()> close) {
    GWNavigationController::addCloseButtonToViewController(page.get(), std::move(close));
    GameweaveDashboardLaunch::presentRootControllerWithModal(make<GWFramedNavigationController>(page));
}

}  // namespace

// Presenting ------------------------------------------------------------------------------------------------

void GWSendChallengeController::displaySendChallengeModal(const std::string& definitionId, const std::string& text,
                                                          const std::optional<Bytes>& data) {
    // The cast makes a page of another class end like a missing one: logged, with nothing
    // presented.
    auto page = dynamicRefCast<GWSendChallengeController>(GWControllerLoader::load("SendChallenge", nullptr));
    if (!page) {
        logLine("GWSendChallengeController: no page \"SendChallenge\" to send a challenge on");
        return;
    }
    page->setChallengeDefinitionId(definitionId);
    page->setChallengeText(text);
    page->setChallengeData(data);
    page->setTitle("Challenge Friends");
    page->setIsCompleted(false);
    // A Ref captured here could keep the page alive through its own close button, so the function
    // holds a plain pointer, good only while the page lives.
    GWSendChallengeController* raw = page.get();
    presentModally(page, [raw] { raw->cancel(); });
}

void GWSendChallengeController::displayChallengeCompletedModal(GWChallengeToUser* challenge, const std::optional<Bytes>& resultData,
                                                               const std::string& reChallengeDescription) {
    if (!challenge) return;
    GWChallenge* sent = challenge->challenge();
    GWChallengeDefinition* definition = sent ? sent->challengeDefinition() : nullptr;
    // A challenge whose sent challenge or definition is absent cannot be told to be multi-attempt,
    // so even a won one falls through to the header below.
    if (definition && definition->multiAttempt() && challenge->result() == GWChallengeToUser::kResultWon) {
        auto page = dynamicRefCast<GWSendChallengeController>(GWControllerLoader::load("SendChallenge", nullptr));
        if (!page) {
            logLine("GWSendChallengeController: no page \"SendChallenge\" to answer a challenge on");
            return;
        }
        page->setChallengeDefinitionId(definition->resourceId().value_or(""));
        page->setChallengeText(reChallengeDescription);
        page->setResultData(resultData);
        page->setUserChallenge(Ref<GWChallengeToUser>(challenge));
        // This flag, not the result, later picks the completed header, lets the challenger join
        // the user request and decides which closing call the game gets.
        page->setIsCompleted(challenge->isCompleted());
        page->setTitle("Challenge Result");
        GWSendChallengeController* raw = page.get();
        presentModally(page, [raw] { raw->cancel(); });
        return;
    }
    auto header = dynamicRefCast<GWCompletedChallengeHeaderController>(GWControllerLoader::load("CompletedChallengeHeader", nullptr));
    if (!header) {
        logLine("GWSendChallengeController: no page \"CompletedChallengeHeader\" to show a result on");
        return;
    }
    // Here the header is the root page and not part of a table, so it has no send page behind it
    // and closes through its own cancel.
    header->setSendChallengeController(nullptr);
    header->setChallenge(challenge);
    GWCompletedChallengeHeaderController* raw = header.get();
    presentModally(header, [raw] { raw->cancel(); });
}

void GWSendChallengeController::install() {
    GWServicesHost::installChallengePages({&GWSendChallengeController::displaySendChallengeModal,
                                           &GWSendChallengeController::displayChallengeCompletedModal});
}

// The list ---------------------------------------------------------------------------------------------------

std::optional<std::string> GWSendChallengeController::getTableHeaderControllerName() {
    // Read when the table asks for its header, so setIsCompleted has to run before the page is
    // presented.
    return std::string(mIsCompleted ? "CompletedChallengeHeader" : "SendChallengeHeader");
}

// Gives the header its way back to this page. The send header reads the definition id through that
// pointer in its viewDidLoad, so the pointer must be set before the header's view loads.
void GWSendChallengeController::onTableHeaderCreated(Object* header) {
    if (auto* send = dynamic_cast<GWSendChallengeHeaderController*>(header)) send->setSendChallengeController(this);
    if (auto* completed = dynamic_cast<GWCompletedChallengeHeaderController*>(header)) {
        completed->setSendChallengeController(this);
        if (mIsCompleted) completed->setChallenge(mUserChallenge.get());
    }
}

// The friends service is only what the base class is told; the rows themselves are requested from
// GWChallengeService in doIndexActionWithPage.
Object* GWSendChallengeController::getService() { return GWFriendsService::sharedInstance(); }

// Ticking depends on this cell being a GWSelectableUserCell: onCell and onCellWasClicked ignore
// cells of another class.
void GWSendChallengeController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "SelectableUser"); }

void GWSendChallengeController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
    // Set after the first request has been made, so the first load is not held back, while each
    // later refreshData takes the delayed path.
    mStallNextRefresh = true;
}

void GWSendChallengeController::refreshData() {
    if (!mStallNextRefresh) return GWTableSequenceControllerHelper::refreshData();
    showLoadingScreen();
    // A refresh during the wait replaces the earlier timer, so the delay counts from the latest
    // call: refreshes at 0 and 3 seconds give one reload, at 8 seconds.
    if (mStallTimer) mStallTimer->invalidate();
    mStallTimer = RunLoop::main().scheduleTimer(kRefreshStall, false, [this](Timer&) {
        mStallTimer.reset();
        // The base is called by name because the flag stays set: going through this override again
        // would only start another wait.
        GWTableSequenceControllerHelper::refreshData();
    });
}

GWSendChallengeController::~GWSendChallengeController() {
    // The timer's function captures this page without holding it, so a pending timer must not
    // outlive the page.
    if (mStallTimer) mStallTimer->invalidate();
}

void GWSendChallengeController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    // Answering someone else's challenge: the server lists its challenger too.
    std::optional<std::string> challenger;
    // Only an answer page looks for a challenger. For a new challenge, a challenge with no
    // challenger or one the local player sent, `challenger` stays empty.
    GWChallenge* answered = mIsCompleted && mUserChallenge ? mUserChallenge->challenge() : nullptr;
    if (GWUser* from = answered ? answered->challenger() : nullptr; from && !GWGamePageLinks::isLocalUserId(from->userId()))
        challenger = from->resourceId();
    // Pages count from 1. The clamp comes before the unsigned cast: page 0 or -2 becomes 1, where
    // a bare cast would turn -2 into 4294967294.
    GWChallengeService::getUsersToChallenge(challenger, uint32_t(std::max(page, 1)), success, failure);
}

void GWSendChallengeController::onSectionsCreated(const std::optional<Sections>& sections) {
    // Only a lone section on a new challenge's page is renamed; on an answer page, or with several
    // sections, the titles stay as they came.
    if (!mIsCompleted && sections && sections->size() == 1) (*sections)[0]->setTitle("Friends To Challenge");
}

std::string GWSendChallengeController::getNoDataFoundMessage() {
    return "You have no friends with " + GameweaveSession::applicationDisplayName() + ".";
}

Ref<ViewController> GWSendChallengeController::getNoDataFoundViewController() {
    auto message = dynamicRefCast<GWFullScreenImportFriendsMessage>(GWControllerLoader::load("FullscreenImportFriendsMessage", nullptr));
    if (!message) return nullptr;
    message->setOwner(this);
    return message;
}

// Compares resource ids, not pointers, so a friend still counts as ticked when the list holds a
// different object for the same user.
bool GWSendChallengeController::isSelected(const GWUser* user) const {
    return user && std::any_of(mSelectedUsers.begin(), mSelectedUsers.end(),
                               [&](const Ref<GWUser>& u) { return u->resourceId() == user->resourceId(); });
}

void GWSendChallengeController::onCell(GWTableCellHelper* cell, Object* resource) {
    // The tick is written both on and off from mSelectedUsers, so a reused cell does not carry
    // over the tick of the row it showed before.
    if (auto* selectable = dynamic_cast<GWSelectableUserCell*>(cell)) selectable->setChecked(isSelected(dynamic_cast<GWUser*>(resource)));
}

void GWSendChallengeController::onCellWasClicked(Object* resource, IndexPath path) {
    auto* user = dynamic_cast<GWUser*>(resource);
    if (user && dynamic_cast<GWSelectableUserCell*>(tableView()->cellForRowAtIndexPath(path))) toggleSelectionOfUser(user);
}

// Works on the list's own entry for the user, found by lookup, so somebody outside the list cannot
// be ticked. Ticking appends and unticking erases: from [A, B], toggling A leaves [B], and
// toggling A again gives [B, A].
void GWSendChallengeController::toggleSelectionOfUser(GWUser* user) {
    std::optional<IndexPath> path = user ? getFirstIndexPathForResource(user) : std::nullopt;
    if (!path) return;
    auto listed = dynamicRefCast<GWUser>(getResourceAtIndexPath(*path));
    if (!listed) return;
    auto* cell = dynamic_cast<GWSelectableUserCell*>(tableView()->cellForRowAtIndexPath(*path));
    auto at = std::find_if(mSelectedUsers.begin(), mSelectedUsers.end(),
                           [&](const Ref<GWUser>& u) { return u->resourceId() == listed->resourceId(); });
    const bool tick = at == mSelectedUsers.end();
    if (tick)
        mSelectedUsers.push_back(listed);
    else
        mSelectedUsers.erase(at);
    // The row may have no cell at the moment. The selection has changed all the same, and onCell
    // sets the tick when the row is next filled.
    if (cell) cell->setChecked(tick);
    tableView()->deselectRowAtIndexPath(*path, true);
}

// Sending ----------------------------------------------------------------------------------------------------

std::string GWSendChallengeController::getUserMessage(const TextField* field) {
    // No field at all gives an empty string, which post turns into no message.
    if (!field) return {};
    return field->text().empty() ? field->placeholder() : field->text();
}

// Looks the field up by the header's class at the moment of sending, so either header works and
// the text is the latest typed. Without a header it returns null.
TextField* GWSendChallengeController::headerMessageField() const {
    if (auto* send = dynamic_cast<GWSendChallengeHeaderController*>(mTableHeaderController.get())) return send->userMessageTextField();
    if (auto* completed = dynamic_cast<GWCompletedChallengeHeaderController*>(mTableHeaderController.get()))
        return completed->userMessageTextField();
    return nullptr;
}

void GWSendChallengeController::submitChallenge() { post(mChallengeData, std::nullopt); }

// Differs from submitChallenge in two ways: it sends the result's data in place of the
// challenge's, and it passes the id of the answered GWChallengeToUser.
void GWSendChallengeController::submitChallengeBack() {
    post(mResultData, mUserChallenge ? mUserChallenge->resourceId() : std::nullopt);
}

// Both checks run before the loading screen appears, so a refused send leaves the page and its
// ticks as they were. The selection is checked first: with nobody ticked and no connection, the
// player sees only "No Friends Selected".
void GWSendChallengeController::post(const std::optional<Bytes>& data, const std::optional<std::string>& inResponseTo) {
    if (mSelectedUsers.empty()) {
        sendChallengeControllerAlert("No Friends Selected", "You must select at least one friend to challenge.");
        return;
    }
    GWReachability* reachability = GWReachability::Instance();
    if (!reachability || !reachability->isGameServerReachable()) {
        sendChallengeControllerAlert("No internet connection", "You must have an internet connection to submit challenges.");
        return;
    }
    std::vector<std::string> ids;
    for (const Ref<GWUser>& user : mSelectedUsers) ids.push_back(user->resourceId().value_or(""));
    const std::string message = getUserMessage(headerMessageField());
    // Shown before the request goes out, so that whichever callback answers has a loading screen
    // to take down.
    showLoadingScreen();
    // An untouched field from makeUserMessageField sends "Think you can beat this?". The message
    // is left out only when there is no field, or when its text and placeholder are both empty.
    GWChallengeService::sendChallenge(mChallengeDefinitionId, mChallengeText, data,
                                      message.empty() ? std::nullopt : std::optional<std::string>(message), mHiddenText, ids,
                                      inResponseTo, GWDelegate(this, &GWSendChallengeController::challengeSubmittedSuccess),
                                      GWDelegate(this, &GWSendChallengeController::challengeSubmittedFailure));
}

void GWSendChallengeController::challengeSubmittedSuccess(Object*) {
    Ref<GWSendChallengeController> keep(this);
    hideLoadingScreen();
    // The game hears that the challenges were sent before cancel closes the dashboard and reports
    // the closed screen.
    if (GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate()) delegate->userSentChallenges();
    cancel();
}

void GWSendChallengeController::challengeSubmittedFailure(Object*) {
    // The ticked friends stay ticked: the player can send again.
    sendChallengeControllerAlert("An error occurred", "Your challenge was not submitted. Please try again.");
    hideLoadingScreen();
}

void GWSendChallengeController::cancel() {
    // Dismissing the dashboard can drop the last hold on this page; the local Ref keeps it valid
    // until the call ends.
    Ref<GWSendChallengeController> keep(this);
    closeScreen(mIsCompleted);
}

// Static, so a header can close without a page. The dashboard goes first and does so even when the
// game has no delegate; a delegate then gets exactly one of the two calls.
void GWSendChallengeController::closeScreen(bool answering) {
    GWGamePageLinks::dismissDashboard();
    GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate();
    if (!delegate) return;
    if (answering)
        delegate->completedChallengeScreenClosed();
    else
        delegate->sendChallengeScreenClosed();
}

Ref<GWDefaultTextField> GWSendChallengeController::makeUserMessageField(const Rect& frame) {
    auto field = make<GWDefaultTextField>(frame);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setFont(Font::system(13));
    // getUserMessage returns the placeholder for an empty field, so changing this text changes
    // what is sent, not just what is shown.
    field->setPlaceholder(kDefaultUserMessage);
    field->setReturnKeyType(ReturnKeyType::Done);
    return field;
}

// The game gets userRestartedChallenge here in place of the screen-closed call that cancel would
// make.
void GWSendChallengeController::tryChallengeAgain() {
    Ref<GWSendChallengeController> keep(this);
    GWGamePageLinks::dismissDashboard();
    if (GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate()) delegate->userRestartedChallenge();
}

}  // namespace gw
