/*
 * Builds a one-section table of three fixed rows, each a cell that carries a title, an icon, an
 * unread badge and a callable that loads the page behind it. The badges start from the counts in
 * GameweaveUserOptions; after that, count notifications write new values straight into the cells,
 * without rebuilding the table. The notification handler finds its cell by row number, so it
 * depends on the order in which the rows are built. A tap runs the cell's callable and pushes the
 * page it returns.
 */
#include "sdk/dashboard/social/inbox/GWInboxTopLevelController.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWFanClubCell.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {

GWInboxTopLevelController::~GWInboxTopLevelController() = default;

void GWInboxTopLevelController::createCell(GWTableSectionDescription::CellList& cells, const std::string& title,
                                           const std::optional<std::string>& iconName, uint32_t badgeValue,
                                           GWFanClubCell::CreateSelector createSelector) {
    auto cell = dynamicRefCast<GWFanClubCell>(loadCell("FanClub"));
    // If the layout doesn't load or yields another kind of cell, no row is added.
    if (!cell) return;
    cell->titleLabel()->setText(title);
    // The callable is only stored here and runs on a tap, so building the menu loads none of the
    // pages.
    cell->setCreateControllerSelector(std::move(createSelector));
    cell->iconView()->setImage(iconName ? GWImageLoader::loadImage(*iconName) : nullptr);
    cell->badgeView()->setValue(static_cast<int>(badgeValue));
    cells.push_back(cell);
}

GWTableControllerHelper::Sections GWInboxTopLevelController::buildTableSectionDescriptions() {
    GWTableSectionDescription::CellList cells;
    // The order matters to _somethingHappened, which expects invitations at row 0, conversations
    // at row 1 and forum posts at row 2.
    createCell(cells, "Invitations", "GWInboxAcceptInviteIcon.png", GameweaveUserOptions::unreadInviteCount(),
               [this] { return onInvitations(); });
    createCell(cells, "IM Conversations", "GWInboxIMIcon.png", GameweaveUserOptions::unreadIMCount(),
               [this] { return onIMConversations(); });
    createCell(cells, "Starred Forum Posts", "GWInboxForumsIcon.png", GameweaveUserOptions::unreadPostCount(),
               [this] { return onForumPosts(); });
    return {GWTableSectionDescription::sectionWithTitle(std::nullopt, std::move(cells))};
}

void GWInboxTopLevelController::viewDidLoad() {
    GWTableStaticControllerHelper::viewDidLoad();
    setTitle("Inbox");
    auto& center = NotificationCenter::defaultCenter();
    // The callbacks hold a bare `this`, so the observations are kept in a member and go when the
    // page goes.
    for (const char* name : {GWNSNotificationUnreadIMCountChanged, GWNSNotificationUnreadPostCountChanged,
                             GWNSNotificationUnreadInviteCountChanged})
        mObservers.push_back(center.observe(name, nullptr, [this](const Notification& n) { _somethingHappened(n); }));
}

void GWInboxTopLevelController::_somethingHappened(const Notification& n) {
    int row = -1;
    const char* key = nullptr;
    if (n.name == GWNSNotificationUnreadIMCountChanged) row = 1, key = GWNSNotificationInfoUnreadIMCount;
    else if (n.name == GWNSNotificationUnreadPostCountChanged) row = 2, key = GWNSNotificationInfoUnreadPostCount;
    else if (n.name == GWNSNotificationUnreadInviteCountChanged) row = 0, key = GWNSNotificationInfoUnreadInviteCount;
    // A count may change before the table is built. There is no cell to update then, and the build
    // reads the counts from GameweaveUserOptions itself.
    if (row < 0 || !mSections || mSections->empty() || !n.userInfo.isDictionary()) return;
    const auto& cells = (*mSections)[0]->staticCells();
    if (static_cast<size_t>(row) >= cells.size()) return;
    const Value& value = n.userInfo[key];
    // A notification without its count leaves the badge as it was instead of showing 0. With a
    // post count of 4, row is 2 and the third cell's badge becomes 4.
    if (value.isNull()) return;
    if (auto* cell = dynamic_cast<GWFanClubCell*>(cells[row].get())) cell->badgeView()->setValue(static_cast<int>(value.asInt()));
}

void GWInboxTopLevelController::onCellWasClicked(Object*, IndexPath path) {
    if (!mSections || mSections->empty()) return;
    const auto& cells = (*mSections)[0]->staticCells();
    if (path.section != 0 || path.row < 0 || static_cast<size_t>(path.row) >= cells.size()) return;
    auto* cell = dynamic_cast<GWFanClubCell*>(cells[path.row].get());
    // A cell without a callable gives a null page: nothing is pushed, but the row is still
    // deselected below.
    Ref<ViewController> page = cell && cell->createControllerSelector() ? cell->createControllerSelector()() : nullptr;
    if (page && navigationController()) navigationController()->pushViewController(page, true);
    tableView()->deselectRowAtIndexPath(path, true);
}

Ref<ViewController> GWInboxTopLevelController::onInvitations() {
    return GWControllerLoader::load("Invitations", nullptr);
}

Ref<ViewController> GWInboxTopLevelController::onIMConversations() {
    return GWControllerLoader::load("InboxIMConversations", nullptr);
}

Ref<ViewController> GWInboxTopLevelController::onForumPosts() {
    return GWControllerLoader::load("InboxSubscribedForumThreads", nullptr);
}

}  // namespace gw
