#pragma once
// The pagination numbers of one reply page ("pagination_header"). Immutable once made.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/xml/GWXmlElement.h"

namespace gw {

class GWPaginatedSeriesHeader : public Object {
public:
    // The element name a reply carries the header under: "pagination_header".
    static const char* getElementName() { return "pagination_header"; }

    // A header read from `element` (null gives all zeros). Each field is the element's first unread
    // child of its name, which becomes read: "current_offset", "current_page", "total_pages",
    // "per_page", "total_entries". A missing child reads as 0, and so does a value that is not a
    // decimal number within 0..4294967295 (logged): a negative or overlong number from the server
    // must not turn into a huge page count. Text after the digits is ignored.
    static Ref<GWPaginatedSeriesHeader> paginationHeaderWithXmlElement(GWXmlElement* element);
    // A copy of `header`'s numbers; null for null.
    static Ref<GWPaginatedSeriesHeader> paginationHeaderClonedFrom(const GWPaginatedSeriesHeader* header);

    GWPaginatedSeriesHeader() = default;
    GWPaginatedSeriesHeader(uint32_t currentOffset, uint32_t currentPage, uint32_t totalPages, uint32_t perPage,
                            uint32_t totalObjects);

    uint32_t currentOffset() const { return mCurrentOffset; }  // index of the page's first object
    uint32_t currentPage() const { return mCurrentPage; }
    uint32_t totalPages() const { return mTotalPages; }
    uint32_t perPage() const { return mPerPage; }
    uint32_t totalObjects() const { return mTotalObjects; }

    // True when no page is left to load (current page ≥ total pages; so also for zero pages).
    bool isLastPageLoaded() const { return mCurrentPage >= mTotalPages; }

    // Reads one number as the header does; exposed for tests. False (and `out` untouched) for a refused text.
    static bool parseNumber(const std::string& text, uint32_t& out);

private:
    uint32_t mCurrentOffset = 0;
    uint32_t mCurrentPage = 0;
    uint32_t mTotalPages = 0;
    uint32_t mPerPage = 0;
    uint32_t mTotalObjects = 0;
};

}  // namespace gw
