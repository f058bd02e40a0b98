/*
 * Shows one challenge above the list of its recipients and lets the player start it. The
 * downloaded recipients supply the copy of the challenge that the page keeps and passes to its
 * header, whose button calls back into acceptChallenge. Starting may have to wait for two
 * independent events, the closing of the one-attempt notice and the arrival of the game data, and
 * whichever comes last calls startChallenge. The notice's reference and the optional data record
 * which of the two is still pending.
 */
#include "sdk/dashboard/game/GWChallengeDetailController.h"

#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/storage/GWS3Response.h"

namespace gw {

// Header ----------------------------------------------------------------------------------------------------

void GWChallengeDetailHeaderController::loadView() {
    auto view = make<View>(Rect(0, 0, 320, 240));
    view->setBackgroundColor(Color::clear());
    mChallengeDescriptionContainer = make<GWChallengeDetailFrame>();
    view->addSubview(mChallengeDescriptionContainer);
    mStartChallengeButton = GWDefaultButton::greenButton(Rect(70, 196, 180, 37));
    mStartChallengeButton->setTitle("Start Challenge");
    mStartChallengeButton->addTarget(this, [this](Control& sender) {
        // The page is looked up at the time of the tap, as onTableHeaderCreated may set it after
        // this view is built.
        if (mChallengeDetailController) mChallengeDetailController->acceptChallenge(&sender);
    }, TouchUpInside);
    // Stays hidden until setChallengeToUser finds a challenge that can be started.
    mStartChallengeButton->setHidden(true);
    view->addSubview(mStartChallengeButton);
    setView(view);
}

void GWChallengeDetailHeaderController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Covers a challenge that was chosen before this view had loaded.
    if (mChallengeDetailController && mChallengeDetailController->userChallenge())
        setChallengeToUser(mChallengeDetailController->userChallenge());
}

void GWChallengeDetailHeaderController::setChallengeToUser(GWChallengeToUser* copy) {
    // The view is fetched first because the container and the button are created in loadView.
    View* v = view();
    mChallengeDescriptionContainer->setChallengeToUser(copy);
    GWChallenge* challenge = copy ? copy->challenge() : nullptr;
    GWChallengeDefinition* definition = challenge ? challenge->challengeDefinition() : nullptr;
    GWUser* recipient = copy ? copy->recipient() : nullptr;
    // The button needs an open copy addressed to the local player, of a challenge that belongs to
    // the running game.
    const bool startable = recipient && GWGamePageLinks::isLocalUserId(recipient->userId()) && !copy->isCompleted() &&
                           definition &&
                           definition->clientApplicationId() == GameweaveUserOptions::clientApplicationId();
    // Must come before the height is set, since bottomOfContent depends on whether the button is
    // hidden.
    mStartChallengeButton->setHidden(!startable);
    Rect f = v->frame();
    f.size.height = bottomOfContent();
    v->setFrame(f);
}

double GWChallengeDetailHeaderController::bottomOfContent() const {
    // With the button showing, the header ends at 196 + 37 + 20 = 253.
    if (!mStartChallengeButton->isHidden()) return mStartChallengeButton->frame().maxY() + 20;
    ImageView* bubble = mChallengeDescriptionContainer->speechBubble();
    // The bubble's frame is relative to its container, so the container's own offset is added.
    return mChallengeDescriptionContainer->frame().origin.y + bubble->frame().maxY() + 20;
}

void GWChallengeDetailHeaderController::resizeView(View* contentView) {
    view()->setFrame(Rect(0, 0, contentView ? contentView->frame().width() : 320, bottomOfContent()));
}

// Page ------------------------------------------------------------------------------------------------------

GWChallengeDetailController::~GWChallengeDetailController() {
    // The notice can outlive the page, and its delegate must not point to a destroyed object.
    if (mOneShotAlertView) mOneShotAlertView->setDelegate(nullptr);
}

Object* GWChallengeDetailController::getService() { return GWChallengeService::sharedInstance(); }

void GWChallengeDetailController::onTableHeaderCreated(Object*) {
    if (auto* h = tableHeader<GWChallengeDetailHeaderController>()) h->setChallengeDetailController(this);
}

void GWChallengeDetailController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWChallengeDetailController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    GWChallengeService::getUsersWhoReceivedChallengeWithId(mChallengeId, mClientApplicationId, uint32_t(page), success, failure);
}

void GWChallengeDetailController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWChallengeToUser", "ChallengeDetail");
}

void GWChallengeDetailController::onSectionsCreated(const std::optional<Sections>& sections) {
    // The title is given only when there is exactly one section.
    if (sections && sections->size() == 1) (*sections)[0]->setTitle("People Who Received This Challenge");
}

void GWChallengeDetailController::onResourcesDownloaded(GWPaginatedSeries* series) {
    Ref<GWChallengeToUser> chosen;
    // A copy handed over as the page's metadata wins over anything in the download.
    std::vector<GWChallengeToUser*> meta = getMetaDataOfType<GWChallengeToUser>();
    if (!meta.empty()) chosen = Ref<GWChallengeToUser>(meta.front());
    if (!chosen && series) {
        // The player's own copy when the player is among the recipients, else the first. The first
        // alone was often another recipient's copy, whose header hides the start button: a player who
        // received a challenge together with others could not start it.
        for (const Ref<Object>& o : series->objects()) {
            auto* copy = dynamic_cast<GWChallengeToUser*>(o.get());
            if (!copy) continue;
            if (!chosen) chosen = Ref<GWChallengeToUser>(copy);
            if (copy->recipient() && GWGamePageLinks::isLocalUserId(copy->recipient()->userId())) {
                chosen = Ref<GWChallengeToUser>(copy);
                break;
            }
        }
    }
    // With nothing to choose, the earlier challenge and header stay as they are.
    if (!chosen) return;
    mUserChallenge = chosen;
    if (auto* header = tableHeader<GWChallengeDetailHeaderController>()) {
        header->setChallengeToUser(mUserChallenge.get());
        // Shown again after the fill because setChallengeToUser may have changed the header's
        // height.
        _createAndDisplayTableHeader();
    }
}

std::string GWChallengeDetailController::getNoDataFoundMessage() {
    return "You have not received any challenges yet. You can send challenges to your friends from within " +
           GameweaveSession::applicationDisplayName() + ".";
}

void GWChallengeDetailController::onCellWasClicked(Object* resource, IndexPath) {
    if (auto* copy = dynamic_cast<GWChallengeToUser*>(resource)) GWGamePageLinks::showProfileForUser(copy->recipient());
}

void GWChallengeDetailController::viewWillAppear(bool animated) {
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    setTitle("Challenge");
}

bool GWChallengeDetailController::usesChallengeData() const {
    GWChallenge* challenge = mUserChallenge ? mUserChallenge->challenge() : nullptr;
    return challenge && challenge->usesChallengeData();
}

void GWChallengeDetailController::acceptChallenge(Control*) {
    if (!mUserChallenge) return;
    showLoadingScreen();
    GWChallenge* challenge = mUserChallenge->challenge();
    GWChallengeDefinition* definition = challenge ? challenge->challengeDefinition() : nullptr;
    // Data from an earlier attempt must go, or closing the notice would start the challenge with
    // it before the new download ends.
    mChallengeData.reset();
    if (definition && !definition->multiAttempt()) {
        // A notice left from an earlier tap is detached before it is replaced, so its closing no
        // longer reports here.
        if (mOneShotAlertView) mOneShotAlertView->setDelegate(nullptr);
        mOneShotAlertView = make<AlertView>("One Shot Challenge", "You only have one attempt to beat this challenge!", this, "OK",
                                            std::vector<std::string>{});
        mOneShotAlertView->show();
    }
    // The download runs while the notice is still open. With neither data nor notice the challenge
    // starts at once; with the notice alone, its closing starts it.
    if (usesChallengeData())
        GWChallengeService::downloadChallengeData(challenge->challengeDataUrl(), GWDelegate(this, &GWChallengeDetailController::_challengeDataDownloaded),
                                                  GWDelegate(this, &GWChallengeDetailController::_challengeDataDownloadFailed));
    else if (!mOneShotAlertView)
        startChallenge();
}

void GWChallengeDetailController::_challengeDataDownloaded(Object* response) {
    auto* s3 = dynamic_cast<GWS3Response*>(response);
    // A response without data stores an empty vector rather than nothing, so the download counts
    // as finished and closing the notice can start the challenge.
    mChallengeData = s3 && s3->data() ? *s3->data() : std::vector<uint8_t>();
    if (!mOneShotAlertView) startChallenge();
}

void GWChallengeDetailController::_challengeDataDownloadFailed(Object*) {
    // The data stays unset, so a notice closed after this does not start the challenge. The player
    // can tap the button again.
    hideLoadingScreen();
    make<AlertView>("Error downloading data", "Please try again.", nullptr, "OK", std::vector<std::string>{})->show();
}

void GWChallengeDetailController::alertViewWillDismissWithButtonIndex(AlertView& alert, int) {
    if (&alert != mOneShotAlertView.get()) return;
    mOneShotAlertView->setDelegate(nullptr);
    // Clearing the reference tells _challengeDataDownloaded that the notice is gone and that it
    // may start the challenge itself.
    mOneShotAlertView.reset();
    // With game data still on its way, the download's success starts the challenge.
    if (usesChallengeData() && !mChallengeData) return;
    startChallenge();
}

void GWChallengeDetailController::startChallenge() {
    // Done before the delegate is checked, so the loading screen also goes away when the game does
    // not handle launched challenges; the dashboard then stays open.
    hideLoadingScreen();
    GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate();
    if (delegate && delegate->implementsUserLaunchedChallenge()) {
        // Dismissing the dashboard can release this page, while the lines after it still use its
        // members.
        Ref<GWChallengeDetailController> keep(this);
        GWGamePageLinks::dismissDashboard();
        delegate->userLaunchedChallenge(mUserChallenge.get(), mChallengeData);
    }
    mChallengeData.reset();
}

bool GWChallengeDetailController::performSetter(const std::string& selector, const Value& value) {
    // Accepts the challenge id as a string and returns false for other selectors or value types.
    // The id is what the recipient request is made with, so it has to be set before the list
    // loads.
    if (selector != "setChallengeId" || !value.isString()) return false;
    setChallengeId(value.asString());
    return true;
}

}  // namespace gw
