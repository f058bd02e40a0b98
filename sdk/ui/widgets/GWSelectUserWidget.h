#pragma once
// A view, placed in a layout, that lists the Gameweave accounts known on this device and lets the
// player pick one (to log in as that user) or, in edit mode, remove one from the device. It wraps a
// small paged list, GWSelectUserController, filled from a list the account pages already hold or from
// the server. Main thread only.

#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "sdk/core/GWNamedUser.h"
#include "sdk/core/GWResource.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWSelectUserWidget;

class GWSelectUserWidgetDelegate {
public:
    virtual ~GWSelectUserWidgetDelegate() = default;
    virtual void selectUserWidgetDidSelectUser(GWSelectUserWidget& widget, GWResource& user) = 0;
};

class GWSelectUserController : public GWTableSequenceControllerHelper {
public:
    GWSelectUserController() : GWTableSequenceControllerHelper(TableView::Style::Plain) {}
    ~GWSelectUserController() override;

    GWSelectUserWidget* owner = nullptr;  // not retained; the widget clears it
    // Shows exactly `users` (a complete load, not merged).
    void replaceUsers(const GWPaginatedSeries::ObjectList& users);
    View* loadingView() const { return mLoadingView.get(); }

    // The shared user service.
    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithOffset(int offset, const GWDelegate& success, const GWDelegate& failure) override;
    std::string getCellControllerNameForStreamingCells() override { return "User"; }
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool allowPagination() override { return false; }
    bool usePlainTableSectionHeaders() override;
    Ref<View> viewForHeaderInSection(TableView& table, int section) override;
    void onDataLoaded(GWPaginatedSeries* series, bool incremental) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    bool allowEditing() override;
    bool shouldConfirmResourceDeletion() override { return true; }
    std::string getResourceDeletePromptText(Object* user) override;
    std::string getResourceDeleteCancelText() override { return "Cancel"; }
    std::string getResourceDeleteConfirmText() override { return "Remove"; }
    void onResourceWasDeleted(Object* user) override;
    // The base stops the program when a page does not say what its empty list reads; this list, which
    // only ever shows the accounts of the device, reads nothing when it has none.
    std::string getNoDataFoundMessage() override { return ""; }
    std::string actionCellClassName() override { return "User"; }
    void actionPressedForTag(int, IndexPath) override {}
    void showLoadingScreen() override;
    void hideLoadingScreen() override;
    bool canReceiveCallbacksNow() const override { return true; }

private:
    Ref<View> mLoadingView;
};

class GWSelectUserWidget : public View, public GWLayoutDecodable {
public:
    explicit GWSelectUserWidget(const Rect& frame = {});
    ~GWSelectUserWidget() override;

    // Makes the list inside the widget (also done when made from a layout).
    void awakeFromLayout() override;
    void setUserResources(const GWPaginatedSeries::ObjectList& users);
    void reloadUserList();
    void setEditing(bool editing);
    void clickedUser(GWResource* user);

    GWSelectUserWidgetDelegate* delegate = nullptr;  // not retained
    bool hideHeader = false;
    bool disallowEdit = false;
    GWSelectUserController* widgetController() const { return mWidgetController.get(); }

private:
    Ref<GWSelectUserController> mWidgetController;
};

}  // namespace gw
