#pragma once
// "Invitations": the game invitations other players sent the local player, newest first. Listing
// them marks them viewed on the server and lowers the unread-invitation count by the unviewed ones
// listed (never below 0). A row opens the invitation's page ("ViewInvite"); in edit mode ("Edit" on
// the navigation bar) a deleted row ignores the invitation on the server, unconfirmed and without
// waiting. Once an invitation was ignored from its page, the list reloads every time it shows.
// Main thread only.

#include <string>

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWInvitationsController : public GWTableSequenceControllerHelper {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Told by an invitation's page that the player ignored it there.
    void notifyInviteIgnored(const std::string& inviteId);
    bool reloadOnWillAppear() const { return mReloadOnWillAppear; }

    bool allowEditing() override { return true; }
    bool usePlainTableSectionHeaders() override { return true; }
    std::string getNoDataFoundMessage() override { return "You have no unviewed game invitations at this time."; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    void onResourceWasDeleted(Object* resource) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    std::string className() const override { return "GWInvitationsController"; }

private:
    void _toggleEditing();
    void _updateEditButtonState();

    bool mReloadOnWillAppear = false;
};

}  // namespace gw
