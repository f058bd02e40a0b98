/*
 * Tests GWPaginatedSeries, a list of objects with an optional header, and GWPaginatedSeriesHeader,
 * which holds the paging numbers of a server reply. The series tests cover editing, copying and
 * what a copy leaves out. The header tests wrap XML fields in a small reply through headerOf,
 * parse it and read the numbers back. Missing or refused numbers are expected to become zero, so
 * that a header is still produced.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/kernel/xml/GWXmlDocument.h"

namespace gw {
namespace {

// The pagination_header element of a reply "<resources>...</resources>".
GWPointer<GWXmlElement> headerElement(const Ref<GWXmlDocument>& doc) {
    GWPointer<GWXmlElement> root = doc->documentRoot();
    // A document without a root gives null, which paginationHeaderWithXmlElement accepts and turns
    // into a header of zeros.
    return root ? root->getChildWithName("pagination_header", false) : nullptr;
}

// The fields go into the reply unescaped, so callers can pass whole elements, repeated ones or
// none at all.
Ref<GWPaginatedSeriesHeader> headerOf(const std::string& fields) {
    auto doc = GWXmlDocument::xmlDocumentWithString("<resources><pagination_header>" + fields +
                                                    "</pagination_header></resources>");
    // Both doc and the temporary pointer live until the call has finished, so the raw pointer
    // stays valid throughout it.
    return GWPaginatedSeriesHeader::paginationHeaderWithXmlElement(headerElement(doc).get());
}

TEST(PaginatedSeriesTest, FreshSeriesAndItsOperations) {
    auto series = GWPaginatedSeries::paginatedSeries();
    EXPECT_EQ(series->count(), 0u);
    EXPECT_FALSE(series->header());
    EXPECT_FALSE(series->tableMetaDataObjects());
    // -1 means that no HTTP status has been recorded.
    EXPECT_EQ(series->httpResponseStatusCode(), -1);
    // An index past the end gives null instead of failing.
    EXPECT_FALSE(series->objectAtIndex(0));

    auto a = make<GWResource>("1"), b = make<GWResource>("2");
    series->addObject(a);
    series->prependObject(b);
    // Adding null is ignored, so the count below stays at two.
    series->addObject(nullptr);
    ASSERT_EQ(series->count(), 2u);
    EXPECT_EQ(series->objectAtIndex(0), b);
    EXPECT_EQ(series->objectAtIndex(1), a);

    series->setHeader(make<GWPaginatedSeriesHeader>(0, 1, 2, 2, 4));
    series->setObjects({a});
    EXPECT_FALSE(series->header()) << "a replaced list is no longer described by the old numbers";
    EXPECT_EQ(series->count(), 1u);
}

TEST(PaginatedSeriesTest, CopiesShareObjectsAndCloneTheHeaderOnly) {
    auto a = make<GWResource>("1");
    auto source = GWPaginatedSeries::paginatedSeriesWithObject(a);
    // The numbers fit together: page 2 at 10 per page starts at offset 10, and 48 objects fill 5
    // pages.
    source->setHeader(make<GWPaginatedSeriesHeader>(10, 2, 5, 10, 48));
    // The metadata and the status are set on the source so that their defaults in the copy prove
    // they were not carried over.
    source->setTableMetaDataObjects(GWPaginatedSeries::ObjectList{make<GWResource>("9")});
    source->setHttpResponseStatusCode(200);

    auto copy = GWPaginatedSeries::paginatedSeriesFromSeries(source.get());
    ASSERT_EQ(copy->count(), 1u);
    EXPECT_EQ(copy->objectAtIndex(0), a);
    ASSERT_TRUE(copy->header());
    // The numbers are equal but the header is a separate object, while the listed objects
    // themselves are shared.
    EXPECT_NE(copy->header(), source->header());
    EXPECT_EQ(copy->header()->totalObjects(), 48u);
    EXPECT_EQ(copy->header()->currentOffset(), 10u);
    EXPECT_FALSE(copy->tableMetaDataObjects());
    EXPECT_EQ(copy->httpResponseStatusCode(), -1);

    copy->addObject(make<GWResource>("2"));
    EXPECT_EQ(source->count(), 1u) << "the copy has a list of its own";
    EXPECT_EQ(GWPaginatedSeries::paginatedSeriesFromSeries(nullptr)->count(), 0u);

    auto fromArray = GWPaginatedSeries::paginatedSeriesFromArray({a, make<GWResource>("2")});
    EXPECT_EQ(fromArray->count(), 2u);
    EXPECT_FALSE(fromArray->header());
    int seen = 0;
    for (const Ref<Object>& o : *fromArray) seen += o ? 1 : 0;
    EXPECT_EQ(seen, 2);
}

TEST(PaginatedSeriesHeaderTest, ReadsTheFiveNumbersFromAReply) {
    // The fields are out of order and mixed with an unknown element, so they must be found by
    // name. Page 2 at 25 per page starts at offset 25, and 93 entries need 4 pages.
    auto h = headerOf(
        "<total_entries>93</total_entries><per_page>25</per_page><current_page>2</current_page>"
        "<other>7</other><current_offset>25</current_offset><total_pages>4</total_pages>");
    EXPECT_EQ(h->currentOffset(), 25u);
    EXPECT_EQ(h->currentPage(), 2u);
    EXPECT_EQ(h->totalPages(), 4u);
    EXPECT_EQ(h->perPage(), 25u);
    EXPECT_EQ(h->totalObjects(), 93u);
    EXPECT_FALSE(h->isLastPageLoaded());

    auto cloned = GWPaginatedSeriesHeader::paginationHeaderClonedFrom(h.get());
    EXPECT_EQ(cloned->totalObjects(), 93u);
    // Cloning null gives null, unlike reading a null XML element, which gives a header of zeros.
    EXPECT_FALSE(GWPaginatedSeriesHeader::paginationHeaderClonedFrom(nullptr));
}

TEST(PaginatedSeriesHeaderTest, MissingFieldsAreZeroAndLastPageFollowsThePages) {
    auto last = headerOf("<current_page>3</current_page><total_pages>3</total_pages>");
    EXPECT_EQ(last->currentOffset(), 0u);
    EXPECT_EQ(last->perPage(), 0u);
    EXPECT_EQ(last->totalObjects(), 0u);
    EXPECT_TRUE(last->isLastPageLoaded());
    EXPECT_FALSE(headerOf("<current_page>2</current_page><total_pages>3</total_pages>")->isLastPageLoaded());
    EXPECT_TRUE(headerOf("")->isLastPageLoaded()) << "zero pages: nothing more to load";
    EXPECT_TRUE(GWPaginatedSeriesHeader::paginationHeaderWithXmlElement(nullptr)->isLastPageLoaded());
}

TEST(PaginatedSeriesHeaderTest, ARepeatedFieldIsTakenOnceInDocumentOrder) {
    auto h = headerOf("<current_page>1</current_page><current_page>9</current_page><total_pages>5</total_pages>");
    // The first value wins, and the duplicate does not stop total_pages after it from being read.
    EXPECT_EQ(h->currentPage(), 1u);
    EXPECT_EQ(h->totalPages(), 5u);
}

TEST(PaginatedSeriesHeaderTest, NumbersFromTheServerByTable) {
    // For a refused text, value is not what parseNumber stores but what the header shows, namely
    // 0.
    struct Case {
        const char* text;
        bool accepted;
        uint32_t value;
    };
    // Leading blanks and a plus sign are skipped, and blank text counts as 0. 4294967295 is the
    // largest uint32_t, so one more is refused rather than wrapped round to 0.
    const Case cases[] = {
        {"42", true, 42},
        {"  7", true, 7},
        {"+3", true, 3},
        {"12abc", true, 12},  // digits up to the first non-digit
        {"4294967295", true, 4294967295u},
        {"", true, 0},
        {"   ", true, 0},
        {"-1", false, 0},  // would wrap to a huge page count
        {"4294967296", false, 0},
        {"99999999999999999999999", false, 0},
        {"abc", false, 0},
        {"--5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 777, so a parse that reports success without writing the value is caught,
        // even where 0 is expected.
        uint32_t value = 777;
        EXPECT_EQ(GWPaginatedSeriesHeader::parseNumber(c.text, value), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
        // The same text now goes through the XML path, where a refused number must leave the field
        // at 0.
        auto h = headerOf(std::string("<total_pages>") + c.text + "</total_pages>");
        EXPECT_EQ(h->totalPages(), c.value);
    }
}

TEST(PaginatedSeriesHeaderTest, AReplyCutShortStillGivesAHeader) {
    // The text breaks off inside the closing tag of total_pages, after current_page is complete.
    auto doc = GWXmlDocument::xmlDocumentWithString(
        "<resources><pagination_header><current_page>2</current_page><total_pages>5</tot");
    auto h = GWPaginatedSeriesHeader::paginationHeaderWithXmlElement(headerElement(doc).get());
    EXPECT_EQ(h->currentPage(), 2u);
    // Only an upper bound is checked, so the unfinished field may be read as 5 or dropped to 0,
    // but must not exceed what was sent.
    EXPECT_LE(h->totalPages(), 5u);
}

}  // namespace
}  // namespace gw
