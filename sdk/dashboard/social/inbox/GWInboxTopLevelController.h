#pragma once
// The page "InboxTopLevel": the inbox menu of three rows (invitations, IM conversations, starred forum
// threads), each with the SDK's unread count as its badge, kept current by the count notifications.

#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "sdk/dashboard/shell/GWFanClubCell.h"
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
    // Appends a "FanClub" cell with `title`, the icon named (none without a name), the badge and the
    // operation that gives the row's page.
    void createCell(GWTableSectionDescription::CellList& cells, const std::string& title, const std::optional<std::string>& iconName,
                    uint32_t badgeValue, GWFanClubCell::CreateSelector createSelector);
    void _somethingHappened(const Notification& n);

    std::vector<Observation> mObservers;
};

}  // namespace gw
