/*
 * Turns loaded series into table sections and keeps the shown rows, the load-more row and the
 * streaming requests in step with them. A load enters through onDataLoaded, which builds sections
 * with sectionsFromResources and then replaces, patches or merges mSections. Further pages come
 * from a tap on the trailing cell, which runs a page request whose result goes back through the
 * same path as an incremental load. Streaming lists instead start a short timer as cells appear
 * and request rows by offset. mNumLoadedPages and mIsLoadingNextPage tie the taps to the replies,
 * and the load-more cell at the end draws its counts from the last section's page header.
 */
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"

namespace gw {
namespace {

// Also serves as a marker: createAndDisplayPaginationControls accepts a trailing cell that already
// has this name, so repeated reloads pass, and rejects a different one.
constexpr const char* kLoadMoreCellName = "TableSequenceControllerLoadMore";
// Seconds without a newly displayed cell before a streaming request goes out.
constexpr double kStreamingCalm = 0.1;

}  // namespace

GWTableSequenceControllerHelper::~GWTableSequenceControllerHelper() {
    // The timer's callback holds a plain pointer to this object, so a timer left running would
    // call into a destroyed helper.
    if (mCountdownToStreamingRequest) mCountdownToStreamingRequest->invalidate();
}

// MUST hooks --------------------------------------------------------------------------------------

void GWTableSequenceControllerHelper::populateResourceMap(GWResourceControllerMap*) {
    gwForgotToOverride(this, "populateResourceMap:");
}
void GWTableSequenceControllerHelper::doIndexActionWithPage(int, const GWDelegate&, const GWDelegate&) {
    gwForgotToOverride(this, "doIndexActionWithPage:onSuccess:onFailure:");
}
void GWTableSequenceControllerHelper::doIndexActionWithOffset(int, const GWDelegate&, const GWDelegate&) {
    gwForgotToOverride(this, "doIndexActionWithOffset:onSuccess:onFailure:");
}
// There is no return statement, so this depends on gwForgotToOverride not coming back.
std::string GWTableSequenceControllerHelper::getCellControllerNameForStreamingCells() {
    gwForgotToOverride(this, "getCellControllerNameForStreamingCells");
}

void GWTableSequenceControllerHelper::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    // A null service ends the call here with no request; the failure delegate has already been
    // handed to indexedService.
    if (GWService* service = indexedService(failure)) service->getIndexOnSuccess(success, failure);
}

void GWTableSequenceControllerHelper::viewDidLoad() {
    GWTableControllerHelper::viewDidLoad();
    // The view can load again while a countdown from the previous one is pending, so the timer is
    // dropped before the paging state is reset.
    if (mCountdownToStreamingRequest) mCountdownToStreamingRequest->invalidate();
    mCountdownToStreamingRequest.reset();
    mIsLoadingNextPage = false;
    mNumLoadedPages = 0;
    // The map is built anew on each view load, and must exist before cells are chosen, because
    // getCellControllerNameFromSection looks up every resource class in it.
    mResourceMap = new GWResourceControllerMap();
    populateResourceMap(mResourceMap.get());
}

void GWTableSequenceControllerHelper::configureCell(TableViewCell* cell, bool leading, bool trailing, bool odd) {
    // The load-more cell skips the base configuration; other trailing cells still get it.
    if (trailing && dynamic_cast<GWTableSequenceControllerLoadMoreCell*>(cell)) return;
    GWTableControllerHelper::configureCell(cell, leading, trailing, odd);
}

// Rows --------------------------------------------------------------------------------------------

Ref<Object> GWTableSequenceControllerHelper::getResourceFromSection(GWPaginatedSeries* page, int row) {
    if (!page) return nullptr;
    if (hasStreamingSections()) {
        int base = getLoadedBaseRowIndex();
        // With a base of 50 and 25 items loaded, rows 50 to 74 have objects and row 60 becomes
        // index 10; rows 49 and 75 give null.
        if (row < base || row >= base + getNumItemsLoaded()) return nullptr;
        row -= base;
    }
    return page->objectAtIndex(size_t(row));
}

std::string GWTableSequenceControllerHelper::getCellControllerNameFromSection(GWPaginatedSeries* page, int row) {
    Ref<Object> object = getResourceFromSection(page, row);
    // A streaming row without an object gets the placeholder cell until its data arrives; in other
    // lists an empty name is returned.
    if (!object) return hasStreamingSections() ? getCellControllerNameForStreamingCells() : std::string();
    // A resource whose class has no entry in the map is logged and also yields an empty name, so a
    // new resource class needs an entry in populateResourceMap.
    auto name = mResourceMap ? mResourceMap->getControllerName(object->className()) : std::nullopt;
    if (!name) logf("%s: no cell shows resources of class %s", className().c_str(), object->className().c_str());
    return name.value_or("");
}

Ref<Object> GWTableSequenceControllerHelper::getResourceAtIndexPath(IndexPath path) {
    GWTableSectionDescription* section = getSectionForIndexPath(path);
    if (!section) return nullptr;
    int dataRow = -1;
    // Leading and trailing cells take up table rows but have no resource, so the table row is
    // first translated to a data row and other cell types give null.
    if (section->gatherDataForRow(path.row, dataRow) != GWTableCellType::Resource) return nullptr;
    return getResourceFromSection(section->page().get(), dataRow);
}

// Searches the sections in order and matches on resourceId alone, so a different instance of the
// same resource is found. Objects that are not a GWResource are passed over.
std::optional<IndexPath> GWTableSequenceControllerHelper::getFirstIndexPathForResource(Object* resource) {
    auto* wanted = dynamic_cast<GWResource*>(resource);
    if (!wanted || !mSections) return std::nullopt;
    for (size_t s = 0; s < mSections->size(); ++s) {
        const auto& section = (*mSections)[s];
        if (!section->page()) continue;
        const auto& objects = section->page()->objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            auto* r = dynamic_cast<GWResource*>(objects[i].get());
            // A leading cell occupies row 0 and pushes the data down by one: the object at index 4
            // is then at row 5.
            if (r && r->resourceId() == wanted->resourceId())
                return IndexPath{int(s), int(i) + (section->leadingCellName() ? 1 : 0)};
        }
    }
    return std::nullopt;
}

View* GWTableSequenceControllerHelper::getHeaderForSection(int section) const {
    if (!mSections || section < 0 || section >= int(mSections->size())) return nullptr;
    return (*mSections)[size_t(section)]->headerView().get();
}

View* GWTableSequenceControllerHelper::getFooterForSection(int section) const {
    if (!mSections || section < 0 || section >= int(mSections->size())) return nullptr;
    return (*mSections)[size_t(section)]->footerView().get();
}

// Loads -------------------------------------------------------------------------------------------

std::optional<GWTableControllerHelper::Sections> GWTableSequenceControllerHelper::sectionsFromResources(
    GWPaginatedSeries* series) {
    if (!series) return std::nullopt;
    // Metadata is taken out of the series and kept here, before the empty check, so a series with
    // metadata but no rows still delivers it. A series without metadata leaves the earlier objects
    // in place.
    if (series->tableMetaDataObjects()) {
        mMetaDataObjects = *series->tableMetaDataObjects();
        series->setTableMetaDataObjects(std::nullopt);
    }
    if (series->count() == 0) return std::nullopt;
    // The first object decides how the series is read. If it is not a section description, the
    // whole series becomes one untitled section; otherwise the objects are taken as sections and
    // anything else among them is skipped.
    if (!dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get()))
        return Sections{GWTableSectionDescription::sectionWithTitle(std::nullopt,
                                                                    GWPaginatedSeries::paginatedSeriesFromSeries(series))};
    Sections kept;
    for (const Ref<Object>& o : *series) {
        auto* section = dynamic_cast<GWTableSectionDescription*>(o.get());
        if (!section) continue;
        bool hasObjects = section->page() && section->page()->count() > 0;
        // An empty section survives only if it has a leading cell to show.
        if (hasObjects || getLeadingCellControllerNameForSection(section)) kept.push_back(Ref<GWTableSectionDescription>(section));
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

// Chooses between four outcomes: keep the rows as they are, replace the sections, patch streamed
// cells in place, or merge into the last section. The hooks run in a fixed order:
// onBeforeResourcesProcessed sees the raw series, onSectionsCreated the sections before a header
// resource is removed, and onResourcesDownloaded comes after the table is updated.
void GWTableSequenceControllerHelper::onDataLoaded(GWPaginatedSeries* series, bool incremental) {
    bool firstLoad = !mSections;
    // Read before the sections change, since a reload or insertion can alter the scroll position
    // that the end of this method depends on.
    bool wasAtHead = isScrolledToHead();
    onBeforeResourcesProcessed(series);
    std::optional<Sections> sections = sectionsFromResources(series);
    onSectionsCreated(sections);

    // Only page 1 carries the header resource; the first object of a later page is an ordinary row
    // and must stay in the list.
    if (usesHeaderResource() && sections && series->header() && series->header()->currentPage() == 1) {
        int index = getHeaderResourceSectionIndex();
        if (index >= 0 && index < int(sections->size())) {
            auto& section = (*sections)[size_t(index)];
            if (section->page() && section->page()->count() > 0) {
                auto objects = section->page()->objects();
                Ref<Object> header = objects.front();
                objects.erase(objects.begin());
                // The page header is held across setObjects and set again, so the section still
                // counts as paginated after its first object is taken out.
                Ref<GWPaginatedSeriesHeader> pageHeader = section->page()->header();
                section->page()->setObjects(std::move(objects));
                section->page()->setHeader(pageHeader);
                onHeaderResourceDownloaded(header.get());
                // If the header resource was the section's only object, the section goes too. When
                // no section remains the value is reset, so the code below treats the load as
                // having brought nothing.
                if (section->page()->count() == 0) sections->erase(sections->begin() + index);
                if (sections->empty()) sections.reset();
            }
        }
    }

    // The streaming branch swaps the sections without reloading the table, which only works when
    // the section count is unchanged. A streamed load with another count falls through to a merge
    // or a replacement.
    bool sameShape = mSections && sections && mSections->size() == sections->size() && !sections->empty();
    bool showsRows = mSections && !mSections->empty();
    if (incremental && !sections && showsRows) {
        // A load that adds to the list (a further page, streamed rows, a refresh whose resources the
        // page refused) and brought nothing leaves the rows shown as they are.
    } else if (firstLoad) {
        mSections = sections;
        if (mSections) reloadTableData();
    } else if (allowPagination() && hasStreamingSections() && sameShape) {
        mSections = sections;
        const auto& last = mSections->back();
        int lastIndex = int(mSections->size()) - 1;
        if (last->page()) {
            // The page's objects start at its offset in the full list: with an offset of 50,
            // object 3 belongs to row 53. Only rows that currently have a cell are updated; the
            // others take their resource when their cell is requested.
            int offset = last->page()->header() ? int(last->page()->header()->currentOffset()) : 0;
            for (size_t i = 0; i < last->page()->count(); ++i) {
                int row = offset + int(i);
                if (auto* cell = dynamic_cast<GWTableCellHelper*>(tableView()->cellForRowAtIndexPath({lastIndex, row})))
                    changeResource(last->page()->objectAtIndex(i), cell, row);
            }
        }
    } else if (incremental && sections && showsRows) {
        bool paginated = isDataPaginated();
        GWTableSectionDescription* shown = mSections->back().get();
        // Only the last section of the new load is merged, into the last section shown. The
        // returned count of added objects decides below whether there is anything to insert.
        size_t added = shown->addContentsOfSectionWhereUnique(sections->back().get(), true, !paginated);
        bool tall = tableView()->contentSize().height > tableView()->bounds().height();
        bool many = shown->page() && shown->page()->count() >= 16;
        // A paginated list is reloaded so that its load-more row is set up again with the new
        // page. Rows are inserted with a fade only in an unpaginated list that gained objects and
        // is either taller than the view or has at least 16 objects.
        if (paginated || !(tall || many) || added == 0) {
            reloadTableData();
        } else {
            int section = int(mSections->size()) - 1;
            int count = int(shown->page()->count());
            std::vector<IndexPath> rows(added, IndexPath{section, std::max(0, count - 1)});
            createSectionLeadingAndTrailingCells();
            tableView()->insertRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
        }
    } else {
        mSections = sections;
        if (mSections) reloadTableData();
    }

    // A user at the top is kept at the top; one who has scrolled away is not moved and just sees
    // the scroll indicators flash.
    if (wasAtHead) scrollToTableHead(!firstLoad);
    else if (tableView()) tableView()->flashScrollIndicators();
    onResourcesDownloaded(series);
}

// Looks only at the last section, because that is the one further pages extend. Its page needs a
// header, as the page counts come from there.
bool GWTableSequenceControllerHelper::isDataPaginated() {
    if (!allowPagination() || !mSections || mSections->empty()) return false;
    const auto& page = mSections->back()->page();
    return page && page->header();
}

void GWTableSequenceControllerHelper::createAndDisplayPaginationControls() {
    if (!isDataPaginated() || hasStreamingSections()) return;
    GWTableSectionDescription* last = mSections->back().get();
    // Pagination owns the last section's trailing cell. A page that puts its own cell there stops
    // the program, so such a page must turn allowPagination off or use another section.
    if (last->trailingCellName() && *last->trailingCellName() != kLoadMoreCellName) {
        logLine("Pagination requires the trailing cell of the desired section be empty");
        std::abort();
    }
    last->setTrailingCellName(std::string(kLoadMoreCellName));
}

void GWTableSequenceControllerHelper::reloadTableData() {
    // The trailing cell name has to be set before the base reload, so that the reload takes the
    // load-more row into account.
    createAndDisplayPaginationControls();
    GWTableControllerHelper::reloadTableData();
}

// Load more ---------------------------------------------------------------------------------------

void GWTableSequenceControllerHelper::onTrailingCellWasClickedForSection(GWTableSectionDescription* section) {
    onTrailingCellWasClickedForSection(section, GWDelegate(), GWDelegate());
}

void GWTableSequenceControllerHelper::onTrailingCellWasClickedForSection(GWTableSectionDescription* section,
                                                                         const GWDelegate& success,
                                                                         const GWDelegate& failure) {
    // Ignores taps on sections other than the last and taps made while a request runs; otherwise
    // one page could be requested twice and the counter would run ahead.
    if (!mSections || mSections->empty() || mSections->back().get() != section || mIsLoadingNextPage) return;
    const auto& page = section->page();
    if (!page || !page->header() || page->header()->isLastPageLoaded()) return;
    // The counter moves before the request. After a refresh it is 1, so the first tap asks for
    // page 2; if that fails it drops back to 1 and the next tap asks for page 2 again.
    ++mNumLoadedPages;
    setPaginationCellIsLoading(true);
    doIndexActionWithPage(int(mNumLoadedPages),
                          GWDelegate(this, &GWTableSequenceControllerHelper::paginationRequestSucceeded, success),
                          GWDelegate(this, &GWTableSequenceControllerHelper::paginationRequestFailed, failure));
}

void GWTableSequenceControllerHelper::doLoadMoreOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    if (mSections && !mSections->empty()) onTrailingCellWasClickedForSection(mSections->back().get(), success, failure);
}

// Gives the last row of the last section as the table currently reports it. It does not check what
// kind of cell is there, so callers must do that where it matters.
std::optional<IndexPath> GWTableSequenceControllerHelper::getPaginationCellIndexPath() {
    TableView* table = tableView();
    int sections = table ? table->numberOfSections() : 0;
    if (sections == 0) return std::nullopt;
    int rows = table->numberOfRowsInSection(sections - 1);
    if (rows == 0) return std::nullopt;
    return IndexPath{sections - 1, rows - 1};
}

void GWTableSequenceControllerHelper::setPaginationCellIsLoading(bool loading) {
    if (auto path = getPaginationCellIndexPath()) {
        if (loading) tableView()->deselectRowAtIndexPath(*path, true);
        // The row may be off screen or hold another kind of cell, so the cell is updated only if
        // it is a load-more cell. The flag below is set regardless, since it guards the request
        // and not the display.
        if (auto* cell = dynamic_cast<GWTableSequenceControllerLoadMoreCell*>(tableView()->cellForRowAtIndexPath(*path)))
            cell->setIsLoading(loading);
    }
    mIsLoadingNextPage = loading;
}

void GWTableSequenceControllerHelper::paginationRequestSucceeded(GWPaginatedSeries* series, GWDelegateChained* chained) {
    // The delegates called below may release the last outside reference to this helper, so it
    // keeps itself alive until the method ends.
    Ref<GWTableSequenceControllerHelper> keep(this);
    // The row that held the load-more cell fades out and in again once the new rows are merged.
    std::optional<IndexPath> path = getPaginationCellIndexPath();
    // Loading is ended before the merge, while the load-more cell is still the table's last row
    // and can be found there.
    setPaginationCellIsLoading(false);
    onDataLoadedWrapper(series, true);
    if (path) {
        tableView()->deleteRowsAtIndexPaths({*path}, TableView::RowAnimation::Fade);
        tableView()->insertRowsAtIndexPaths({*path}, TableView::RowAnimation::Fade);
    }
    if (chained) chained->invokeWith(series);
}

void GWTableSequenceControllerHelper::paginationRequestFailed(Object* failure, GWDelegateChained* chained) {
    Ref<GWTableSequenceControllerHelper> keep(this);
    setPaginationCellIsLoading(false);
    // The page that failed is asked for again on the next tap, so no page is skipped.
    if (mNumLoadedPages > 1) --mNumLoadedPages;
    auto alert = make<AlertView>("", "Gameweave was unable to load more items. Please try again", nullptr, "Ok",
                                 std::vector<std::string>{});
    alert->show();
    // The page's general failure delegate is told first, then the delegate passed in by whoever
    // asked for this page.
    getOnFailureDelegate().invoke();
    if (chained) chained->invokeWith(failure);
}

// Streaming ---------------------------------------------------------------------------------------

void GWTableSequenceControllerHelper::willDisplayCell(TableView&, TableViewCell&, IndexPath) {
    if (!hasStreamingSections()) return;
    RunLoop& loop = RunLoop::main();
    if (mCountdownToStreamingRequest && mCountdownToStreamingRequest->isValid()) {
        // Each cell that appears pushes the pending request back, so fast scrolling produces one
        // request once it settles instead of one per row.
        mCountdownToStreamingRequest->setFireDate(loop.now() + kStreamingCalm);
        return;
    }
    // Not retained: the page invalidates the timer when it goes away.
    mCountdownToStreamingRequest = loop.performAfterDelay(kStreamingCalm, [this] { downloadCurrentStreamingPage(); }, this);
}

void GWTableSequenceControllerHelper::downloadCurrentStreamingPage() {
    if (mCountdownToStreamingRequest) mCountdownToStreamingRequest->invalidate();
    mCountdownToStreamingRequest.reset();
    auto visible = tableView() ? tableView()->indexPathsForVisibleRows() : std::vector<IndexPath>{};
    int first = visible.empty() ? 0 : visible.front().row;
    // Starts five rows above the first visible one, so a small scroll back finds its rows loaded.
    // First visible row 12 asks for offset 7; row 3 is held at 0.
    doIndexActionWithOffset(std::max(0, first - 5),
                            GWDelegate(this, &GWTableSequenceControllerHelper::streamingPaginationSucceeded),
                            GWDelegate(this, &GWTableSequenceControllerHelper::noResult));
}

void GWTableSequenceControllerHelper::streamingPaginationSucceeded(GWPaginatedSeries* series) {
    onDataLoadedWrapper(series, true);
}

// Section headers and footers ---------------------------------------------------------------------

Ref<View> GWTableSequenceControllerHelper::viewForHeaderInSection(TableView& table, int section) {
    if (!mSections || section < 0 || section >= int(mSections->size())) return nullptr;
    GWTableSectionDescription* s = (*mSections)[size_t(section)].get();
    // The plain header is built on first demand and stored in the section, so later calls return
    // the same view.
    if (!s->headerView() && table.style() == TableView::Style::Plain && usePlainTableSectionHeaders())
        s->setHeaderView(createPlainTableSectionHeader(section));
    return s->headerView();
}

std::optional<double> GWTableSequenceControllerHelper::heightForHeaderInSection(TableView& table, int section) {
    // An existing header view decides the height. Without one, a titled section gets 38 points if
    // the table is grouped or uses plain headers, and an untitled section gets 0, which leaves no
    // gap.
    if (View* header = getHeaderForSection(section)) return header->frame().height();
    bool titled = mSections && section >= 0 && section < int(mSections->size()) &&
                  !(*mSections)[size_t(section)]->title().value_or("").empty();
    if (titled && (table.style() == TableView::Style::Grouped || usePlainTableSectionHeaders())) return 38.0;
    return 0.0;
}

Ref<View> GWTableSequenceControllerHelper::viewForFooterInSection(TableView&, int section) {
    return Ref<View>(getFooterForSection(section));
}

std::optional<double> GWTableSequenceControllerHelper::heightForFooterInSection(TableView&, int section) {
    View* footer = getFooterForSection(section);
    return footer ? footer->frame().height() : 0.0;
}

// Load-more cell ----------------------------------------------------------------------------------

GWTableSequenceControllerLoadMoreCell::GWTableSequenceControllerLoadMoreCell() {
    View* content = contentView();
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    // The tags are how setIsLoading and showIdle find these views again, so they must change
    // together in all three places.
    spinner->setTag(1);
    spinner->setCenter({30, 22});
    content->addSubview(spinner);
    auto main = make<Label>(Rect(60, 6, 250, 15));
    main->setTag(2);
    main->setFont(Font::boldSystem(15));
    main->setBackgroundColor(Color::clear());
    content->addSubview(main);
    auto second = make<Label>(Rect(60, 24, 250, 15));
    second->setTag(3);
    second->setFont(Font::system(12));
    second->setTextColor(Color::white(0.4));
    second->setBackgroundColor(Color::clear());
    content->addSubview(second);
}

void GWTableSequenceControllerLoadMoreCell::onResourceChanged(Object* resource) {
    auto* section = dynamic_cast<GWTableSectionDescription*>(resource);
    mLastLoadedPageHeader = section && section->page() ? section->page()->header() : nullptr;
    // Left unset when the resource is not a section with a page; showIdle then does not limit its
    // count by the rows held.
    mRowsShown = section && section->page() ? std::optional<size_t>(section->page()->count()) : std::nullopt;
    showIdle();
}

void GWTableSequenceControllerLoadMoreCell::setIsLoading(bool loading) {
    auto* spinner = dynamic_cast<ActivityIndicator*>(viewWithTag(1));
    auto* main = dynamic_cast<Label*>(viewWithTag(2));
    auto* second = dynamic_cast<Label*>(viewWithTag(3));
    if (!loading) {
        showIdle();
        return;
    }
    if (spinner) spinner->startAnimating();
    if (main) {
        main->setText("Loading");
        Rect f = main->frame();
        // While loading, the second label is blank and the main label grows from 15 to 26 points,
        // into that label's space. showIdle sets the height back to 15.
        main->setFrame(Rect(f.x(), f.y(), f.width(), 26));
    }
    if (second) second->setText("");
    setSelected(false, true);
}

void GWTableSequenceControllerLoadMoreCell::showIdle() {
    auto* spinner = dynamic_cast<ActivityIndicator*>(viewWithTag(1));
    auto* main = dynamic_cast<Label*>(viewWithTag(2));
    auto* second = dynamic_cast<Label*>(viewWithTag(3));
    if (spinner) spinner->stopAnimating();
    if (main) {
        Rect f = main->frame();
        main->setFrame(Rect(f.x(), f.y(), f.width(), 15));
    }
    const GWPaginatedSeriesHeader* h = mLastLoadedPageHeader.get();
    if (h) {
        // Pages count from 1, so with 25 per page and page 2 loaded, 50 rows are taken as shown.
        long shown = long(h->perPage()) * long(h->currentPage());
        long total = long(h->totalObjects());
        std::string text;
        if (h->isLastPageLoaded()) {
            text = "No More To Load";
            setSelectionStyle(SelectionStyle::None);
            shown = total;
        } else {
            // Only the step to the final page can be short. With 90 objects at 25 per page, page 2
            // of 4 offers 25 more, while page 3 offers 90 - 75 = 15.
            long more = h->totalPages() == h->currentPage() + 1 ? total - shown : long(h->perPage());
            // If the total has shrunk below the rows already counted, the difference is negative
            // and is shown as 0.
            text = "Load " + std::to_string(std::max(0L, more)) + " More";
            shown = std::min(shown, total);  // rows removed since the page came
        }
        // Never more than the rows the list holds (a page may bring fewer than it counts).
        if (mRowsShown) shown = std::min(shown, long(*mRowsShown));
        if (main) main->setText(text);
        if (second) second->setText("Showing " + std::to_string(shown) + " of " + std::to_string(total));
    }
    setSelected(false, true);
}

}  // namespace gw
