#pragma once
// The flow behind "import friends": looks for the player's linked Plaza or Twitter credential, asks
// the server to find the network's friends on Gameweave and tells the result on a message page; a
// network not linked yet leads to its login page instead. It reports to a page (not retained) that may
// go first, after which every answer is dropped.

#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWPaginatedSeries;

class GWFriendImporter : public Object, public GWCallbackable {
public:
    explicit GWFriendImporter(ViewController* controller) : mController(controller) {}
    static Ref<GWFriendImporter> friendImporterWithController(ViewController* controller);

    void importFromPlaza();
    void importFromTwitter();
    // Opens the search of players by name.
    void findByName();
    // The page went: later answers are dropped.
    void controllerDealloced() { mController = nullptr; }
    void setController(ViewController* controller) { mController = controller; }
    ViewController* controller() const { return mController; }

    bool canReceiveCallbacksNow() const override { return true; }
    void onUsersCredentialsDownloaded(GWPaginatedSeries& reply);
    void importFriendsSucceeded(Object* reply);
    void importFriendsFailed(Object* failure);

private:
    void importFromSocialNetwork();
    void showResult(const std::string& message, const std::string& title);

    ViewController* mController = nullptr;  // not retained
    std::string mImportCompleteMessage, mCredentialType, mLinkCredentialControllerName;
};

}  // namespace gw
