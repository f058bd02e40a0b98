/*
 * Tests merging one table section's page into another without showing a known row twice. section()
 * builds a section from a list of ids and idsOf() turns a page back into such a list, so each case
 * reads as ids before and after. A merge must keep the rows, the header and the expanded flags of
 * the receiving section in step. Other tests pin how an id's text becomes a number and what a
 * missing page or section does.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/core/GWTableSectionDescription.h"

namespace gw {
namespace {

// A section whose page holds resources with these ids ("" gives a resource without id) and a header
// whose current page is `page`.
Ref<GWTableSectionDescription> section(const std::vector<std::string>& ids, uint32_t page = 1) {
    auto series = GWPaginatedSeries::paginatedSeries();
    for (const std::string& id : ids) {
        auto r = make<GWResource>();
        if (!id.empty()) r->setResourceId(id);
        series->addObject(r);
    }
    // Each section gets its own header, so a merged page can be checked for whose header it
    // carries.
    series->setHeader(make<GWPaginatedSeriesHeader>(0, page, 9, 4, 36));
    return GWTableSectionDescription::sectionWithTitle("Scores", series);
}

std::vector<std::string> idsOf(const GWPaginatedSeries& page) {
    std::vector<std::string> ids;
    for (const Ref<Object>& o : page) {
        auto* r = dynamic_cast<GWResource*>(o.get());
        // A "-" marks an object without an id or one that is no GWResource; an id that is set but
        // empty would stay "".
        ids.push_back(r && r->resourceId() ? *r->resourceId() : "-");
    }
    return ids;
}

using Ids = std::vector<std::string>;

TEST(TableSectionMergeTest, MergesByTable) {
    struct Case {
        const char* name;
        Ids existing, incoming;
        bool descending, prepend;
        Ids expected;
        // Number of objects taken over, which is also what the merge returns.
        size_t added;
    };
    // Incoming rows are taken in order up to the first known one: with 3 and 7 present, the page
    // 5, 1, 7, 2 adds 5 and 1, then 7 ends the scan and 2 is dropped. A prepended block keeps its
    // own order, so 11, 10 go before 9, 8, 7. Ids are compared as numbers and 0 counts as no id,
    // so a row with "abc" is taken unchecked.
    const Case cases[] = {
        {"next page appended", {"9", "8", "7", "6"}, {"5", "4", "3"}, true, false,
         {"9", "8", "7", "6", "5", "4", "3"}, 3},
        {"newer items prepended up to the first known one", {"9", "8", "7"}, {"11", "10", "9", "8"}, true, true,
         {"11", "10", "9", "8", "7"}, 2},
        {"unsorted: new ones taken until a known one", {"3", "7"}, {"5", "1", "7", "2"}, false, false,
         {"3", "7", "5", "1"}, 2},
        {"id-less objects taken without looking", {"3"}, {"", "", "3", ""}, false, false, {"3", "-", "-"}, 2},
        {"non-numeric ids count as none", {"3"}, {"abc", "3"}, false, false, {"3", "abc"}, 1},
        {"all known: nothing changes", {"5", "4"}, {"5", "4"}, true, false, {"5", "4"}, 0},
        {"id-less rows in front do not hide a known one", {"", "9", "8"}, {"10", "9"}, true, true,
         {"10", "-", "9", "8"}, 1},
        {"empty incoming page", {"5"}, {}, true, true, {"5"}, 0},
        {"into an empty page", {}, {"2", "1"}, true, false, {"2", "1"}, 2},
        {"ids compared as unsigned 64-bit", {"-1", "5"}, {"5"}, true, false, {"-1", "5"}, 0},
        {"padded or suffixed ids are the known rows", {"12", "11"}, {" 13", "+12", "11x"}, true, true,
         {" 13", "12", "11"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mine = section(c.existing, 1);
        auto theirs = section(c.incoming, 2);
        // Taken before the merge because adding rows replaces the header, while a merge that adds
        // nothing must keep the old one.
        Ref<GWPaginatedSeriesHeader> oldHeader = mine->page()->header();
        EXPECT_EQ(mine->addContentsOfSectionWhereUnique(theirs.get(), c.descending, c.prepend), c.added);
        EXPECT_EQ(idsOf(*mine->page()), c.expected);
        EXPECT_EQ(mine->page()->header(), c.added ? theirs->page()->header() : oldHeader);
        // There must be one flag per row after every merge, including those that add nothing.
        EXPECT_EQ(mine->expandedViews().size(), mine->page()->count());
        EXPECT_EQ(theirs->page()->count(), c.incoming.size()) << "the other section is left alone";
    }
}

// Leading spaces and a sign are accepted, reading stops at the first character that is no digit,
// and no digits give 0. "-1" becomes the largest unsigned value, while a number too large for 64
// bits stops at INT64_MAX.
TEST(TableSectionMergeTest, AnIdIsTheNumberItsTextBeginsWith) {
    const struct {
        std::optional<std::string> id;
        uint64_t number;
    } cases[] = {
        {"12", 12}, {" 12", 12}, {"+12", 12}, {"12abc", 12}, {"abc", 0}, {"", 0}, {std::nullopt, 0},
        {"-1", UINT64_MAX},  // a 64-bit integer, compared as unsigned
        {"99999999999999999999", uint64_t(INT64_MAX)},
    };
    for (const auto& c : cases) {
        auto resource = make<GWResource>();
        resource->setResourceId(c.id);
        EXPECT_EQ(resource->numericResourceId(), c.number) << c.id.value_or("(none)");
    }
}

TEST(TableSectionMergeTest, ASectionWithoutPageTakesTheOtherPageItself) {
    auto empty = make<GWTableSectionDescription>();
    auto theirs = section({"4", "3", "2"});
    EXPECT_EQ(empty->addContentsOfSectionWhereUnique(theirs.get(), true, false), 3u);
    // The page is shared and not copied, so both sections now refer to the same series.
    EXPECT_EQ(empty->page(), theirs->page());
    EXPECT_EQ(empty->expandedViews().size(), 3u);

    // A null section and a section without a page both add nothing.
    EXPECT_EQ(empty->addContentsOfSectionWhereUnique(nullptr, true, false), 0u);
    EXPECT_EQ(empty->addContentsOfSectionWhereUnique(make<GWTableSectionDescription>().get(), true, true), 0u);
}

// Flags belong to the rows of one page, so a new page gets a fresh set of its own length, all
// false, and a null page leaves none. The title is not affected.
TEST(TableSectionMergeTest, SetPageResetsTheExpandedFlags) {
    auto s = section({"1", "2"});
    s->expandedViews()[1] = true;
    s->setPage(section({"5", "6", "7"})->page());
    EXPECT_EQ(s->expandedViews(), std::vector<bool>(3, false));
    s->setPage(nullptr);
    EXPECT_TRUE(s->expandedViews().empty());
    EXPECT_EQ(s->title(), "Scores");
}

}  // namespace
}  // namespace gw
