#include "sdk/dashboard/social/players/GWFindUserController.h"

#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

void GWFindUserHeaderController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 44));
    root->setAutoresizingMask(FlexibleWidth);
    // The bar: a green strip with the field inset in it.
    mSearchBar = make<View>(Rect(0, 0, 320, 44));
    mSearchBar->setAutoresizingMask(FlexibleWidth);
    mSearchBar->setBackgroundColor(Color::rgb(0.235, 0.431, 0.318));
    mSearchField = make<TextField>(Rect(8, 7, 304, 30));
    mSearchField->setAutoresizingMask(FlexibleWidth);
    mSearchField->setBorderStyle(TextField::BorderStyle::RoundedRect);
    mSearchField->setPlaceholder("Weave name");
    mSearchField->setDelegate(this);
    mSearchBar->addSubview(mSearchField);
    root->addSubview(mSearchBar);
    setView(root);
}

void GWFindUserHeaderController::resizeView(View* contentView) {
    view();
    Rect bar = mSearchBar->frame();
    view()->setFrame(Rect(0, 0, contentView ? contentView->bounds().width() : 320, bar.maxY()));
}

bool GWFindUserHeaderController::textFieldShouldReturn(TextField& field) {
    if (mPage) mPage->searchBarSearchButtonClicked(field.text());
    return true;
}

Object* GWFindUserController::getService() { return GWUserService::sharedInstance(); }

void GWFindUserController::searchBarSearchButtonClicked(const std::string& name) {
    showLoadingScreen();
    GWViewHelper::resignFirstResponder(view());
    mCurrentName = name;
    reloadDataFromServer();
}

void GWFindUserController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWFindUserController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    GWUserService::findUsersByName(mCurrentName, page, success, failure);
}

void GWFindUserController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "User"); }

void GWFindUserController::onTableHeaderCreated(Object*) {
    if (auto* search = tableHeader<GWFindUserHeaderController>()) search->setPage(this);
}

void GWFindUserController::onCellWasClicked(Object* resource, IndexPath) {
    if (auto* user = dynamic_cast<GWUser*>(resource)) GWProfileController::showProfileForUser(user);
}

}  // namespace gw
