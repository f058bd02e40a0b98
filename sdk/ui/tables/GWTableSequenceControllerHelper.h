#pragma once
// The base of the dashboard pages that list server resources: the page says which cell shows each
// resource class (populateResourceMap) and how to ask for page n; this base turns each loaded series
// into sections, merges refreshes into what is shown, puts a load-more row under a paginated list and
// fetches the next page when it is tapped, and can list the whole server set with rows fetched page by
// page as they scroll into view (streaming: 0.1 s after the last row came into view, the page around
// the first visible row). Main thread only.

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

class GWTableSequenceControllerHelper : public GWTableControllerHelper {
public:
    using GWTableControllerHelper::GWTableControllerHelper;
    ~GWTableSequenceControllerHelper() override;

    // Hooks (MUST: the page supplies it) ------------------------------------------------------------
    virtual void populateResourceMap(GWResourceControllerMap* map);                                  // MUST
    virtual void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure);  // MUST
    virtual void doIndexActionWithOffset(int offset, const GWDelegate& success, const GWDelegate& failure);  // MUST
    virtual std::string getCellControllerNameForStreamingCells();                                    // MUST
    // The full load: the index of the page's service (a GWService).
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    virtual bool allowPagination() { return true; }
    virtual bool usePlainTableSectionHeaders() { return isAlphabeticalList(); }
    virtual bool usesHeaderResource() { return false; }
    virtual int getHeaderResourceSectionIndex() { return -1; }
    virtual void onHeaderResourceDownloaded(Object* header) { (void)header; }
    virtual void onBeforeResourcesProcessed(GWPaginatedSeries* series) { (void)series; }
    virtual void onSectionsCreated(const std::optional<Sections>& sections) { (void)sections; }
    virtual void onResourcesDownloaded(GWPaginatedSeries* series) { (void)series; }
    // Resource class → short name of a section header or footer view; the base asks for none.
    virtual void populateSectionHeaderFooterResourceMap(GWResourceControllerMap* map) { (void)map; }
    void onRefreshingData() override { mNumLoadedPages = 1; }
    void configureCell(TableViewCell* cell, bool leading, bool trailing, bool odd) override;

    // Rows ---------------------------------------------------------------------------------------
    Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row) override;
    std::string getCellControllerNameFromSection(GWPaginatedSeries* page, int row) override;
    Ref<Object> getResourceAtIndexPath(IndexPath path);
    std::optional<IndexPath> getFirstIndexPathForResource(Object* resource);
    // The table metadata objects of the last load whose class is `className` (or derives from it).
    template <typename T>
    std::vector<T*> getMetaDataOfType() const {
        std::vector<T*> out;
        for (const Ref<Object>& o : mMetaDataObjects)
            if (auto* t = dynamic_cast<T*>(o.get())) out.push_back(t);
        return out;
    }
    View* getHeaderForSection(int section) const;
    View* getFooterForSection(int section) const;

    // Load more ----------------------------------------------------------------------------------
    void onTrailingCellWasClickedForSection(GWTableSectionDescription* section) override;
    // Asks for the next page of `section` when it is the last one, no request runs and its page is
    // not the last; `success` and `failure` are told afterwards.
    void onTrailingCellWasClickedForSection(GWTableSectionDescription* section, const GWDelegate& success,
                                            const GWDelegate& failure);
    void doLoadMoreOnSuccess(const GWDelegate& success, const GWDelegate& failure);
    unsigned numLoadedPages() const { return mNumLoadedPages; }
    bool isLoadingNextPage() const { return mIsLoadingNextPage; }

    void onDataLoaded(GWPaginatedSeries* series, bool incremental) override;
    void reloadTableData() override;
    void viewDidLoad() override;

    // Table delegate -------------------------------------------------------------------------------
    void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath path) override;
    Ref<View> viewForHeaderInSection(TableView& table, int section) override;
    std::optional<double> heightForHeaderInSection(TableView& table, int section) override;
    Ref<View> viewForFooterInSection(TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(TableView& table, int section) override;

protected:
    std::optional<Sections> sectionsFromResources(GWPaginatedSeries* series);
    bool isDataPaginated();
    void createAndDisplayPaginationControls();
    std::optional<IndexPath> getPaginationCellIndexPath();
    void setPaginationCellIsLoading(bool loading);
    void paginationRequestSucceeded(GWPaginatedSeries* series, GWDelegateChained* chained);
    void paginationRequestFailed(Object* failure, GWDelegateChained* chained);
    void streamingPaginationSucceeded(GWPaginatedSeries* series);
    void downloadCurrentStreamingPage();
    void noResult() {}

    GWPointer<GWResourceControllerMap> mResourceMap;
    bool mIsLoadingNextPage = false;
    unsigned mNumLoadedPages = 0;
    GWPaginatedSeries::ObjectList mMetaDataObjects;
    Ref<Timer> mCountdownToStreamingRequest;
};

// The load-more row under a paginated list: "Load 25 More" and "Showing 75 of 90", or "Loading" with a
// spinner while the next page comes. Its layout holds an activity indicator (tag 1), the main label
// (tag 2) and the second label (tag 3); made by class it builds them itself. The count it shows never
// exceeds the rows the section holds.
class GWTableSequenceControllerLoadMoreCell : public GWTableCellHelper {
public:
    GWTableSequenceControllerLoadMoreCell();
    void onResourceChanged(Object* resource) override;
    void setIsLoading(bool loading);
    // The row's background picture: none of its own; a layout may connect one.
    ImageView* backgroundImageView() const { return mBackgroundImageView.get(); }
    void setBackgroundImageView(const Ref<ImageView>& view) { mBackgroundImageView = view; }

private:
    void showIdle();
    Ref<GWPaginatedSeriesHeader> mLastLoadedPageHeader;
    Ref<ImageView> mBackgroundImageView;  // owned
    std::optional<size_t> mRowsShown;  // the section's rows, when known
};

}  // namespace gw
