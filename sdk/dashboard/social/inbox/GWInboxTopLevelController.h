#pragma once
// The page "InboxTopLevel": the inbox menu of three rows (invitations, IM conversations, starred forum
// threads), each with the SDK's unread count as its badge, kept current by the count notifications.

#include "platform/foundation/NotificationCenter.h"
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"

namespace gw {

class GWInboxTopLevelController : public GWTableStaticControllerHelper {
public:
    ~GWInboxTopLevelController() override;

    Sections buildTableSectionDescriptions() override;
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return ""; }
    std::string actionCellClassName() override { return ""; }
    void actionPressedForTag(int, IndexPath) override {}
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewDidLoad() override;

    // The pages the rows open.
    Ref<ViewController> onInvitations();
    Ref<ViewController> onIMConversations();
    Ref<ViewController> onForumPosts();
    std::string className() const override { return "GWInboxTopLevelController"; }

private:
    void somethingHappened(const Notification& n);

    std::vector<Observation> mObservers;
};

}  // namespace gw
