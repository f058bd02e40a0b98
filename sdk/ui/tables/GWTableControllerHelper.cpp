/*
 * Runs a list page from request to rows. A refresh asks the subclass for data, the answer comes
 * back through onDataLoadedWrapper, the subclass turns it into sections, and the table is then
 * reloaded from them. For a row, the section says what kind it is, the kind gives a cell name and
 * a resource, and getCellForIndex builds the cell either to show it or only to measure it. The
 * optional section list is the shared state: unset means nothing was loaded yet, while set but
 * empty means a load found nothing.
 */
#include "sdk/ui/tables/GWTableControllerHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/TypeName.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableView.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {
namespace {

// Logs and ends the process. A format with a single placeholder leaves the second string unused.
[[noreturn]] void stop(const char* format, const std::string& a, const std::string& b = {}) {
    logf(format, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

// Only the style is kept here; the table itself is made with it in loadView.
GWTableControllerHelper::GWTableControllerHelper(TableView::Style style) : mStyle(style) {}

// Table, sheet, header and cells may be held elsewhere and outlive the page. Their plain pointers
// back are cut here, beginning with the slot the cells share, so that owningTable() answers null
// from now on.
GWTableControllerHelper::~GWTableControllerHelper() {
    *mCellSlot = nullptr;
    if (mDeleteSheet) mDeleteSheet->setDelegate(nullptr);
    if (mTable) {
        mTable->setDelegate(nullptr);
        mTable->setDataSource(nullptr);
        mTable->setTableHeaderView(nullptr);
    }
    // The test for a loaded view matters: asking for view() otherwise could build the header's
    // view just to remove it.
    if (mTableHeaderController && mTableHeaderController->isViewLoaded()) mTableHeaderController->view()->removeFromSuperview();
    if (mTableHeaderView) mTableHeaderView->removeFromSuperview();
}

// Sections ----------------------------------------------------------------------------------------

GWTableSectionDescription* GWTableControllerHelper::getSectionForIndexPath(IndexPath path) const {
    // A path outside the sections gives null here, and callers use that as their range check.
    if (!mSections || path.section < 0 || path.section >= int(mSections->size())) return nullptr;
    return (*mSections)[size_t(path.section)].get();
}

GWTableSectionDescription* GWTableControllerHelper::getSectionWithIdentifier(const std::string& identifier) const {
    if (!mSections) return nullptr;
    // With two sections of the same identifier the first one is found.
    for (const auto& s : *mSections)
        if (s->identifier() == identifier) return s.get();
    return nullptr;
}

void GWTableControllerHelper::insertSection(const Ref<GWTableSectionDescription>& section, size_t index) {
    // Making the list also marks the page as loaded: shouldRefresh() then answers false unless the
    // page refreshes whenever it is shown.
    if (!mSections) mSections.emplace();
    // An index past the end appends: 9 in a list of two sections becomes 2.
    if (index > mSections->size()) index = mSections->size();
    mSections->insert(mSections->begin() + long(index), section);
}

// Rows --------------------------------------------------------------------------------------------

int GWTableControllerHelper::getLoadedBaseRowIndex() const {
    // Only the first section's page is looked at. Its header tells which object of the whole set
    // the loaded page starts with; without a header the page is taken to start at 0.
    if (!mSections || mSections->empty()) return 0;
    const auto& page = mSections->front()->page();
    return page && page->header() ? int(page->header()->currentOffset()) : 0;
}

int GWTableControllerHelper::getNumItemsLoaded() const {
    if (!mSections || mSections->empty()) return 0;
    const auto& page = mSections->front()->page();
    return page ? int(page->count()) : 0;
}

Ref<Object> GWTableControllerHelper::getCellAtIndexPath(IndexPath path) {
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    if (!section || !section->page()) return nullptr;
    // Starts at -1 so that a row for which the section gives no data row is caught by the test
    // below and yields null.
    int dataRow = -1;
    section->gatherDataForRow(path.row, dataRow);
    if (dataRow < 0) return nullptr;
    // In a streaming list the data row counts from the start of the whole set, but the page holds
    // only its own part. With an offset of 50, data row 57 is object 7 of the page, and data row
    // 40 becomes -10 and yields null.
    if (hasStreamingSections()) dataRow -= getLoadedBaseRowIndex();
    if (dataRow < 0) return nullptr;
    return section->page()->objectAtIndex(size_t(dataRow));
}

GWTableCellType GWTableControllerHelper::cellTypeAtIndexPath(IndexPath path) {
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    if (!section) return GWTableCellType::PastTheEnd;
    int dataRow = -1;
    return section->gatherDataForRow(path.row, dataRow);
}

void GWTableControllerHelper::isCellAtPath(IndexPath path, bool& leading, bool& trailing) {
    // A path outside the sections has the type PastTheEnd, so both answers are then false.
    GWTableCellType type = cellTypeAtIndexPath(path);
    leading = type == GWTableCellType::Leading;
    trailing = type == GWTableCellType::Trailing;
}

bool GWTableControllerHelper::isExpandedAtIndexPath(IndexPath path) {
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    if (!section) return false;
    int dataRow = -1;
    // Only resource rows carry an expansion flag; the test also keeps a data row of -1 from being
    // used as an index.
    if (section->gatherDataForRow(path.row, dataRow) != GWTableCellType::Resource) return false;
    return section->expandedViews()[size_t(dataRow)];
}

void GWTableControllerHelper::toggleExpansionAtIndexPath(IndexPath path) {
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    int dataRow = -1;
    // Callers must pass a resource row. Another kind has no flag to turn, so the call logs and
    // aborts instead of changing the wrong row.
    if (!section || section->gatherDataForRow(path.row, dataRow) != GWTableCellType::Resource) {
        logLine("Trying to expand a non-resource cell");
        std::abort();
    }
    auto flag = section->expandedViews()[size_t(dataRow)];
    section->expandedViews()[size_t(dataRow)] = !flag;
    // The row that opens or closes is the one after the given path, so a path at row 4 changes row
    // 5.
    IndexPath below{path.section, path.row + 1};
    if (flag) mMyTableView->deleteRowsAtIndexPaths({below}, TableView::RowAnimation::Fade);
    else mMyTableView->insertRowsAtIndexPaths({below}, TableView::RowAnimation::Fade);
}

// Before the first load the answer is 0 for whatever section is asked, which fits
// numberOfSections, where an unloaded page reports one section. Once sections exist, an index
// outside them stops the program.
int GWTableControllerHelper::getNumCellsInSection(int section) {
    if (!mSections) return 0;
    if (section < 0 || section >= int(mSections->size()))
        stop("invalid section index %s in class %s", std::to_string(section), className());
    GWTableSectionDescription* s = (*mSections)[size_t(section)].get();
    // A streaming list has rows for the whole set on the server, not only for the objects fetched
    // so far; other lists count what their page holds.
    return hasStreamingSections() ? s->countEntireItemSet() : s->countPageItems();
}

// Adds up the page counts, for streaming lists too, so the result may be smaller than the number
// of rows shown.
int GWTableControllerHelper::getNumCellsInTable() {
    int total = 0;
    if (mSections)
        for (const auto& s : *mSections) total += s->countPageItems();
    return total;
}

Ref<TableViewCell> GWTableControllerHelper::loadCell(const std::string& name) {
    Ref<TableViewCell> cell = GWControllerLoader::loadCell(name, this);
    if (!cell) return nullptr;
    // The owner is set here, before the cell gets a resource, because changeResource tells the
    // owning table about it.
    if (auto* helper = dynamic_cast<GWTableCellHelper*>(cell.get())) helper->setOwningTable(this);
    if (mMyTableView) {
        // The cell takes the table's width and keeps its own height, so a cell that lays out its
        // content by width is measured at the width it will be shown in.
        Rect f = cell->frame();
        cell->setFrame(Rect(f.x(), f.y(), mMyTableView->bounds().width(), f.height()));
    }
    return cell;
}

// Builds the cell for a row in two ways. With useHelperCell it fills a cached cell that serves
// only to measure the height; without it, it takes a reusable cell from the table or loads one,
// and tells the page about leading and trailing rows. Both ways share the choice of name and
// resource, so measured and shown cells agree. A section index out of range aborts.
Ref<TableViewCell> GWTableControllerHelper::getCellForIndex(IndexPath path, bool useHelperCell) {
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    if (!section) stop("invalid section index %s in class %s", std::to_string(path.section), className());
    bool streaming = hasStreamingSections();
    int count = streaming ? section->countEntireItemSet() : section->countPageItems();
    // Taken from the row on screen, before the reversal below, so the stripes alternate from the
    // top in both directions.
    bool odd = path.row % 2 != 0;
    int row = path.row;
    // With new content at the bottom the rows are read backwards: of 5 rows, screen row 0 shows
    // row 4 and screen row 4 shows row 0.
    if (isNewContentShownAtBottom()) row = count - row - 1;
    if (!streaming && row >= count)
        stop("Somehow we are requesting a cell outside of the number of rows we have. (expecting %s but only have %s)",
             std::to_string(row), std::to_string(count));

    int dataRow = -1;
    GWTableCellType type = section->gatherDataForRow(row, dataRow);
    // With a count of 100 that includes a trailing row, rows 0 to 98 may be turned into resource
    // rows here; row 99 is kept out, since it belongs to the trailing cell.
    if (type == GWTableCellType::PastTheEnd && streaming && row >= 0 &&
        row < count - (section->trailingCellName() ? 1 : 0)) {
        // A streaming list stands for the whole server set: rows past the loaded objects are server
        // objects not fetched yet, shown by the streaming cell until their page comes. (As rows past
        // the end they would stop the dashboard, "NSTypeException", as soon as a row not fetched yet
        // scrolled into view.)
        type = GWTableCellType::Resource;
        // A leading cell takes row 0, so with one present row 30 stands for data row 29. The
        // number counts from the start of the whole set and may lie beyond the loaded objects,
        // which the subclass hooks below must be ready for.
        dataRow = row - (section->leadingCellName() ? 1 : 0);
    }
    // Static cells are held by the section and handed out as they are: they are neither reused
    // under a name nor given a resource, and measuring uses the very cell that is shown.
    if (type == GWTableCellType::Static) {
        Ref<TableViewCell> cell = section->staticCells()[size_t(dataRow)];
        configureCell(cell.get(), false, false, odd);
        return cell;
    }
    std::string name;
    Ref<Object> object;
    GWPaginatedSeries* page = section->page().get();
    switch (type) {
        case GWTableCellType::Leading:
            name = section->leadingCellName().value_or("");
            // Leading and trailing cells get the section description itself as their resource, so
            // they can show its title or counts.
            object = Ref<Object>(section);
            break;
        case GWTableCellType::Trailing:
            name = section->trailingCellName().value_or("");
            object = Ref<Object>(section);
            break;
        case GWTableCellType::Resource:
            name = getCellControllerNameFromSection(page, dataRow);
            object = getResourceFromSection(page, dataRow);
            break;
        case GWTableCellType::Expanded:
            // The row opened below a resource uses the page's action cell but shows the same
            // resource as the row it belongs to.
            name = actionCellClassName();
            object = getResourceFromSection(page, dataRow);
            break;
        default:
            // What is left is a row past the end, for which there is neither a name nor a
            // resource.
            throw GWTypeException();
    }
    bool leading = type == GWTableCellType::Leading, trailing = type == GWTableCellType::Trailing;

    if (useHelperCell) {
        Ref<TableViewCell> cell;
        // One measuring cell is kept per name and filled again for row after row, so asking for
        // heights does not load a cell each time.
        auto kept = mHelperCellsForHeight.find(name);
        bool fresh = kept == mHelperCellsForHeight.end();
        if (fresh) {
            cell = loadCell(name);
            if (!cell) return nullptr;
            mHelperCellsForHeight[name] = cell;
        } else {
            cell = kept->second;
        }
        auto* helper = dynamic_cast<GWTableCellHelper*>(cell.get());
        // A cell whose height does not depend on its resource is filled only once, when it is
        // first loaded; its later rows reuse that height.
        if (helper && (fresh || !helper->hasConstantHeight())) {
            configureCell(cell.get(), leading, trailing, odd);
            helper->changeResource(object);
            if (streaming) helper->changeResource(object, row);
        }
        return cell;
    }

    // Without a table there is nothing to reuse, and the cell is loaded anew.
    Ref<TableViewCell> cell = mMyTableView ? mMyTableView->dequeueReusableCell(name) : nullptr;
    if (!cell) {
        cell = loadCell(name);
        if (!cell) {
            // A name no layout or class answers (a resource of a class the page does not map): the row
            // stays blank instead of stopping the dashboard.
            logf("%s: no cell named '%s'; the row stays empty", className().c_str(), name.c_str());
            // The blank cell carries the missing name as its reuse identifier, so the table can
            // offer it again for another row of that name.
            auto blank = make<GWTableCellHelper>();
            blank->initGWTableCellHelper(name);
            blank->setOwningTable(this);
            cell = blank;
        }
        // The cast below is unchecked and rests on this test. It covers reused cells as well,
        // since they were let through here when they were first loaded.
        if (!dynamic_cast<GWTableCellHelper*>(cell.get())) {
            logf("Expected UITableCellView named '%s' to be derived from '%s' but was '%s'", name.c_str(),
                 "GWTableCellHelper", cell->className().c_str());
            std::abort();
        }
    }
    auto* helper = static_cast<GWTableCellHelper*>(cell.get());
    // The dressing comes before the resource, so a cell may still change its background when it
    // learns what it shows. It runs for reused cells too, which may carry the images of another
    // kind of row.
    configureCell(cell.get(), leading, trailing, odd);
    // Streaming rows go through the page's changeResource and carry the row number; in that form
    // the cell does not call the table's onCell.
    if (streaming) changeResource(object, helper, row);
    else helper->changeResource(object);
    // These hooks run last and so find the cell dressed and filled.
    if (leading) onLeadingCellWasLoaded(cell.get(), section);
    if (trailing) onTrailingCellWasLoaded(cell.get(), section);
    return cell;
}

void GWTableControllerHelper::changeResource(const Ref<Object>& resource, GWTableCellHelper* cell, int index) {
    cell->changeResource(resource, index);
}

Ref<View> GWTableControllerHelper::createPlainTableSectionHeader(int section) {
    if (!mSections || section < 0 || section >= int(mSections->size())) return nullptr;
    const auto& title = (*mSections)[size_t(section)]->title();
    // No title, or an empty one, means no header view at all rather than an empty strip.
    if (!title || title->empty()) return nullptr;
    Ref<View> header = GWControllerLoader::loadView("PlainTableSectionHeader", nullptr);
    if (!header) return nullptr;
    // The layout marks its title label with tag 1; a layout without such a label is still used,
    // only without the text.
    if (auto* label = dynamic_cast<Label*>(header->viewWithTag(1))) label->setText(*title);
    return header;
}

void GWTableControllerHelper::configureCell(TableViewCell* cell, bool leading, bool trailing, bool odd) {
    if (!cell) return;
    auto* helper = dynamic_cast<GWTableCellHelper*>(cell);
    // Such a cell takes over its whole look, so neither its background views nor their images are
    // touched here.
    if (helper && helper->wantsToConfigureSelf()) {
        helper->configureSelfAsLeading(leading, trailing, odd);
        return;
    }
    auto* background = dynamic_cast<GWTableCellBackgroundView*>(cell->backgroundView());
    auto* selected = dynamic_cast<GWTableCellBackgroundView*>(cell->selectedBackgroundView());
    // Both are replaced when either is of another kind (not only the background): the dressing below
    // sets the images of both, and a selected background of another kind would be a null pointer.
    if (!background || !selected) {
        auto b = GWTableCellBackgroundView::defaultBackgroundView();
        auto s = GWTableCellBackgroundView::defaultBackgroundView();
        cell->setBackgroundView(b);
        cell->setSelectedBackgroundView(s);
        background = b.get();
        selected = s.get();
    }
    const char* normal;
    const char* chosen;
    if (leading) {
        // Leading and trailing rows use one picture for both states, so a tap does not change
        // their background.
        normal = chosen = "GWLeadingCellBackground.png";
    } else if (trailing) {
        normal = chosen = "GWTableCellDefaultBackground.png";
    } else {
        // Rows count from 0, so the first row takes the even picture and the second the odd one.
        normal = odd ? "GWTableCellDefaultBackgroundOdd.png" : "GWTableCellDefaultBackground.png";
        chosen = odd ? "GWTableCellDefaultBackgroundOddSelected.png" : "GWTableCellDefaultBackgroundSelected.png";
    }
    background->setImage(GWImageLoader::loadImage(normal));
    selected->setImage(GWImageLoader::loadImage(chosen));
}

// Context and loading indicator -------------------------------------------------------------------

GWUser* GWTableControllerHelper::getPageContextUser() const {
    // The page may stand outside a page context; the answer is then null, and callers have to
    // allow for it. The two functions below work the same way.
    GWPageContext* c = GWPageContext::of(this);
    return c ? c->currentUser() : nullptr;
}

GWUser* GWTableControllerHelper::getPageComparisonUser() const {
    GWPageContext* c = GWPageContext::of(this);
    return c ? c->comparisonUser() : nullptr;
}

GWGameProfilePageInfo* GWTableControllerHelper::getPageContextGame() const {
    GWPageContext* c = GWPageContext::of(this);
    return c ? c->currentGameContext() : nullptr;
}

void GWTableControllerHelper::showLoadingScreen() {
    // The indicator belongs to the navigation controller, so a page outside one, or in one of
    // another class, shows none.
    if (auto* nav = dynamic_cast<GWNavigationController*>(navigationController())) nav->showLoadingIndicator();
}

void GWTableControllerHelper::hideLoadingScreen() {
    if (auto* nav = dynamic_cast<GWNavigationController*>(navigationController())) nav->hideLoadingIndicator();
}

bool GWTableControllerHelper::isInHiddenTab() const {
    auto* nav = dynamic_cast<GWNavigationController*>(navigationController());
    // A page without a navigation controller of this kind counts as not hidden.
    return nav && nav->isInHiddenTab();
}

void GWTableControllerHelper::setBadgeValue(const std::string& value) {
    // The navigation controller goes first. A page that stands in a tab directly uses the item the
    // tab bar controller gave it when the page was loaded; with neither, the value is dropped.
    if (auto* nav = dynamic_cast<GWNavigationController*>(navigationController())) nav->setBadgeValue(value);
    else if (mOwningTabBarItem) mOwningTabBarItem->setBadgeValue(value);
}

// Standing in a navigation controller is the test: a page that has left its stack answers false.
bool GWTableControllerHelper::canReceiveCallbacksNow() const { return navigationController() != nullptr; }

// Only the orientation the dashboard has now is accepted, so the page does not turn on its own.
bool GWTableControllerHelper::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    return o == GWDashboardHost::current().dashboardOrientation();
}

// MUST hooks --------------------------------------------------------------------------------------

void GWTableControllerHelper::doIndexActionOnSuccess(const GWDelegate&, const GWDelegate&) {
    gwForgotToOverride(this, "doIndexActionOnSuccess:onFailure:");
}
// This body and the similar ones below have a result type but no return statement: they rely on
// gwForgotToOverride not coming back.
Object* GWTableControllerHelper::getService() { gwForgotToOverride(this, "getService"); }
std::string GWTableControllerHelper::getNoDataFoundMessage() { gwForgotToOverride(this, "getNoDataFoundMessage"); }
void GWTableControllerHelper::onDataLoaded(GWPaginatedSeries*, bool) {
    gwForgotToOverride(this, "_onDataLoaded:isIncremental:");
}
std::string GWTableControllerHelper::getCellControllerNameFromSection(GWPaginatedSeries*, int) {
    gwForgotToOverride(this, "getCellControllerNameFromSection:atRow:");
}
Ref<Object> GWTableControllerHelper::getResourceFromSection(GWPaginatedSeries*, int) {
    gwForgotToOverride(this, "getResourceFromSection:atRow:");
}
std::string GWTableControllerHelper::actionCellClassName() { gwForgotToOverride(this, "actionCellClassName"); }
void GWTableControllerHelper::actionPressedForTag(int, IndexPath) {
    gwForgotToOverride(this, "actionPressedForTag:indexPath:");
}

// View life ---------------------------------------------------------------------------------------

void GWTableControllerHelper::loadView() {
    mTable = make<GWTableView>(Application::shared().applicationFrame(), mStyle);
    mTable->setSeparatorColor(Color::clear());
    // A second handle on the same table. It goes on meaning the table when viewDidLoad makes a
    // container the page's view.
    mMyTableView = mTable.get();
    setView(mTable);
}

void GWTableControllerHelper::viewDidLoad() {
    ViewController::viewDidLoad();
    mMyTableView->setDataSource(this);
    mMyTableView->setDelegate(this);
    // Measuring cells got their width from the table that was there before; a newly loaded view
    // must start with fresh ones.
    mHelperCellsForHeight.clear();
    view()->setBackgroundColor(Color::clear());
    view()->setOpaque(false);
    // With a background the page's view becomes the container and the table a subview of it. From
    // then on view() is not the table, so table calls have to go through mMyTableView.
    if (Ref<View> container = getBackgroundView()) {
        mContainerView = container;
        container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        container->setAutoresizesSubviews(true);
        Rect f = mMyTableView->frame();
        // The table's origin was meant for its former parent; inside the container it starts at 0,
        // 0 and keeps its size.
        mMyTableView->setFrame(Rect(0, 0, f.width(), f.height()));
        container->addSubview(mMyTableView);
        setView(container);
    }
}

void GWTableControllerHelper::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (mSections) {
        // Coming back to a loaded page takes away the highlight of the row that was tapped before.
        if (auto selected = mMyTableView->indexPathForSelectedRow()) mMyTableView->deselectRowAtIndexPath(*selected, animated);
    } else {
        mMyTableView->reloadData();
    }
    // The observer is made only when there is none, so a second appearance without a disappearance
    // between does not handle a notification twice.
    if (shouldRefreshAfterNotification() && !mRefreshObserver) {
        mRefreshObserver = NotificationCenter::defaultCenter().observe(
            getNotificationToRefreshAfter(), nullptr,
            [this](const Notification& n) {
                // The poller's discoveries carry the new resources as a series.
                auto* series = dynamic_cast<GWPaginatedSeries*>(n.userObject.get());
                // A notification without a series still runs the load cycle, with an empty list of
                // new resources.
                refreshDataIncrementally(series ? series->objects() : GWPaginatedSeries::ObjectList{});
            });
    }
    // A page that does not load by itself would stay blank, so it gets its header and a message in
    // place of rows until someone starts a load.
    if (!autoLoadData() && shouldRefresh()) {
        _createAndDisplayTableHeader();
        displayEmptyDataSetView(nullptr, getDataNotLoadedYetMessage());
    }
}

void GWTableControllerHelper::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Loads on the first appearance, and on later ones only if the page asks for it through
    // shouldAlwaysRefreshWhenShown.
    if (autoLoadData() && shouldRefresh()) refreshData();
}

void GWTableControllerHelper::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    GWViewHelper::resignFirstResponder(view());
    hideLoadingScreen();
    // A page off the screen no longer reacts to the notification; viewWillAppear makes the
    // observer again.
    if (mRefreshObserver) {
        mRefreshObserver.reset();
    }
}

// An empty section list counts as loaded, so a page that found nothing does not ask again each
// time it appears.
bool GWTableControllerHelper::shouldRefresh() { return !mSections || shouldAlwaysRefreshWhenShown(); }

// Load cycle --------------------------------------------------------------------------------------

void GWTableControllerHelper::reloadDataFromServer() { refreshData(); }

GWService* GWTableControllerHelper::indexedService(const GWDelegate& failure) {
    auto* service = dynamic_cast<GWService*>(getService());
    if (!service) {
        logf("%s: its service lists no resources", className().c_str());
        // The failure is reported before null is returned, so a caller that gets null has only to
        // stop and must not report it again.
        failure.invoke();
    }
    return service;
}

GWDelegate GWTableControllerHelper::getOnSuccessDelegate() {
    return GWDelegate(this, &GWTableControllerHelper::onDataLoadedDelegate);
}

GWDelegate GWTableControllerHelper::getOnFailureDelegate() {
    return GWDelegate(this, &GWTableControllerHelper::onDataFailedLoading);
}

// The order matters. The indicator goes up and the page prepares itself before the request starts,
// because an answer that came at once would hide the indicator, and showing it afterwards would
// leave it standing.
void GWTableControllerHelper::refreshData() {
    showLoadingScreen();
    onRefreshingData();
    doIndexActionOnSuccess(getOnSuccessDelegate(), getOnFailureDelegate());
}

void GWTableControllerHelper::onDataLoadedDelegate(GWPaginatedSeries* series) { onDataLoadedWrapper(series, false); }

// Both full and incremental loads end here. The subclass builds its sections in onDataLoaded
// first, because the choice between rows and the empty page is made from them; the table is
// reloaded last, when the header and footer are in place.
void GWTableControllerHelper::onDataLoadedWrapper(GWPaginatedSeries* series, bool incremental) {
    // The subclass hooks may let go of the page; this reference keeps it alive to the end of the
    // cycle.
    Ref<GWTableControllerHelper> keep(this);
    hideLoadingScreen();
    // A null series becomes an empty one, so onDataLoaded gets a real object. The temporary series
    // lives until the end of this statement, by which time the Ref holds it.
    Ref<GWPaginatedSeries> loaded(series ? series : GWPaginatedSeries::paginatedSeries().get());
    onDataLoaded(loaded.get(), incremental);
    _createAndDisplayTableHeader();
    if (mSections && !mSections->empty()) {
        removeEmptyDataSetView();
    } else if (shouldDisplayEmptyDataSet()) {
        // Both arguments are evaluated, so a page that supplies its own controller must override
        // getNoDataFoundMessage too, though the text is used only without a controller.
        displayEmptyDataSetView(getNoDataFoundViewController(), getNoDataFoundMessage());
    }
    reloadTableData();
}

// Sections from an earlier load stay as they are. If there are none, the page still counts as not
// loaded and may try again when it next appears.
void GWTableControllerHelper::onDataFailedLoading() { hideLoadingScreen(); }

void GWTableControllerHelper::refreshDataIncrementally(const GWPaginatedSeries::ObjectList& resources) {
    Ref<GWPaginatedSeries> series = GWPaginatedSeries::paginatedSeries();
    // Resources the page does not accept are left out. The load cycle runs even if none remain,
    // and the incremental flag tells the subclass that these are additions.
    for (const Ref<Object>& r : resources)
        if (isNotificationResourceValid(r.get())) series->addObject(r);
    onDataLoadedWrapper(series.get(), true);
}

void GWTableControllerHelper::createSectionLeadingAndTrailingCells() {
    if (!mSections) return;
    for (const auto& s : *mSections) {
        // Only a name that is not set yet is asked for, so one given by the subclass, or found on
        // an earlier reload, stays.
        if (!s->leadingCellName()) s->setLeadingCellName(getLeadingCellControllerNameForSection(s.get()));
        if (!s->trailingCellName()) s->setTrailingCellName(getTrailingCellControllerNameForSection(s.get()));
    }
}

void GWTableControllerHelper::reloadTableData() {
    // Leading and trailing cells take up rows, so their names must be known before the table
    // counts its rows again.
    createSectionLeadingAndTrailingCells();
    if (mMyTableView) mMyTableView->reloadData();
}

// Shows a page in the table's footer in place of rows. The given controller is used if there is
// one; otherwise the EmptyDataSet layout is loaded and given the message. If that cannot be loaded
// either, the table stays as it was.
void GWTableControllerHelper::displayEmptyDataSetView(const Ref<ViewController>& controller, const std::string& message) {
    mEmptyTableController = controller;
    if (!mEmptyTableController) {
        mEmptyTableController = GWControllerLoader::load("EmptyDataSet", nullptr);
        if (auto* deadEnd = dynamic_cast<GWDeadEndErrorController*>(mEmptyTableController.get())) deadEnd->setMessage(message);
    }
    if (!mEmptyTableController) return;
    // The controller is not shown through navigation here, so its appearance call is made by hand,
    // before its content is measured.
    mEmptyTableController->viewWillAppear(false);
    View* footer = mEmptyTableController->view();
    Rect tf = mMyTableView->frame();
    // The width is set first, so that the positions of the subviews are read at the table's width.
    footer->setFrame(Rect(0, footer->frame().y(), tf.width(), footer->frame().height()));
    // The page fills the table, and is taller when its content needs it: at the table's height a page's
    // own button below the message (onTableFooterCreated), on the short landscape screen, lay beyond
    // the table's end where no scrolling could bring it, and the player could never press it.
    double bottom = 0;
    for (const Ref<View>& sub : footer->subviews())
        if (!sub->isHidden()) bottom = std::max(bottom, sub->frame().maxY());
    // If the lowest visible subview ends at 300.4, the content needs 301 + 12 = 313. In a table
    // 270 high the footer becomes 313 high; in one 480 high it fills the 480.
    footer->setFrame(Rect(0, footer->frame().y(), tf.width(), std::max(tf.height(), std::ceil(bottom) + 12)));
    mMyTableView->setTableFooterView(Ref<View>(footer));
    onTableFooterCreated(mEmptyTableController.get());
    mMyTableView->reloadData();
}

void GWTableControllerHelper::removeEmptyDataSetView() {
    // Without an empty page the footer is left alone, since it may be one the page set itself.
    if (!mEmptyTableController) return;
    mEmptyTableController.reset();
    mMyTableView->setTableFooterView(nullptr);
}

// Needs a header controller to be there, since its class name is read without a test.
void GWTableControllerHelper::reportWrongHeader(const std::type_info& expected) const {
    logf("%s asked for a %s header and has a %s", className().c_str(), typeName(expected).c_str(),
         mTableHeaderController->className().c_str());
}

// Makes the table's header once. A controller name goes before a view name, and a page that names
// neither has a header left on the table taken away. As load cycles call this again and again, a
// header that exists already is kept as it is.
void GWTableControllerHelper::_createAndDisplayTableHeader() {
    if (auto name = getTableHeaderControllerName()) {
        // The hook onTableHeaderCreated therefore runs once per header, not once per load.
        if (mTableHeaderController) return;
        if (mTableHeaderView) mTableHeaderView->removeFromSuperview();
        mTableHeaderView.reset();
        mTableHeaderController = GWControllerLoader::load(*name, this);
        if (!mTableHeaderController) return;
        onTableHeaderCreated(mTableHeaderController.get());
        // The header gets its size before the table takes it, because a table reads the height of
        // its header view when the view is set.
        if (auto* header = dynamic_cast<GWTableControllerHeader*>(mTableHeaderController.get())) header->resizeView(GWContentWrapper::contentOf(view()));
        mMyTableView->setTableHeaderView(Ref<View>(mTableHeaderController->view()));
    } else if (auto viewName = getTableHeaderViewName()) {
        if (mTableHeaderView) return;
        // Only one kind of header is held at a time, so a controller left from before is let go.
        mTableHeaderController.reset();
        mTableHeaderView = GWControllerLoader::loadView(*viewName, this);
        if (!mTableHeaderView) return;
        onTableHeaderCreated(mTableHeaderView.get());
        mMyTableView->setTableHeaderView(mTableHeaderView);
    } else if (mMyTableView && mMyTableView->tableHeaderView()) {
        mMyTableView->setTableHeaderView(nullptr);
    }
}

// Brings the newest end of the list into view: the header or first row normally, the footer or
// last row when new content is shown at the bottom. Does nothing before the first load.
void GWTableControllerHelper::scrollToTableHead(bool animated) {
    if (!mSections || !mMyTableView) return;
    Rect target;
    if (isNewContentShownAtBottom()) {
        if (View* footer = mMyTableView->tableFooterView()) {
            target = footer->frame();
        } else if (int sections = mMyTableView->numberOfSections(); sections > 0) {
            int rows = mMyTableView->numberOfRowsInSection(sections - 1);
            if (rows > 0) target = mMyTableView->rectForRowAtIndexPath({sections - 1, rows - 1});
        }
    } else {
        if (View* header = mMyTableView->tableHeaderView()) target = header->frame();
        else if (mMyTableView->numberOfSections() > 0 && mMyTableView->numberOfRowsInSection(0) > 0)
            target = mMyTableView->rectForRowAtIndexPath({0, 0});
    }
    // Nothing was found to scroll to, for example in a table with neither header nor rows.
    if (target.isEmpty()) return;
    double y = mMyTableView->contentOffset().y, h = mMyTableView->bounds().height();
    // Scrolls no further than needed. With the offset at 200 and a height of 300, a target from 0
    // to 44 gives 0, one from 600 to 644 gives 344, and one already inside leaves the offset
    // unchanged.
    if (target.minY() < y) y = target.minY();
    else if (target.maxY() > y + h) y = target.maxY() - h;
    mMyTableView->setContentOffset({mMyTableView->contentOffset().x, y}, animated);
}

bool GWTableControllerHelper::isScrolledToHead() {
    // A page that has not loaded counts as being at its head, but a loaded one with no visible
    // rows does not.
    if (!mSections) return true;
    auto visible = mMyTableView->indexPathsForVisibleRows();
    if (visible.empty()) return false;
    IndexPath last = visible.back();
    if (isNewContentShownAtBottom()) {
        int sections = mMyTableView->numberOfSections();
        return sections > 0 && last == IndexPath{sections - 1, mMyTableView->numberOfRowsInSection(sections - 1) - 1};
    }
    return last == IndexPath{0, 0};
}

// Table data source and delegate ------------------------------------------------------------------

int GWTableControllerHelper::numberOfSections(TableView&) { return mSections ? int(mSections->size()) : 1; }

int GWTableControllerHelper::numberOfRowsInSection(TableView&, int section) { return getNumCellsInSection(section); }

Ref<TableViewCell> GWTableControllerHelper::cellForRowAtIndexPath(TableView&, IndexPath path) {
    return getCellForIndex(path, false);
}

std::string GWTableControllerHelper::titleForHeaderInSection(TableView&, int section) {
    if (!mSections || section < 0 || section >= int(mSections->size())) return {};
    return (*mSections)[size_t(section)]->title().value_or("");
}

std::optional<double> GWTableControllerHelper::heightForRowAtIndexPath(TableView&, IndexPath path) {
    // The height comes from a real cell filled with the row's resource, so the measuring cell goes
    // through the same hooks as a shown one.
    Ref<TableViewCell> cell = getCellForIndex(path, true);
    // If no cell answers the name, no height is given here; the shown row is then the blank cell.
    if (!cell) return std::nullopt;
    return cell->frame().height();
}

void GWTableControllerHelper::didSelectRowAtIndexPath(TableView&, IndexPath path) {
    // Leading and trailing rows report their section; other rows report their resource, which is
    // null when no loaded object stands behind the row, so onCellWasClicked must allow for that.
    GWTableCellType type = cellTypeAtIndexPath(path);
    if (type == GWTableCellType::Leading) onLeadingCellWasClickedForSection(getSectionForIndexPath(path));
    else if (type == GWTableCellType::Trailing) onTrailingCellWasClickedForSection(getSectionForIndexPath(path));
    else onCellWasClicked(getCellAtIndexPath(path).get(), path);
}

bool GWTableControllerHelper::canEditRowAtIndexPath(TableView&, IndexPath path) {
    // Streaming lists allow no deletion, whatever allowEditing says: their rows are counted from
    // the server's set, not from the page.
    if (!allowEditing() || hasStreamingSections()) return false;
    GWTableCellType type = cellTypeAtIndexPath(path);
    return type != GWTableCellType::Leading && type != GWTableCellType::Trailing;
}

void GWTableControllerHelper::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    // An answer from a sheet other than the page's own delete sheet is ignored.
    if (&sheet != mDeleteSheet.get()) return;
    mDeleteSheet.reset();
    if (index == sheet.destructiveButtonIndex()) confirmDelete();
}

void GWTableControllerHelper::commitDeletionOfRowAtIndexPath(TableView&, IndexPath path) {
    // Remembered because the answer may come much later, through the sheet; confirmDelete takes
    // the path from here in both cases.
    mDeletingIndexPath = path;
    if (!shouldConfirmResourceDeletion()) {
        confirmDelete();
        return;
    }
    // Deletion takes the page object at the row itself (the pages that allow it have no leading row).
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    // Looked up only for the wording of the prompt and null when there is no page. confirmDelete
    // finds the object again by itself.
    Ref<Object> object = section && section->page() ? section->page()->objectAtIndex(size_t(path.row)) : nullptr;
    mDeleteSheet = make<ActionSheet>(getResourceDeletePromptText(object.get()), this, getResourceDeleteCancelText(),
                                     getResourceDeleteConfirmText(), std::vector<std::string>{});
    mDeleteSheet->showInView(view());
}

// Takes the remembered row out of the page, its header and its flags, then out of the table, then
// refreshes the trailing row's count, and tells the subclass last. The data has to shrink first,
// because the table counts its rows again when it is told of the deletion.
void GWTableControllerHelper::confirmDelete() {
    if (!mDeletingIndexPath) return;
    IndexPath path = *mDeletingIndexPath;
    // Cleared before the work, so that a second call does nothing.
    mDeletingIndexPath.reset();
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    // The path is checked again because the list may have been reloaded while the sheet was open;
    // a row that no longer exists is left alone.
    if (!section || !section->page() || path.row < 0 || size_t(path.row) >= section->page()->count()) return;
    // This reference keeps the object alive after the page has dropped it, so that it can be
    // passed to onResourceWasDeleted.
    Ref<Object> object = section->page()->objectAtIndex(size_t(path.row));
    // A copy, edited apart from the page and then put back whole.
    auto objects = section->page()->objects();
    objects.erase(objects.begin() + path.row);
    // The list holds one fewer: its count ("Showing 1 of 1" on the trailing row) says so too.
    Ref<GWPaginatedSeriesHeader> header = section->page()->header();
    if (header && header->totalObjects() > 0)
        header = make<GWPaginatedSeriesHeader>(header->currentOffset(), header->currentPage(), header->totalPages(),
                                               header->perPage(), header->totalObjects() - 1);
    section->page()->setObjects(std::move(objects));
    section->page()->setHeader(header);
    // The flags are kept by position. Without this step the rows after the deleted one would take
    // over their neighbour's expansion state.
    if (path.row < int(section->expandedViews().size())) section->expandedViews().erase(section->expandedViews().begin() + path.row);
    mMyTableView->deleteRowsAtIndexPaths({path}, TableView::RowAnimation::Fade);
    for (IndexPath shown : mMyTableView->indexPathsForVisibleRows()) {
        // Only a trailing cell on screen in the same section needs the new count now; one that is
        // off the screen gets the section when it is next built.
        if (shown.section != path.section || cellTypeAtIndexPath(shown) != GWTableCellType::Trailing) continue;
        if (auto* trailing = dynamic_cast<GWTableCellHelper*>(mMyTableView->cellForRowAtIndexPath(shown)))
            trailing->changeResource(Ref<Object>(section));
    }
    onResourceWasDeleted(object.get());
}

std::vector<std::string> GWTableControllerHelper::sectionIndexTitles(TableView&) {
    // The index strip is shown only for alphabetical lists that have something in them.
    if (!isAlphabeticalList() || getNumCellsInTable() < 1) return {};
    std::vector<std::string> titles;
    // Gives 27 titles: A to Z and then # for the rest.
    for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
    titles.emplace_back("#");
    return titles;
}

// Finds the section to jump to and relies on the sections being sorted by title. With sections B,
// D and M, the title C has no match and goes to D, the first one after it, which is index 1; Z
// lies past them all and gets the last, index 2.
int GWTableControllerHelper::sectionForSectionIndexTitle(TableView&, const std::string& title, int) {
    if (!mSections || mSections->empty()) return 0;
    for (size_t i = 0; i < mSections->size(); ++i) {
        std::string sectionTitle = (*mSections)[i]->title().value_or("");
        if (title.empty() || title == sectionTitle) return int(i);
        // The # title takes part in exact matches only; without a section of that name it ends at
        // the last section.
        if (title[0] != '#' && !sectionTitle.empty() && title[0] < sectionTitle[0]) return int(i);
    }
    return int(mSections->size()) - 1;
}

}  // namespace gw
