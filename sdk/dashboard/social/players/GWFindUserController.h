#pragma once
// The page "FindUser": players found by name. Nothing loads until the player searches with the search
// bar of its header ("FindUserHeader", a layout whose bar reports to the page); a found player opens
// his profile.

#include "platform/ui/SearchBar.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

// The search header: the search bar, its delegate the page that loads the header.
class GWFindUserHeaderController : public ViewController, public GWTableControllerHeader, public GWLayoutOwner {
public:
    SearchBar* searchBar() const { return mSearchBar.get(); }
    bool connectOutlet(const std::string& name, Object* object) override;
    // Takes the view's width and ends at the search bar's bottom.
    void resizeView(View* contentView) override;
    std::string className() const override { return "GWFindUserHeaderController"; }

private:
    Ref<SearchBar> mSearchBar;
};

class GWFindUserController : public GWTableSequenceControllerHelper, public SearchBarDelegate {
public:
    const std::string& currentName() const { return mCurrentName; }
    // The search: the keyboard goes and the players named as the bar's text load.
    void searchBarSearchButtonClicked(SearchBar& bar) override;

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool autoLoadData() override { return false; }
    std::string getDataNotLoadedYetMessage() override { return "Search for friends by their Weave name."; }
    std::string getNoDataFoundMessage() override { return "No user with that name was found."; }
    std::optional<std::string> getTableHeaderControllerName() override { return "FindUserHeader"; }
    void onTableHeaderCreated(Object*) override {}
    void onCellWasClicked(Object* resource, IndexPath path) override;
    std::string className() const override { return "GWFindUserController"; }

private:
    std::string mCurrentName;
};

}  // namespace gw
