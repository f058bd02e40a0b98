#pragma once
// The page "UseNewOrOldAccount" (the dashboard's switch-user entry): the accounts used on this device,
// one row each; a tapped account logs out the one logged in and logs in as it (a failed login says so
// on a dead-end page). The footer's button
// opens "GameweaveAccountLogin" for an account not listed. The header and footer come from the views
// "UseNewOrOldAccountHeader" and "UseNewOrOldAccountFooter" when the bundle has them, else they are
// built here. Main thread only.

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class Button;

class GWUseNewOrOldAccountController : public GWTableSequenceControllerHelper {
public:
    GWUseNewOrOldAccountController();

    // The footer's button: log in to an account not listed.
    void clickedUseOld();
    void _bootstrapSuccess();
    // The login as the chosen account failed: the dead-end page says so (never the logged-in page).
    void _bootstrapFailure();
    void _popBackToRoot();

    Button* footerButton() const { return mFooterButton.get(); }

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithOffset(int, const GWDelegate&, const GWDelegate&) override {}
    std::string getCellControllerNameForStreamingCells() override { return "User"; }
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return false; }
    bool allowPagination() override { return false; }
    std::string getNoDataFoundMessage() override { return "No account has been used on this device."; }
    std::string actionCellClassName() override { return "User"; }
    void actionPressedForTag(int, IndexPath) override {}
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;
    void reloadTableData() override;
    std::string className() const override { return "GWUseNewOrOldAccountController"; }

private:
    // Puts the header and footer on the table, each as wide as the table's content.
    void displayHeaderAndFooter();

    Ref<View> mHeader, mFooter;
    Ref<Button> mFooterButton;  // retained
};

}  // namespace gw
