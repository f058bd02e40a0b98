#pragma once
// The page "FindUser": players found by name. Nothing loads until the player searches with the field
// of its header ("FindUserHeader"); a found player opens his profile.

#include "platform/ui/TextField.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWFindUserController;

// The search header: a bar holding one field whose return key searches.
class GWFindUserHeaderController : public ViewController, public GWTableControllerHeader, public TextFieldDelegate {
public:
    View* searchBar() const { return mSearchBar.get(); }
    TextField* searchField() const { return mSearchField.get(); }
    // The page searched; not retained.
    void setPage(GWFindUserController* page) { mPage = page; }
    void loadView() override;
    // Takes the view's width and ends at the search bar's bottom.
    void resizeView(View* contentView) override;
    bool textFieldShouldReturn(TextField& field) override;
    std::string className() const override { return "GWFindUserHeaderController"; }

private:
    Ref<View> mSearchBar;
    Ref<TextField> mSearchField;
    GWFindUserController* mPage = nullptr;  // not retained
};

class GWFindUserController : public GWTableSequenceControllerHelper {
public:
    const std::string& currentName() const { return mCurrentName; }
    // The search: the keyboard goes and the players named `name` load.
    void searchBarSearchButtonClicked(const std::string& name);

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool autoLoadData() override { return false; }
    std::string getDataNotLoadedYetMessage() override { return "Search for friends by their Weave name."; }
    std::string getNoDataFoundMessage() override { return "No user with that name was found."; }
    std::optional<std::string> getTableHeaderControllerName() override { return "FindUserHeader"; }
    void onTableHeaderCreated(Object* header) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    std::string className() const override { return "GWFindUserController"; }

private:
    std::string mCurrentName;
};

}  // namespace gw
