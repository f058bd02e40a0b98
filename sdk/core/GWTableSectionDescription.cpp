/*
 * Maps the rows of a list section to its contents and merges later pages into it. The page's
 * objects and the expanded flags run in parallel by index, so setting a page resets the flags and
 * a merge inserts flags where it inserts objects. Row lookup and row counts both read those flags,
 * because an open fold-out row shifts what lies below it. A merge first selects the new objects
 * with arrayWithoutDuplicates, then changes the page, the flags and the header.
 */
#include "sdk/core/GWTableSectionDescription.h"

#include "sdk/core/GWResource.h"

namespace gw {
namespace {

uint64_t idOf(const Ref<Object>& object) {
    auto* resource = dynamic_cast<const GWResource*>(object.get());
    return resource ? resource->numericResourceId() : 0;
}

}  // namespace

Ref<GWTableSectionDescription> GWTableSectionDescription::sectionWithTitle(std::optional<std::string> title,
                                                                           Ref<GWPaginatedSeries> page) {
    auto section = make<GWTableSectionDescription>();
    section->setTitle(std::move(title));
    section->setPage(std::move(page));
    return section;
}

Ref<GWTableSectionDescription> GWTableSectionDescription::sectionWithTitle(std::optional<std::string> title,
                                                                           CellList staticCells) {
    auto section = make<GWTableSectionDescription>();
    section->setTitle(std::move(title));
    section->mStaticCells = std::move(staticCells);
    return section;
}

Ref<GWTableSectionDescription> GWTableSectionDescription::sectionWithTitle(std::optional<std::string> title,
                                                                           const Ref<Object>& object) {
    return sectionWithTitle(std::move(title), GWPaginatedSeries::paginatedSeriesWithObject(object));
}

void GWTableSectionDescription::matchupExpandedViews() {
    size_t count = mPage ? mPage->count() : 0;
    // Grows only: the page is a shared object and may gain rows without this section's flags
    // following. gatherDataForRow relies on this before it indexes the flags.
    if (mExpandedViews.size() < count) mExpandedViews.resize(count, false);
}

GWTableCellType GWTableSectionDescription::gatherDataForRow(int row, int& dataRow) {
    matchupExpandedViews();
    if (mLeadingCellName) {
        if (row == 0) return GWTableCellType::Leading;
        --row;
    }
    if (row >= 0 && row < int(mStaticCells.size())) {
        dataRow = row;
        return GWTableCellType::Static;
    }
    int remaining = row;
    size_t count = mPage ? mPage->count() : 0;
    // Counts down through the page, one step for an object and one more for its open fold-out.
    // With a leading row and two objects, the first expanded, row 3 becomes 2 after the leading
    // row, 1 after object 0 and 0 after its fold-out, which gives Resource with dataRow 1.
    for (size_t i = 0; i < count && remaining >= 0; ++i) {
        if (remaining == 0) {
            dataRow = int(i);
            return GWTableCellType::Resource;
        }
        --remaining;
        if (mExpandedViews[i]) {
            if (remaining == 0) {
                dataRow = int(i);
                return GWTableCellType::Expanded;
            }
            --remaining;
        }
    }
    if (remaining == 0 && mTrailingCellName) return GWTableCellType::Trailing;
    return GWTableCellType::PastTheEnd;
}

int GWTableSectionDescription::countWithAssumption(int items) const {
    int count = items + (mLeadingCellName ? 1 : 0) + (mTrailingCellName ? 1 : 0);
    for (bool expanded : mExpandedViews)
        if (expanded) ++count;
    return count;
}

int GWTableSectionDescription::countPageItems() const {
    return countWithAssumption(int(mStaticCells.size()) + int(mPage ? mPage->count() : 0));
}

int GWTableSectionDescription::countEntireItemSet() const {
    int total = mPage && mPage->header() ? int(mPage->header()->totalObjects()) : 0;
    return countWithAssumption(total);
}

bool GWTableSectionDescription::isRowFirstObject(int row) const { return row == (mLeadingCellName ? 1 : 0); }

bool GWTableSectionDescription::isRowLastObject(int row) const {
    // With 40 objects in total, a leading and a trailing row and nothing folded out, the count is
    // 42 and the last object sits at row 42 - 1 - 1 = 40.
    return row == countEntireItemSet() - 1 - (mTrailingCellName ? 1 : 0);
}

void GWTableSectionDescription::setPage(Ref<GWPaginatedSeries> page) {
    mPage = std::move(page);
    mExpandedViews.assign(mPage ? mPage->count() : 0, false);
}

GWPaginatedSeries::ObjectList GWTableSectionDescription::arrayWithoutDuplicates(const GWTableSectionDescription* other,
                                                                                bool sortedDescending) const {
    GWPaginatedSeries::ObjectList selected;
    if (!other || !other->mPage) return selected;
    selected.reserve(other->mPage->count());
    std::vector<uint64_t> existing;
    if (mPage) {
        existing.reserve(mPage->count());
        // Rows without an id (a line of text, a message not sent yet) say nothing of the order. Taken as
        // id 0, one at the head of a descending page would come before every candidate, so none would
        // be selected as new and each would be added again below (rows shown twice).
        for (const Ref<Object>& object : *mPage)
            if (uint64_t id = idOf(object)) existing.push_back(id);
    }
    for (const Ref<Object>& candidate : *other->mPage) {
        uint64_t id = idOf(candidate);
        if (id != 0) {
            for (uint64_t present : existing) {
                // Stopping here needs the existing ids in descending order: once the candidate is
                // greater than one of them, no later one can equal it. With 9, 7, 5 present, 8
                // stops at 7 and is taken, while 7 ends the selection.
                if (sortedDescending && id > present) break;
                if (id == present) return selected;
            }
        }
        selected.push_back(candidate);
    }
    return selected;
}

size_t GWTableSectionDescription::addContentsOfSectionWhereUnique(const GWTableSectionDescription* other,
                                                                  bool sortedDescending, bool prepend) {
    if (!other || !other->mPage) return 0;
    if (!mPage) {
        // Both sections then point at one page object, so objects added through either show in
        // both.
        setPage(other->mPage);
        return mPage->count();
    }
    GWPaginatedSeries::ObjectList candidates = arrayWithoutDuplicates(other, sortedDescending);
    if (candidates.empty()) return 0;
    size_t added = candidates.size();
    if (prepend) {
        candidates.insert(candidates.end(), mPage->objects().begin(), mPage->objects().end());
        mPage->setObjects(std::move(candidates));
        // The new flags go in front as well, so an expanded row keeps its flag when its index
        // moves up by `added`.
        mExpandedViews.insert(mExpandedViews.begin(), added, false);
    } else {
        for (Ref<Object>& object : candidates) mPage->addObject(object);
        mExpandedViews.insert(mExpandedViews.end(), added, false);
    }
    // Set last, so that the header of the newly merged page stands whatever setObjects did to the
    // old one.
    mPage->setHeader(other->mPage->header());
    return added;
}

}  // namespace gw
