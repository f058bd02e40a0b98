/*
 * Builds the header above the friends list for a new challenge and fills it from a downloaded
 * definition. loadView lays out the views, then viewDidLoad starts the download, whose callbacks
 * either fill the header through setChallenge or show an alert. Meanwhile the header holds a Ref
 * to itself and to its page; releaseRetainers drops both, called by the callbacks or by
 * DownloadWatch's destructor. Send goes to the page, while Try Again goes to the game's delegate
 * and then closes the dashboard.
 */
#include "sdk/dashboard/game/GWSendChallengeHeaderController.h"

#include "platform/ui/AlertView.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/dashboard/game/GWSendChallengeController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeService.h"

namespace gw {

// Rides along with the definition download's two delegates as their user parameter. Once neither is
// left, the download is over, answered or not, and the header lets go of itself and its page: a
// download that never answers (refused, cancelled, dropped with the SDK) leaves nothing behind.
class GWSendChallengeHeaderController::DownloadWatch : public Object {
public:
    explicit DownloadWatch(GWSendChallengeHeaderController* header) : mHeader(header) {}
    // The watch's own Ref keeps the header valid for this call. After an answered download the
    // retainers are already empty, and the second release does nothing.
    ~DownloadWatch() override { mHeader->releaseRetainers(); }

private:
    Ref<GWSendChallengeHeaderController> mHeader;
};

void GWSendChallengeHeaderController::loadView() {
    auto view = make<View>(Rect(0, 0, 320, 184));
    view->setBackgroundColor(Color::clear());
    // resizeView sets this view's whole frame, so automatic resizing is turned off.
    view->setAutoresizingMask(0);
    mDescriptionContainer = make<View>(Rect(0, 0, 320, 80));
    mDescriptionContainer->setBackgroundColor(Color::clear());
    view->addSubview(mDescriptionContainer);
    mChallengeIconImageView = make<GWImageView>(Rect(10, 10, 50, 50));
    mDescriptionContainer->addSubview(mChallengeIconImageView);
    mTitleLabel = gwAddLabel(mDescriptionContainer.get(), Rect(70, 10, 240, 20), 16, true, gwGameTitleColor());
    mDescriptionLabel = gwAddLabel(mDescriptionContainer.get(), Rect(70, 32, 240, 44), 13, false, gwGameTitleColor());
    mDescriptionLabel->setNumberOfLines(3);
    // Until a definition is set.
    mTitleLabel->setText("Loading...");
    mDescriptionLabel->setText("");

    mUserMessageTextField = GWSendChallengeController::makeUserMessageField(Rect(10, 86, 200, 31));
    view->addSubview(mUserMessageTextField);
    mSendChallengeButton = GWDefaultButton::greenButton(Rect(218, 83, 92, 37));
    mSendChallengeButton->setTitle("Send");
    // The page pointer is not retained and may be null, in which case a tap does nothing.
    mSendChallengeButton->addTarget(this, [this](Control&) {
        if (mSendChallengeController) mSendChallengeController->submitChallenge();
    }, TouchUpInside);
    view->addSubview(mSendChallengeButton);
    mTryAgainButton = GWDefaultButton::greenBoderedButton(Rect(10, 127, 300, 37));
    mTryAgainButton->setTitle("Try Again");
    mTryAgainButton->addTarget(this, [this](Control&) { createStrongerChallenge(); }, TouchUpInside);
    view->addSubview(mTryAgainButton);
    setView(view);
}

void GWSendChallengeHeaderController::viewDidLoad() {
    ViewController::viewDidLoad();
    mUserMessageTextField->setCloseKeyboardOnReturn(true);
    mUserMessageTextField->setManageScrollViewOnFocus(true);
    mTryAgainButton->setHidden(!allowCreateStrongerChallenge());
    // Both retainers are set before the request is made, so an answer arriving during the call
    // already finds them in place.
    mSelfRetainer = Ref<Object>(this);
    mParentRetainer = Ref<Object>(mSendChallengeController);
    // The local Ref holds the watch until this method returns, so it cannot end, and release the
    // header, while the request is still being set up.
    auto watch = make<DownloadWatch>(this);
    GWChallengeDefinitionService::getChallengeDefinitionWithId(
        mSendChallengeController ? mSendChallengeController->challengeDefinitionId() : std::string(),
        GWDelegate(this, &GWSendChallengeHeaderController::_newChallengeDefinitionDownloaded, watch.get()),
        GWDelegate(this, &GWSendChallengeHeaderController::_challengeDefinitionDownloadFailed, watch.get()));
}

// The members are emptied by the moves before anything is freed, so a nested or repeated call
// finds them null. This header may be gone once the locals are, so a caller that uses members
// afterwards needs its own Ref.
void GWSendChallengeHeaderController::releaseRetainers() {
    // Either may be the last hold on this header (the page holds it too): both leave before they go.
    Ref<Object> self = std::move(mSelfRetainer), parent = std::move(mParentRetainer);
}

void GWSendChallengeHeaderController::_newChallengeDefinitionDownloaded(GWPaginatedSeries& series) {
    // This header and its page may be held only by the retainers: they go when this call ends.
    Ref<Object> self = mSelfRetainer, parent = mParentRetainer;
    auto* definition = series.firstObjectOf<GWChallengeDefinition>();
    if (definition)
        setChallenge(definition);
    else
        _challengeDefinitionDownloadFailed(nullptr);
    // When the failure path has run, it has already emptied the retainers; the local Refs above
    // are what keep this header valid up to here.
    releaseRetainers();
}

void GWSendChallengeHeaderController::_challengeDefinitionDownloadFailed(Object*) {
    Ref<Object> self = mSelfRetainer, parent = mParentRetainer;
    make<AlertView>("Error Occurred", "Gameweave failed downloading data. Please check your connection and try again.", nullptr, "OK",
                    std::vector<std::string>{})
        ->show();
    releaseRetainers();
}

void GWSendChallengeHeaderController::setChallenge(GWChallengeDefinition* definition) {
    // Asks for the view first because loadView creates the icon and labels used below; before that
    // their Refs are null.
    view();
    // Marks that setChallenge ran, not that a definition came: a null one sets it too and leaves
    // the title blank.
    mFinishedDownloadingChallenge = true;
    mChallengeIconImageView->setDefaultImage(GWImageLoader::loadImage("GWDefaultChallengeIcon.png"));
    mChallengeIconImageView->setImageUrl(definition ? definition->iconUrl() : "");
    mTitleLabel->setText(definition ? definition->title() : "");
    mDescriptionLabel->setText(mSendChallengeController ? mSendChallengeController->challengeText() : "");
}

// Asked separately by viewDidLoad, to hide the button, and by resizeView, to size the header, so
// the two agree only while the delegate's answer stays the same. No delegate means no button.
bool GWSendChallengeHeaderController::allowCreateStrongerChallenge() {
    GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate();
    return delegate && delegate->implementsUserRestartedCreateChallenge();
}

void GWSendChallengeHeaderController::createStrongerChallenge() {
    // The game is told before the page closes, so it gets createStrongerChallenge first and
    // sendChallengeScreenClosed second.
    if (GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate()) delegate->createStrongerChallenge();
    cancel();
}

void GWSendChallengeHeaderController::cancel() {
    Ref<GWSendChallengeHeaderController> keep(this);
    GWSendChallengeController::closeScreen(false);
}

void GWSendChallengeHeaderController::resizeView(View* contentView) {
    View* header = view();
    const double width = contentView ? contentView->frame().width() : 320;
    // The lowest visible control sets the height, plus a margin of 20. With Try Again that is 127
    // + 37 + 20 = 184, the height loadView starts with; without it, the message field gives 86 +
    // 31 + 20 = 137, leaving no gap for the hidden button.
    View* last = allowCreateStrongerChallenge() ? static_cast<View*>(mTryAgainButton.get()) : mUserMessageTextField.get();
    header->setFrame(Rect(0, 0, width, last->frame().maxY() + 20));
}

}  // namespace gw
