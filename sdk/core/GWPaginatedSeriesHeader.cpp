/*
 * Turns a reply's pagination element into five unsigned 32-bit numbers.
 * paginationHeaderWithXmlElement hands each child name to readField, which fetches the text and
 * passes it to parseNumber; a missing or refused value leaves 0, so one bad field does not spoil
 * the others. A clone copies the five numbers into a new object.
 */
#include "sdk/core/GWPaginatedSeriesHeader.h"

#include <cctype>
#include <limits>
#include <string>

#include "platform/foundation/Log.h"

namespace gw {
namespace {

uint32_t readField(GWXmlElement* element, const char* name) {
    std::string text;
    if (!element->getValueWithName(name, text, true)) return 0;
    uint32_t value = 0;
    if (!GWPaginatedSeriesHeader::parseNumber(text, value)) {
        // %.40s cuts the server's text to 40 bytes in the log.
        logf("GWPaginatedSeriesHeader: ignoring %s \"%.40s\": not a page number", name, text.c_str());
        return 0;
    }
    return value;
}

}  // namespace

bool GWPaginatedSeriesHeader::parseNumber(const std::string& text, uint32_t& out) {
    // The cast below keeps bytes above 127 from reaching isspace as negative values, which it does
    // not accept.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    uint64_t value = 0;
    // Counted apart from the value, so that "0" is told from text without digits.
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + uint64_t(text[i] - '0');
        // Tested after each digit, so value is at most 4294967295 before the next multiplication
        // and the 64-bit sum cannot wrap. "4294967296" is refused at its tenth digit.
        if (value > std::numeric_limits<uint32_t>::max()) return false;
    }
    // No digits: an empty element reads as 0 quietly; a sign or other text is refused.
    if (digits == 0) {
        if (i != text.size()) return false;
        out = 0;
        return true;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

GWPaginatedSeriesHeader::GWPaginatedSeriesHeader(uint32_t currentOffset, uint32_t currentPage, uint32_t totalPages,
                                                 uint32_t perPage, uint32_t totalObjects)
    : mCurrentOffset(currentOffset),
      mCurrentPage(currentPage),
      mTotalPages(totalPages),
      mPerPage(perPage),
      mTotalObjects(totalObjects) {}

Ref<GWPaginatedSeriesHeader> GWPaginatedSeriesHeader::paginationHeaderWithXmlElement(GWXmlElement* element) {
    auto header = make<GWPaginatedSeriesHeader>();
    if (!element) return header;
    // In this order: each read marks its child, so a repeated name is taken once.
    header->mCurrentOffset = readField(element, "current_offset");
    header->mCurrentPage = readField(element, "current_page");
    header->mTotalPages = readField(element, "total_pages");
    header->mPerPage = readField(element, "per_page");
    header->mTotalObjects = readField(element, "total_entries");
    return header;
}

Ref<GWPaginatedSeriesHeader> GWPaginatedSeriesHeader::paginationHeaderClonedFrom(const GWPaginatedSeriesHeader* header) {
    if (!header) return nullptr;
    return make<GWPaginatedSeriesHeader>(header->mCurrentOffset, header->mCurrentPage, header->mTotalPages,
                                         header->mPerPage, header->mTotalObjects);
}

}  // namespace gw
