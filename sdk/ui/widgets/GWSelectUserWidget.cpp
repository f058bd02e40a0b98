/*
 * Lists a device's users in a table and passes a tapped one to the widget's delegate. The widget
 * makes its controller on first use and gives it a pointer back, which the widget's destructor
 * clears. The controller gets users from the dashboard host or from replaceUsers, and wraps a flat
 * list in a titled section before the base class handles it. Deleting a row also sends a request
 * naming the user and the device.
 */
#include "sdk/ui/widgets/GWSelectUserWidget.h"

#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {
namespace {

// Accepts either user type; null or an object of another type gives an empty name.
std::string nameOf(Object* user) {
    if (auto* player = dynamic_cast<GWUser*>(user)) return player->name();
    auto* named = dynamic_cast<GWNamedUser*>(user);
    return named ? named->userName() : std::string();
}

}  // namespace

// Controller ---------------------------------------------------------------------------------------

GWSelectUserController::~GWSelectUserController() { owner = nullptr; }

Object* GWSelectUserController::getService() { return GWUserService::sharedInstance(); }

void GWSelectUserController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    GWDashboardHost::current().findUsersForLocalDevice(success, failure);
}

// The page is ignored, as is the offset below: each index request runs the same host query.
void GWSelectUserController::doIndexActionWithPage(int, const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionOnSuccess(success, failure);
}

void GWSelectUserController::doIndexActionWithOffset(int, const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionOnSuccess(success, failure);
}

void GWSelectUserController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "User"); }

// Without an owner the headers are shown; only an owner with hideHeader set turns them off.
bool GWSelectUserController::usePlainTableSectionHeaders() { return !(owner && owner->hideHeader); }

Ref<View> GWSelectUserController::viewForHeaderInSection(TableView& table, int section) {
    if (!usePlainTableSectionHeaders() || !mSections || section < 0 || section >= int(mSections->size())) return nullptr;
    GWTableSectionDescription* s = (*mSections)[size_t(section)].get();
    // The header is loaded the first time it is asked for and kept in the section, so later calls
    // return the same view. A section with no title and no view of its own yields null.
    if (!s->headerView() && !s->title().value_or("").empty())
        s->setHeaderView(GWControllerLoader::loadView("SelectUserWidgetHeader", nullptr));
    (void)table;
    return s->headerView();
}

void GWSelectUserController::onDataLoaded(GWPaginatedSeries* series, bool incremental) {
    // Only a non-empty list whose first object is not yet a section is wrapped: three users become
    // one "Device Users" section holding three. An empty list goes through as it is and so gets no
    // section from here.
    if (owner && !owner->hideHeader && series && series->count() > 0 &&
        !dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get())) {
        auto section = GWTableSectionDescription::sectionWithTitle("Device Users", GWPaginatedSeries::paginatedSeriesFromSeries(series));
        Ref<GWPaginatedSeries> wrapped = GWPaginatedSeries::paginatedSeriesWithObject(section);
        GWTableSequenceControllerHelper::onDataLoaded(wrapped.get(), incremental);
        return;
    }
    GWTableSequenceControllerHelper::onDataLoaded(series, incremental);
}

void GWSelectUserController::replaceUsers(const GWPaginatedSeries::ObjectList& users) {
    view();
    mSections.reset();  // a complete load, as if first
    Ref<GWPaginatedSeries> series = GWPaginatedSeries::paginatedSeriesFromArray(users);
    onDataLoadedWrapper(series.get(), false);
}

void GWSelectUserController::onCellWasClicked(Object* resource, IndexPath) {
    // A row object that is not a GWResource becomes null here, which clickedUser ignores.
    if (owner) owner->clickedUser(dynamic_cast<GWResource*>(resource));
}

// As with the headers, a missing owner means the permissive answer.
bool GWSelectUserController::allowEditing() { return !(owner && owner->disallowEdit); }

std::string GWSelectUserController::getResourceDeletePromptText(Object* user) {
    std::string name = nameOf(user);
    return "You are about to remove " + name + " from this device. If " + name +
           " is not secured then the account will be lost!";
}

void GWSelectUserController::onResourceWasDeleted(Object* user) {
    auto* resource = dynamic_cast<GWResource*>(user);
    GWHttpNestedQueryStringWriter writer;
    std::string userId = resource ? resource->resourceId().value_or("") : "";
    std::string udid = GWDashboardHost::current().deviceIdentifier();
    writer.io("user_id", userId);
    writer.io("udid", udid);
    // The answer is not awaited: the account is gone from the list either way.
    GWDashboardHost::current().performAction("users/remove_from_device.xml", writer, "GET", GWDelegate(), GWDelegate(), 0,
                                             "", false);
}

void GWSelectUserController::showLoadingScreen() {
    // Removes an overlay left from an earlier call, so repeated calls do not stack them and darken
    // the list further.
    hideLoadingScreen();
    View* v = view();
    mLoadingView = make<View>(v->frame());
    mLoadingView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mLoadingView->setBackgroundColor(Color::white(0, 0.75));
    mLoadingView->setOpaque(false);
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    // The spinner's view covers the whole overlay and resizes with it, while the Center mode keeps
    // the wheel itself in the middle.
    spinner->setFrame(mLoadingView->bounds());
    spinner->setContentMode(ContentMode::Center);
    spinner->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    spinner->startAnimating();
    mLoadingView->addSubview(spinner);
    v->addSubview(mLoadingView);
}

// Does nothing when no overlay is up, which showLoadingScreen relies on.
void GWSelectUserController::hideLoadingScreen() {
    if (mLoadingView) mLoadingView->removeFromSuperview();
    mLoadingView.reset();
}

// Widget -------------------------------------------------------------------------------------------

GWSelectUserWidget::GWSelectUserWidget(const Rect& frame) : View(frame) {}

GWSelectUserWidget::~GWSelectUserWidget() {
    // The controller is reference counted and may outlive the widget, so its pointer back must not
    // be left dangling.
    if (mWidgetController) mWidgetController->owner = nullptr;
    delegate = nullptr;
}

void GWSelectUserWidget::awakeFromLayout() {
    // Doubles as lazy setup: the methods below call it first, so a widget made in code works
    // without a layout, and this test makes repeat calls harmless.
    if (mWidgetController) return;
    setBackgroundColor(Color::clear());
    setOpaque(false);
    mWidgetController = make<GWSelectUserController>();
    // Set before view() is asked for, so the controller's header and editing checks see this
    // widget's flags from the start.
    mWidgetController->owner = this;
    View* list = mWidgetController->view();
    list->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
    list->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(list);
}

void GWSelectUserWidget::setUserResources(const GWPaginatedSeries::ObjectList& users) {
    awakeFromLayout();
    mWidgetController->replaceUsers(users);
}

void GWSelectUserWidget::reloadUserList() {
    awakeFromLayout();
    mWidgetController->reloadDataFromServer();
}

void GWSelectUserWidget::setEditing(bool editing) {
    awakeFromLayout();
    mWidgetController->tableView()->setEditing(editing, true);
}

void GWSelectUserWidget::clickedUser(GWResource* user) {
    // Needs both a delegate and a user, so taps are dropped quietly when either is missing.
    if (delegate && user) delegate->selectUserWidgetDidSelectUser(*this, *user);
}

}  // namespace gw
