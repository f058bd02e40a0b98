/*
 * Keeps the chosen people in mSelected, one list per InviteType; the pickers start from these
 * lists and hand new ones back through updateSelectedType, which also changes the count on the row
 * kept in mCells under the same index. Each row carries its own operation, which onCellWasClicked
 * runs. Every appearance requests the definition, and the answer fills the header stored by
 * onTableHeaderCreated. At the end advance() joins both lists and gives them to the compose page
 * with the latest definition and a call that closes the flow.
 */
#include "sdk/dashboard/invites/GWSelectInviteTypeController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/invites/GWInviteFriendsController.h"
#include "sdk/dashboard/invites/GWSelectContactsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectFriendsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeCell.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeHeaderController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

namespace {

// Makes the button its own target and moves the action into the handler, so the action lives as
// long as the handler does.
Ref<Button> barButton(const std::string& title, std::function<void()> action) {
    Ref<GWDefaultButton> button = GWDefaultButton::textButton(Rect(0, 0, 60, 30));
    button->setTitle(title, StateNormal);
    button->addTarget(button.get(), [action = std::move(action)](Control&) { action(); }, TouchUpInside);
    return button;
}

}  // namespace

Ref<GWSelectInviteTypeController> GWSelectInviteTypeController::inviteTypeControllerWithInviteIdentifier(
    const std::string& inviteIdentifier) {
    auto page = dynamicRefCast<GWSelectInviteTypeController>(GWControllerLoader::load("SelectInviteType", nullptr));
    if (page) page->setInviteId(inviteIdentifier);
    return page;
}

void GWSelectInviteTypeController::setInviteId(const std::string& identifier) {
    // An empty identifier cannot clear an earlier one, so a page once given an id keeps requesting
    // by id.
    if (!identifier.empty()) mInviteId = identifier;
}

bool GWSelectInviteTypeController::performSetter(const std::string& selector, const Value& value) {
    if (selector == "setInviteId" && value.isString()) {
        setInviteId(value.asString());
        return true;
    }
    // NO counts as handled too but does nothing; a value of another type goes on to the base
    // class.
    if (selector == "setOpenAsModal" && value.isBool()) {
        if (value.asBool()) openAsModal();
        return true;
    }
    return GWTableStaticControllerHelper::performSetter(selector, value);
}

void GWSelectInviteTypeController::openAsModal() {
    // This button does more than cancel: closeInvocation takes a left bar button as the sign that
    // the page is modal and replays its tap to end the flow.
    setLeftBarButton(GWSocialPages::systemBarButton(BarButtonSystemItem::Cancel, [] { Gameweave::dismissDashboard(); }));
    GameweaveDashboardLaunch::presentRootControllerWithModal(
        make<GWFramedNavigationController>(Ref<ViewController>(this)));
}

void GWSelectInviteTypeController::viewDidLoad() {
    GWTableStaticControllerHelper::viewDidLoad();
    setTitle("Invite");
    setRightBarButton(barButton("Invite", [this] { advance(); }));
}

GWTableControllerHelper::Sections GWSelectInviteTypeController::buildTableSectionDescriptions() {
    GWTableSectionDescription::CellList cells;
    // A row whose cell could not be loaded is left out, so row numbers follow this list and not
    // InviteType. If only the contacts cell loads, it is row 0 although kContacts is 1.
    if (auto cell = createCell(kFriends, "Weave Friends", "GWSelectInviteTypeLeaf.png", [this] { inviteGameweaveFriends(); }))
        cells.push_back(cell);
    if (auto cell = createCell(kContacts, "Contacts", "GWSelectInviteTypePhone.png", [this] { inviteContacts(); }))
        cells.push_back(cell);
    return {GWTableSectionDescription::sectionWithTitle(std::string("Select Friends To Invite"), std::move(cells))};
}

Ref<GWSelectInviteTypeCell> GWSelectInviteTypeController::createCell(InviteType type, const std::string& title,
                                                                     const std::string& iconName,
                                                                     std::function<void()> operation) {
    auto cell = dynamicRefCast<GWSelectInviteTypeCell>(loadCell("SelectInviteType"));
    if (!cell) return nullptr;
    cell->titleLabel()->setText(title);
    cell->setCreateControllerSelector(std::move(operation));
    cell->iconView()->setImage(GWImageLoader::loadImage(iconName));
    updateCell(cell.get(), 0);
    // Kept by type so that updateSelectedType can reach the row without asking the table for it.
    mCells[type] = cell;
    return cell;
}

void GWSelectInviteTypeController::updateCell(GWSelectInviteTypeCell* cell, size_t count) {
    // The null check matters because mCells has no entry for a type until its cell has been
    // loaded; the choice is still stored then.
    if (cell) cell->amountSelectedLabel()->setText(std::to_string(count) + " Friends Selected");
}

void GWSelectInviteTypeController::updateSelectedType(InviteType type, const std::vector<Ref<Object>>& list) {
    mSelected[type] = list;
    updateCell(mCells[type].get(), list.size());
}

void GWSelectInviteTypeController::onTableHeaderCreated(Object*) {
    // Stays null when the header is missing or of another type, so later uses check it. The text
    // is blank until a definition arrives.
    mHeader = tableHeader<GWSelectInviteTypeHeaderController>();
    if (mHeader) mHeader->setEnticeText("");
}

void GWSelectInviteTypeController::onCellWasClicked(Object*, IndexPath path) {
    if (!mSections || mSections->empty() || path.section != 0) return;
    const auto& cells = (*mSections)[0]->staticCells();
    // The row is checked for being negative before the cast to size_t, which would turn -1 into a
    // huge number. With two cells, rows 0 and 1 pass and row 2 returns.
    if (path.row < 0 || static_cast<size_t>(path.row) >= cells.size()) return;
    // Holds the cell while its operation runs, since the std::function being called is a member of
    // that cell and must not be destroyed during the call.
    Ref<TableViewCell> keep = cells[path.row];
    if (auto* cell = dynamic_cast<GWSelectInviteTypeCell*>(keep.get()); cell && cell->createControllerSelector())
        cell->createControllerSelector()();
    tableView()->deselectRowAtIndexPath(path, true);
}

Ref<View> GWSelectInviteTypeController::viewForHeaderInSection(TableView&, int section) {
    return createPlainTableSectionHeader(section);
}

void GWSelectInviteTypeController::viewWillAppear(bool animated) {
    GWTableStaticControllerHelper::viewWillAppear(animated);
    // Shown before the request starts, so that an answer arriving at once still finds it there to
    // hide. This also runs on the way back from a picker, so the definition is requested again
    // then.
    showLoadingScreen();
    const GWDelegate success(this, &GWSelectInviteTypeController::didGetInviteDefinition);
    const GWDelegate failure(this, &GWSelectInviteTypeController::didFailGetInviteDefinition);
    Ref<GWRequestHandle> request = mInviteId.empty()
                                       ? GWInviteService::getDefaultInviteDefinitionForApplication(success, failure)
                                       : GWInviteService::getInviteDefinition(mInviteId, success, failure);
    // Without a request handle there is no answer to wait for, so the loading screen is taken down
    // here.
    if (!request) hideLoadingScreen();
}

void GWSelectInviteTypeController::didGetInviteDefinition(GWPaginatedSeries& resources) {
    Ref<GWInviteDefinition> definition(resources.firstObjectOf<GWInviteDefinition>());
    // An answer without a definition is treated as a failure: the loading screen goes and the
    // earlier mDefinition stays.
    if (!definition) {
        didFailGetInviteDefinition(nullptr);
        return;
    }
    hideLoadingScreen();
    // Stored before the header check, because advance() needs the definition even when the page
    // has no header.
    mDefinition = definition;
    if (!mHeader) return;
    if (!definition->inviteIconURL().empty()) mHeader->inviteIcon()->setImageUrl(definition->inviteIconURL());
    // The order matters: the text sets the label's height, resizeView derives the header's height
    // from the label, and the table is then given the header view again at its new size.
    mHeader->setEnticeText(definition->senderIncentiveText());
    mHeader->resizeView(view());
    tableView()->setTableHeaderView(Ref<View>(mHeader->view()));
}

void GWSelectInviteTypeController::didFailGetInviteDefinition(Object*) { hideLoadingScreen(); }

void GWSelectInviteTypeController::inviteGameweaveFriends() {
    NavigationController* nav = navigationController();
    Ref<ViewController> picker = GWSelectFriendsToInviteController::inviteController(this, mSelected[kFriends]);
    if (nav && picker) nav->pushViewController(picker, true);
}

void GWSelectInviteTypeController::inviteContacts() {
    NavigationController* nav = navigationController();
    Ref<ViewController> picker =
        GWSelectContactsToInviteController::inviteController(this, mAddedContacts, mSelected[kContacts]);
    if (nav && picker) nav->pushViewController(picker, true);
}

void GWSelectInviteTypeController::advance() {
    // Both lists must be empty to stop here; one person from either source is enough to go on.
    if (mSelected[kFriends].empty() && mSelected[kContacts].empty()) {
        mAlert = make<AlertView>("No Friends Selected", "You must select at least one friend to invite.", nullptr, "OK",
                                 std::vector<std::string>{});
        mAlert->show();
        return;
    }
    // Works on a copy, so the choice is still there when the user comes back. With 2 friends and 3
    // contacts the result has 5 entries, friends at 0 and 1 and contacts at 2 to 4.
    std::vector<Ref<Object>> everyone = mSelected[kFriends];
    everyone.insert(everyone.end(), mSelected[kContacts].begin(), mSelected[kContacts].end());
    auto compose = dynamicRefCast<GWInviteFriendsController>(GWControllerLoader::load("InviteFriends", nullptr));
    NavigationController* nav = navigationController();
    // Checked before anything is handed over; closeInvocation below also relies on the navigation
    // controller being there.
    if (!compose || !nav) return;
    compose->setSelectedUsers(std::move(everyone));
    // May be null when no definition has arrived yet or every request failed.
    compose->setDefinition(mDefinition);
    compose->setCloseInvocation(closeInvocation());
    nav->pushViewController(compose, true);
}

std::function<void()> GWSelectInviteTypeController::closeInvocation() {
    // The closure retains the button, so the tap can be replayed later from another page.
    if (Ref<Button> cancel{leftBarButton()}) return [cancel] { cancel->sendActionsForControlEvents(TouchUpInside); };
    // The stack and the page below outlive the compose and completion pages that run this: both
    // stand above this page on the same stack.
    NavigationController* nav = navigationController();
    const auto& stack = nav->viewControllers();
    // Starts at 1 because the root has no page below it. In a stack of A, B and this page, the
    // match is at 2 and the closure pops to B; when this page is the root nothing matches and the
    // closure pops to the root.
    for (size_t i = 1; i < stack.size(); ++i) {
        if (stack[i].get() != this) continue;
        ViewController* below = stack[i - 1].get();
        return [nav, below] { nav->popToViewController(below, true); };
    }
    return [nav] { nav->popToRootViewController(true); };
}

}  // namespace gw
