#pragma once
// One section of a dashboard list: a title shown as its header, an identifier the table pages look
// up, an optional leading row, ready-made static cells or a page of objects (each of which may fold out
// one more row below it), and an optional trailing row. Paged lists grow a section by merging later
// pages into it without repeating objects (addContentsOfSectionWhereUnique). Main thread only.
//
// Rows, top to bottom: the leading row (when a leading cell name is set), the static cells, then each
// page object followed by its fold-out row when expanded, then the trailing row (when a trailing cell
// name is set). A section holds static cells or a page, not both.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/TableView.h"
#include "sdk/core/GWPaginatedSeries.h"

namespace gw {

// What a row of a section shows (the numbers are the dashboard's own).
enum class GWTableCellType { Leading = 0, Static = 1, Resource = 2, Expanded = 3, Trailing = 4, PastTheEnd = 5 };

class GWTableSectionDescription : public Object {
public:
    using CellList = std::vector<Ref<TableViewCell>>;

    // A section titled `title` showing `page` (retained; may be null).
    static Ref<GWTableSectionDescription> sectionWithTitle(std::optional<std::string> title,
                                                           Ref<GWPaginatedSeries> page);
    // A section of ready-made cells (retained), without a page.
    static Ref<GWTableSectionDescription> sectionWithTitle(std::optional<std::string> title, CellList staticCells);
    // A section whose page holds the one `object`.
    static Ref<GWTableSectionDescription> sectionWithTitle(std::optional<std::string> title, const Ref<Object>& object);

    const std::optional<std::string>& title() const { return mTitle; }
    void setTitle(std::optional<std::string> title) { mTitle = std::move(title); }
    const std::optional<std::string>& identifier() const { return mIdentifier; }
    void setIdentifier(std::optional<std::string> identifier) { mIdentifier = std::move(identifier); }

    // The page (retained); null when none.
    const Ref<GWPaginatedSeries>& page() const { return mPage; }
    // Holds `page` (retained) and resets the per-row expanded flags, one false per object.
    void setPage(Ref<GWPaginatedSeries> page);
    // One flag a row of the page (new rows from a merge start false); the dashboard's rows fold out
    // by it.
    std::vector<bool>& expandedViews() { return mExpandedViews; }
    // Appends false flags until there is one for every page object.
    void matchupExpandedViews();

    // Short cell names of the rows before and after the others; nullopt: no such row.
    const std::optional<std::string>& leadingCellName() const { return mLeadingCellName; }
    void setLeadingCellName(std::optional<std::string> name) { mLeadingCellName = std::move(name); }
    const std::optional<std::string>& trailingCellName() const { return mTrailingCellName; }
    void setTrailingCellName(std::optional<std::string> name) { mTrailingCellName = std::move(name); }
    // Views a paged list shows as the section's header and footer (retained; may be null).
    const Ref<View>& headerView() const { return mHeaderView; }
    void setHeaderView(Ref<View> view) { mHeaderView = std::move(view); }
    const Ref<View>& footerView() const { return mFooterView; }
    void setFooterView(Ref<View> view) { mFooterView = std::move(view); }
    CellList& staticCells() { return mStaticCells; }
    const CellList& staticCells() const { return mStaticCells; }

    // What `row` of this section shows; `dataRow` receives the static cell's or page object's index
    // (left as it is for leading, trailing and past-the-end rows).
    GWTableCellType gatherDataForRow(int row, int& dataRow);
    // Rows of the section as loaded: static cells + page objects + the leading and trailing rows +
    // the fold-out rows.
    int countPageItems() const;
    // The same with the page header's total object count for the loaded objects (a list that stands
    // for the whole server set).
    int countEntireItemSet() const;
    bool isRowFirstObject(int row) const;
    bool isRowLastObject(int row) const;

    // Merges `other`'s page into this section and answers how many objects were added.
    // - This section has no page: it takes `other`'s page object itself (shared), header included,
    //   and the answer is that page's count.
    // - Otherwise the candidates (arrayWithoutDuplicates) go in front of the page's objects when
    //   `prepend` (the page then loses its old header) or after them, and the page takes the header
    //   of `other`'s page. No candidate: nothing changes, header included.
    // `other` (may be null, or without a page: nothing is added) is not changed.
    size_t addContentsOfSectionWhereUnique(const GWTableSectionDescription* other, bool sortedDescending,
                                           bool prepend);

    // The objects of `other`'s page that may be added to this one, in their order. Ids are the
    // resources' ids as unsigned numbers (0 for none or a non-number; objects that are not resources
    // count as 0). An object with id 0 is taken. Otherwise this page is scanned in order: with
    // `sortedDescending`, an id greater than the existing one is taken at once; an id equal to an
    // existing one ends the whole selection (what follows was already loaded); an id found neither
    // greater nor equal anywhere is taken.
    GWPaginatedSeries::ObjectList arrayWithoutDuplicates(const GWTableSectionDescription* other,
                                                         bool sortedDescending) const;

private:
    std::optional<std::string> mTitle;
    std::optional<std::string> mIdentifier;
    Ref<GWPaginatedSeries> mPage;      // retained; may be null
    std::vector<bool> mExpandedViews;  // one a row of the page when it was set
    std::optional<std::string> mLeadingCellName, mTrailingCellName;
    Ref<View> mHeaderView, mFooterView;  // retained; may be null
    CellList mStaticCells;               // retained

    int countWithAssumption(int items) const;
};

}  // namespace gw
