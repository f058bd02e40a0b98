/*
 * Lists the followed players who have a given game, and draws the row for each. The game and the
 * player whose friends are meant are set by name before the list is loaded, and both choose the
 * query sent to the friends service. The answer may hold standings or plain users, so the cell map
 * and the tap handler accept either. While the page is on screen, a friend's change of presence
 * loads the list again. An empty list may turn into an invitation to import friends, depending on
 * the credentials that came with the answer.
 */
#include "sdk/dashboard/social/players/GWWhosPlayingController.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWGamePlayer.h"
#include "sdk/services/social/GWUsersCredential.h"

namespace gw {

GWWhosPlayingController::~GWWhosPlayingController() = default;

// Each line runs its setter and then yields true through the comma operator, telling the caller
// that the name was known. Other names go on to the base class.
bool GWWhosPlayingController::performSetter(const std::string& selector, const Value& value) {
    if (selector == "setApplicationName") return setApplicationName(value.asString()), true;
    if (selector == "setApplicationId") return setApplicationId(value.asString()), true;
    if (selector == "setApplicationIconUrl") return setApplicationIconUrl(value.asString()), true;
    if (selector == "setUserId") return setUserId(value.asString()), true;
    return GWTableSequenceControllerHelper::performSetter(selector, value);
}

Object* GWWhosPlayingController::getService() { return GWFriendsService::sharedInstance(); }

void GWWhosPlayingController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    // Pages count from 1, so the plain request is the same as asking for the first page.
    doIndexActionWithPage(1, success, failure);
}

void GWWhosPlayingController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    // An empty game id is passed on as no value rather than as an empty string, so the service can
    // tell that no game was named.
    std::optional<std::string> game;
    if (!mApplicationId.empty()) game = mApplicationId;
    // The user id picks the query: empty asks for those the local player follows, anything else
    // for those that user follows.
    if (mUserId.empty()) GWFriendsService::getUsersWithAppFollowedByLocalUser(game, page, success, failure);
    else GWFriendsService::getUsersWithAppFollowedByUser(game, mUserId, page, success, failure);
}

void GWWhosPlayingController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWGamePlayer", "WhosPlaying");
    // The network's "users.xml" may answer this query with the players themselves ("user") rather
    // than their standings ("game_player"), as the loopback server does: without a cell for them the
    // list showed empty rows, and a tap on one opened nothing.
    map->addResource("GWUser", "User");
}

Ref<View> GWWhosPlayingController::viewForHeaderInSection(TableView&, int section) {
    // Sections may not be there yet, and the index is checked against them before it is used
    // below.
    if (!mSections || section < 0 || static_cast<size_t>(section) >= mSections->size()) return nullptr;
    Ref<View> header = GWControllerLoader::loadView("WhosPlayingSectionHeaderView", this);
    if (!header) return nullptr;
    // The layout's title is found by its tag, 1. A section without a title shows an empty text,
    // and a layout without such a label keeps its header as it is.
    if (auto* title = dynamic_cast<Label*>(header->viewWithTag(1))) title->setText((*mSections)[section]->title().value_or(""));
    return header;
}

Ref<ViewController> GWWhosPlayingController::getNoDataFoundViewController() {
    std::vector<GWUsersCredential*> missing = getMetaDataOfType<GWUsersCredential>();
    // No credentials among the list's metadata means no network to suggest, so no page is offered.
    // The same null is returned if the layout cannot be loaded as the expected class.
    if (missing.empty()) return nullptr;
    auto message = dynamicRefCast<GWFullScreenImportFriendsMessage>(GWControllerLoader::load("FullscreenImportFriendsMessage", nullptr));
    if (!message) return nullptr;
    // The page's own "nobody plays" text becomes the notice, so it is read first and the
    // invitation follows it.
    message->setMissingCredentials(missing, getNoDataFoundMessage());
    // The import page is pushed from this list, since the message only stands inside it.
    message->setOwner(this);
    return message;
}

// A standing leads to the profile of its user, while a plain user is opened directly. Any other
// resource is ignored.
void GWWhosPlayingController::onCellWasClicked(Object* resource, IndexPath) {
    if (auto* player = dynamic_cast<GWGamePlayer*>(resource); player && player->user())
        GWProfileController::showProfileForUser(player->user().get());
    else if (auto* user = dynamic_cast<GWUser*>(resource))
        GWProfileController::showProfileForUser(user);
}

void GWWhosPlayingController::viewWillAppear(bool animated) {
    // The bar names the page (the hub's button reads the same).
    if (title().empty()) setTitle("Who's Playing");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    // An observer still in place from an earlier appearance is kept.
    if (!mPresenceObserver)
        mPresenceObserver = NotificationCenter::defaultCenter().observe(GWNSNotificationFriendPresenceChanged, nullptr,
                                                                        [this](const Notification&) { friendPresenceDidChange(); });
}

void GWWhosPlayingController::viewWillDisappear(bool animated) {
    GWTableSequenceControllerHelper::viewWillDisappear(animated);
    // Ends what viewWillAppear began: a hidden list does not reload, and the next appearance
    // observes anew.
    mPresenceObserver.reset();
}

void GWWhosPlayingController::friendPresenceDidChange() { reloadDataFromServer(); }

// Cell ---------------------------------------------------------------------------------------------

GWWhosPlayingCell::GWWhosPlayingCell() {
    setFrame(Rect(0, 0, 320, 54));
    // The picture is centred in the row: 7 points above, 40 of picture and 7 below make the height
    // of 54.
    mProfilePictureView = make<GWImageView>(Rect(8, 7, 40, 40));
    contentView()->addSubview(mProfilePictureView);
    mNameLabel = GWSocialPages::addLabel(contentView(), Rect(56, 6, 180, 20), 15, true, Color::black());
    mOnlineLabel = GWSocialPages::addLabel(contentView(), Rect(56, 28, 50, 18), 11, true, Color::rgb(0.2, 0.6, 0.2));
    mOnlineLabel->setText("ONLINE");
    mLastPlayedGameLabel = GWSocialPages::addLabel(contentView(), Rect(108, 28, 150, 18), 12, false, Color::white(0.3));
    mAppGamerScoreLabel = GWSocialPages::addLabel(contentView(), Rect(250, 6, 60, 20), 13, true, Color::rgb(0.094, 0.318, 0.314));
    mAppGamerScoreLabel->setTextAlignment(TextAlignment::Right);
    mGamerScoreLabel = GWSocialPages::addLabel(contentView(), Rect(250, 28, 60, 18), 11, false, Color::white(0.3));
    mGamerScoreLabel->setTextAlignment(TextAlignment::Right);
}

// Fills the cell from a standing and its user. Without a user it returns before touching any
// label, so the cell keeps what it showed.
void GWWhosPlayingCell::onResourceChanged(Object* resource) {
    auto* player = dynamic_cast<GWGamePlayer*>(resource);
    GWUser* user = player ? player->user().get() : nullptr;
    if (!user) return;
    // The local player counts as present whatever his online flag says. This one value decides
    // both the "ONLINE" mark and the wording of the game line: for a game "X" it reads "Playing X"
    // when present and "Last played X" otherwise.
    const bool present = user->online() || user->isLocalUser();
    mOnlineLabel->setHidden(!present);
    // No game named, no line: "Last played" with nothing after it told of a game never played.
    const std::string& game = user->lastPlayedGameName();
    mLastPlayedGameLabel->setText(game.empty() ? std::string() : (present ? "Playing " : "Last played ") + game);
    mNameLabel->setText(user->name());
    mProfilePictureView->useProfilePictureFromUser(user);
    // The upper score belongs to the standing, for this game alone; the lower one is the user's
    // overall score.
    mAppGamerScoreLabel->setText(std::to_string(player->applicationGamerscore()));
    mGamerScoreLabel->setText(std::to_string(user->gamerScore()));
}

}  // namespace gw
