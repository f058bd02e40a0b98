/*
 * Runs a search by name that the player starts from the search bar in the table's header. The
 * bar's text is copied into mCurrentName, and the reload then asks the user service for page 1 of
 * the matches; later pages go through the same request with a higher page number.
 */
#include "sdk/dashboard/social/players/GWFindUserController.h"

#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

bool GWFindUserHeaderController::connectOutlet(const std::string& name, Object* object) {
    return name == "searchBar" && takeOutlet(mSearchBar, object);
}

void GWFindUserHeaderController::resizeView(View* contentView) {
    // Asking for the view first gets the layout loaded before mSearchBar is read.
    view();
    const double bottom = mSearchBar ? mSearchBar->frame().maxY() : 0;
    view()->setFrame(Rect(0, 0, contentView ? contentView->bounds().width() : 320, bottom));
}

Object* GWFindUserController::getService() { return GWUserService::sharedInstance(); }

void GWFindUserController::searchBarSearchButtonClicked(SearchBar& bar) {
    showLoadingScreen();
    GWViewHelper::resignFirstResponder(view());
    // The name is kept apart from the bar, so further pages belong to the search that was made
    // even if the bar's text has been edited since.
    mCurrentName = bar.text();
    reloadDataFromServer();
}

void GWFindUserController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWFindUserController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    GWUserService::findUsersByName(mCurrentName, page, success, failure);
}

void GWFindUserController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "User"); }

void GWFindUserController::onCellWasClicked(Object* resource, IndexPath) {
    if (auto* user = dynamic_cast<GWUser*>(resource)) GWProfileController::showProfileForUser(user);
}

}  // namespace gw
