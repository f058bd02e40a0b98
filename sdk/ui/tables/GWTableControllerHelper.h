#pragma once
// The base of every list page of the dashboard. A page describes its rows as sections
// (GWTableSectionDescription: a leading row, static cells or a page of objects with fold-out rows, a
// trailing row) and names its cells by short names that the controller loader makes. This base runs
// the load cycle (load when first shown, loading indicator, empty-data view, table header, refresh on
// a notification), maps rows to cells, makes, reuses, dresses and measures cells, reports taps, and
// offers deletion and an alphabetical index. Subclasses fill in the hooks below; those marked MUST stop
// the program when left out. Main thread only.
//
// Server results arrive through GWDelegate on the main thread and are dropped while the page has no
// navigation controller (canReceiveCallbacksNow).

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWGameProfilePageInfo;
class GWTableCellHelper;
class GWUser;

// The error a row of kind PastTheEnd raises when its cell is asked for; name() is "NSTypeException".
class GWTypeException : public std::logic_error {
public:
    GWTypeException() : std::logic_error("Unhandledn cell type") {}
    static const char* name() { return "NSTypeException"; }
};

// Adopted by table-header controllers that size their view to the page's content view.
class GWTableControllerHeader {
public:
    virtual ~GWTableControllerHeader() = default;
    virtual void resizeView(View* contentView) = 0;
};

class GWTableControllerHelper : public ViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public ActionSheetDelegate,
                                public GWCallbackable,
                                public GWLayoutOwner,
                                public GWLoadableController {
public:
    using Sections = std::vector<Ref<GWTableSectionDescription>>;

    explicit GWTableControllerHelper(TableView::Style style = TableView::Style::Plain);
    ~GWTableControllerHelper() override;

    // The slot the page's cells read it through (GWTableCellHelper::owningTable); emptied when the
    // page goes, since cells may outlive it.
    const std::shared_ptr<GWTableControllerHelper*>& cellSlot() const { return mCellSlot; }

    // The table (kept when the page's view is replaced by a background container).
    TableView* tableView() const { return mMyTableView; }

    // Runs the load cycle again.
    void reloadDataFromServer();

    // Sections -----------------------------------------------------------------------------------
    // Absent until the first load: a page that never loaded has one section and no rows.
    const std::optional<Sections>& sections() const { return mSections; }
    void setSections(std::optional<Sections> sections) { mSections = std::move(sections); }
    GWTableSectionDescription* getSectionForIndexPath(IndexPath path) const;
    GWTableSectionDescription* getSectionWithIdentifier(const std::string& identifier) const;
    void insertSection(const Ref<GWTableSectionDescription>& section, size_t index);

    // Rows ---------------------------------------------------------------------------------------
    // The page object a row shows (null for rows that show none).
    Ref<Object> getCellAtIndexPath(IndexPath path);
    GWTableCellType cellTypeAtIndexPath(IndexPath path);
    void isCellAtPath(IndexPath path, bool& leading, bool& trailing);
    bool isExpandedAtIndexPath(IndexPath path);
    // Flips a resource row's fold-out row (stops the program for any other kind of row).
    void toggleExpansionAtIndexPath(IndexPath path);
    int getNumCellsInSection(int section);
    int getNumCellsInTable();
    // Makes a cell by short name for this table: owned by this page, as wide as the table.
    Ref<TableViewCell> loadCell(const std::string& name);
    // Makes (display) or measures the row's cell. Raises GWTypeException for a row past the end.
    Ref<TableViewCell> getCellForIndex(IndexPath path, bool useHelperCell);
    // The view "PlainTableSectionHeader" titled with the section's title; null without a title.
    Ref<View> createPlainTableSectionHeader(int section);

    // Context and loading indicator ---------------------------------------------------------------
    GWUser* getPageContextUser() const;
    GWUser* getPageComparisonUser() const;
    GWGameProfilePageInfo* getPageContextGame() const;
    virtual void showLoadingScreen();
    virtual void hideLoadingScreen();
    bool isInHiddenTab() const;
    void setBadgeValue(const std::string& value);
    GWBadgeTarget* owningTabBarItem() const { return mOwningTabBarItem; }
    void setOwningTabBarItem(GWBadgeTarget* item) { mOwningTabBarItem = item; }

    bool canReceiveCallbacksNow() const override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    void didReceiveMemoryWarning() override {}

    // Hooks (MUST: the page supplies it) ------------------------------------------------------------
    virtual void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure);  // MUST
    virtual Object* getService();                                                                 // MUST
    virtual std::string getNoDataFoundMessage();                                                  // MUST
    virtual void onDataLoaded(GWPaginatedSeries* series, bool incremental);                       // MUST
    virtual std::string getCellControllerNameFromSection(GWPaginatedSeries* page, int row);       // MUST
    virtual Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row);                 // MUST
    virtual std::string actionCellClassName();                                                    // MUST
    virtual void actionPressedForTag(int tag, IndexPath path);                                    // MUST
    virtual Ref<ViewController> getNoDataFoundViewController() { return nullptr; }
    virtual std::optional<std::string> getTableHeaderControllerName() { return std::nullopt; }
    virtual std::optional<std::string> getTableHeaderViewName() { return std::nullopt; }
    // Called when the header is made; the page reads it as the class it named with tableHeader<H>().
    virtual void onTableHeaderCreated(Object* header) { (void)header; }
    // The header getTableHeaderControllerName made, as the class the page named it by; null when
    // there is none. A header of another class is the page's fault: logged, and null.
    template <typename H>
    H* tableHeader() const {
        auto* header = dynamic_cast<H*>(mTableHeaderController.get());
        if (!header && mTableHeaderController) reportWrongHeader(typeid(H));
        return header;
    }
    virtual void onTableFooterCreated(ViewController* footer) { (void)footer; }
    // Told by a cell that took a new resource.
    virtual void onCell(GWTableCellHelper* cell, Object* resource) { (void)cell, (void)resource; }
    virtual bool shouldDisplayEmptyDataSet() { return true; }
    virtual void onLeadingCellWasClickedForSection(GWTableSectionDescription* section) { (void)section; }
    virtual void onTrailingCellWasClickedForSection(GWTableSectionDescription* section) { (void)section; }
    virtual void onCellWasClicked(Object* resource, IndexPath path) { (void)resource, (void)path; }
    virtual void onRefreshingData() {}
    virtual bool shouldAlwaysRefreshWhenShown() { return false; }
    virtual bool isNewContentShownAtBottom() { return false; }
    virtual bool shouldRefreshAfterNotification() { return false; }
    virtual std::string getNotificationToRefreshAfter() { return ""; }
    virtual bool isNotificationResourceValid(Object* resource) { (void)resource; return true; }
    virtual std::optional<std::string> getLeadingCellControllerNameForSection(GWTableSectionDescription* section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> getTrailingCellControllerNameForSection(GWTableSectionDescription* section) {
        (void)section;
        return std::nullopt;
    }
    virtual void onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription* section) { (void)cell, (void)section; }
    virtual void onTrailingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription* section) { (void)cell, (void)section; }
    virtual bool autoLoadData() { return true; }
    virtual std::string getDataNotLoadedYetMessage() { return ""; }
    virtual Ref<View> getBackgroundView() { return nullptr; }
    virtual bool hasStreamingSections() { return false; }
    virtual bool isAlphabeticalList() { return false; }
    virtual bool allowEditing() { return false; }
    virtual bool shouldConfirmResourceDeletion() { return false; }
    virtual std::string getResourceDeletePromptText(Object* resource) { (void)resource; return "Are you sure?"; }
    virtual std::string getResourceDeleteCancelText() { return "Cancel"; }
    virtual std::string getResourceDeleteConfirmText() { return "Confirm"; }
    virtual void onResourceWasDeleted(Object* resource) { (void)resource; }
    virtual void configureCell(TableViewCell* cell, bool leading, bool trailing, bool odd);
    virtual std::string getTextToShowWhileLoading() { return "Downloading"; }

    // View life -----------------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table data source and delegate ----------------------------------------------------------------
    int numberOfSections(TableView& table) override;
    int numberOfRowsInSection(TableView& table, int section) override;
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override;
    std::string titleForHeaderInSection(TableView& table, int section) override;
    std::optional<double> heightForRowAtIndexPath(TableView& table, IndexPath path) override;
    void didSelectRowAtIndexPath(TableView& table, IndexPath path) override;
    bool canEditRowAtIndexPath(TableView& table, IndexPath path) override;
    void commitDeletionOfRowAtIndexPath(TableView& table, IndexPath path) override;
    std::vector<std::string> sectionIndexTitles(TableView& table) override;
    int sectionForSectionIndexTitle(TableView& table, const std::string& title, int index) override;
    void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) override;

    // Load cycle steps the paged list builds on. A refresh: the loading screen, then the index action
    // (a page may hold it back).
    virtual void refreshData();
    // A loaded series (`incremental` for notification and load-more results).
    void onDataLoadedWrapper(GWPaginatedSeries* series, bool incremental);
    // The resources of a refresh notification, merged as an incremental load.
    void refreshDataIncrementally(const GWPaginatedSeries::ObjectList& resources);
    virtual void reloadTableData();
    // Puts up the header the hooks name (after every load); a page may add to it, such as a footer.
    virtual void _createAndDisplayTableHeader();
    void scrollToTableHead(bool animated);
    bool isScrolledToHead();

private:
    void reportWrongHeader(const std::type_info& expected) const;

protected:
    // The page's service as a server service; null (logged, and `failure` invoked) when it is not one.
    GWService* indexedService(const GWDelegate& failure);
    GWDelegate getOnSuccessDelegate();
    GWDelegate getOnFailureDelegate();
    void onDataLoadedDelegate(GWPaginatedSeries* series);
    void onDataFailedLoading();
    void displayEmptyDataSetView(const Ref<ViewController>& controller, const std::string& message);
    void removeEmptyDataSetView();
    bool shouldRefresh();
    void createSectionLeadingAndTrailingCells();
    void confirmDelete();
    // A streaming list's cell takes its object with its row (Part of the paged list).
    virtual void changeResource(const Ref<Object>& resource, GWTableCellHelper* cell, int index);
    // The first loaded row of a streaming list, and how many are loaded.
    int getLoadedBaseRowIndex() const;
    int getNumItemsLoaded() const;

    std::optional<Sections> mSections;                                 // absent: never loaded
    std::map<std::string, Ref<TableViewCell>> mHelperCellsForHeight;   // one measuring cell a name
    Ref<ViewController> mTableHeaderController;
    Ref<View> mTableHeaderView;
    Ref<ViewController> mEmptyTableController;
    TableView* mMyTableView = nullptr;  // not retained: held by the view tree (and mTable)
    Ref<TableView> mTable;              // the table, kept when a container replaces the page's view
    Ref<View> mContainerView;
    GWBadgeTarget* mOwningTabBarItem = nullptr;  // not retained
    std::optional<IndexPath> mDeletingIndexPath;
    Ref<ActionSheet> mDeleteSheet;  // the deletion prompt while shown

private:
    TableView::Style mStyle;
    Observation mRefreshObserver;
    std::shared_ptr<GWTableControllerHelper*> mCellSlot = std::make_shared<GWTableControllerHelper*>(this);
};

}  // namespace gw
