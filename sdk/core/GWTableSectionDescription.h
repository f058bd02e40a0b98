#pragma once
// One section of a dashboard list: a title shown as its header, an identifier the table pages look
// up, and its page of objects. Paged lists grow a section by merging later pages into it without
// repeating objects (addContentsOfSectionWhereUnique). Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWPaginatedSeries.h"

namespace gw {

class GWTableSectionDescription : public Object {
public:
    // A section titled `title` showing `page` (retained; may be null).
    static Ref<GWTableSectionDescription> sectionWithTitle(std::optional<std::string> title,
                                                           Ref<GWPaginatedSeries> page);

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
};

}  // namespace gw
