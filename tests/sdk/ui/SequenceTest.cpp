// The paged list: pages merged under a load-more row, its texts, one request at a time, a failed
// page asked for again, streaming rows fetched 0.1 s after scrolling calms, and section replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWResource.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

// Drives the paged table with scripted replies instead of a server. Scores queues each index
// request with its two delegates, and a test plays the server by calling answer or fail, which
// complete the oldest request. The replies come from page and header, whose ids count down from
// 1000, so a row's text tells which resource landed there. The cell class must be registered
// before a list is shown, which SetUp does; the text helper then scrolls to a row and reads its
// cell.
class RowCell : public GWTableCellHelper {
public:
    // A null or an object of another class clears the label, so a cell used again can't keep its
    // former text.
    void onResourceChanged(Object* r) override {
        auto* resource = dynamic_cast<GWResource*>(r);
        textLabel()->setText(resource ? "#" + resource->resourceId().value_or("") : "");
    }
};

// Resources numbered from `first`, newest (highest id) first, as the server lists them.
Ref<GWPaginatedSeries> page(int first, int count, Ref<GWPaginatedSeriesHeader> header) {
    auto series = GWPaginatedSeries::paginatedSeries();
    // `first` counts from 0: page(25, 25, ...) holds ids 975 down to 951, which follow on from
    // page(0, 25, ...) with 1000 down to 976.
    for (int i = 0; i < count; ++i) series->addObject(make<GWResource>(std::to_string(1000 - first - i)));
    series->setHeader(std::move(header));
    return series;
}

Ref<GWPaginatedSeriesHeader> header(unsigned offset, unsigned current, unsigned pages, unsigned perPage, unsigned total) {
    return make<GWPaginatedSeriesHeader>(offset, current, pages, perPage, total);
}

class Scores : public GWTableSequenceControllerHelper {
public:
    // A value of -1 marks the way the request was not made: by page leaves offset at -1, by offset
    // leaves page at -1. The plain index action is noted as page 1.
    struct Request {
        int page, offset;
        GWDelegate success, failure;
    };
    std::vector<Request> requests;
    bool streaming = false;
    bool editable = false;
    bool refusesNotifiedResources = false;
    using GWTableSequenceControllerHelper::downloadCurrentStreamingPage;

    void populateResourceMap(GWResourceControllerMap* map) override { map->addResource("GWResource", "Row"); }
    void doIndexActionOnSuccess(const GWDelegate& s, const GWDelegate& f) override { requests.push_back({1, -1, s, f}); }
    void doIndexActionWithPage(int p, const GWDelegate& s, const GWDelegate& f) override { requests.push_back({p, -1, s, f}); }
    void doIndexActionWithOffset(int o, const GWDelegate& s, const GWDelegate& f) override { requests.push_back({-1, o, s, f}); }
    std::string getCellControllerNameForStreamingCells() override { return "Row"; }
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return "No scores"; }
    std::string actionCellClassName() override { return "Row"; }
    void actionPressedForTag(int, IndexPath) override {}
    bool hasStreamingSections() override { return streaming; }
    bool allowEditing() override { return editable; }
    bool isNotificationResourceValid(Object*) override { return !refusesNotifiedResources; }
    // Answers the oldest request; the page no longer holds its delegates.
    void answer(const Ref<GWPaginatedSeries>& series) {
        // The request is copied and taken off the queue before its delegate runs, as the delegate
        // may ask for another page and so change the vector under a reference. At least one
        // request must be waiting.
        Request r = requests.front();
        requests.erase(requests.begin());
        r.success.invoke(series);
    }
    void fail() {
        Request r = requests.front();
        requests.erase(requests.begin());
        r.failure.invoke();
    }
};

class SequenceTest : public test::DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        ClassRegistry::registerClass("GWRowCell", [] { return Ref<Object>(make<RowCell>()); });
    }
    void TearDown() override {
        // The queue is a member of scores and holds delegates given out by the table code; it is
        // emptied before scores itself is released.
        if (scores) scores->requests.clear();
        scores.reset();
        DashboardTest::TearDown();
    }
    // Scrolls first, as a row out of view may have no cell, so a call can move the table. Tag 0
    // reads the cell's own label; tags 2 and 3 are the main and second texts of the load-more row.
    std::string text(IndexPath path, int tag = 0) {
        scores->tableView()->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
        TableViewCell* cell = scores->tableView()->cellForRowAtIndexPath(path);
        if (!cell) return "(none)";
        if (!tag) return cell->textLabel()->text();
        auto* label = dynamic_cast<Label*>(cell->viewWithTag(tag));
        return label ? label->text() : "(no label)";
    }
    Ref<Scores> scores = make<Scores>();
};

TEST_F(SequenceTest, LoadMoreFetchesTheNextPageOnceAndMergesIt) {
    show(scores);
    scores->answer(page(0, 25, header(0, 1, 4, 25, 90)));
    TableView* table = scores->tableView();
    // 25 resources and the load-more row make 26, so the load-more row is at index 25. Of 90 there
    // are 65 left, more than a page, hence "Load 25 More".
    ASSERT_EQ(table->numberOfRowsInSection(0), 26);
    EXPECT_EQ(text({0, 0}), "#1000");
    EXPECT_EQ(text({0, 25}, 2), "Load 25 More");
    EXPECT_EQ(text({0, 25}, 3), "Showing 25 of 90");

    loop().advance(0.8);  // the loading overlay slides out (it takes touches till then)
    ASSERT_TRUE(driver.tapTableRow(table, {0, 25}));
    ASSERT_EQ(scores->requests.size(), 1u);
    EXPECT_EQ(scores->requests[0].page, 2);
    EXPECT_EQ(text({0, 25}, 2), "Loading");
    driver.tapTableRow(table, {0, 25});  // a request runs: nothing more is asked
    EXPECT_EQ(scores->requests.size(), 1u);

    // The row that held the load-more cell fades in again with its new content; the rows above it
    // stand at once.
    table->scrollToRowAtIndexPath({0, 25}, TableView::ScrollPosition::Middle, false);
    table->layoutIfNeeded();
    scores->answer(page(25, 25, header(25, 2, 4, 25, 90)));
    table->layoutIfNeeded();
    auto opacity = [&](int row) {
        TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        // Reads the presentation layer, which holds the value in mid-animation. A missing cell
        // gives -1, which fails the check for at least 0 below.
        return cell ? cell->layer()->presentation().opacity : -1.0;
    };
    // At 0.15 s the fade of row 25 must still be under way; 0.3 s later it must be over.
    loop().advance(0.15);
    EXPECT_GE(opacity(25), 0);
    EXPECT_LT(opacity(25), 0.8);
    EXPECT_EQ(opacity(24), 1);
    loop().advance(0.3);
    EXPECT_EQ(opacity(25), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 51);
    EXPECT_EQ(text({0, 25}), "#975");
    EXPECT_EQ(text({0, 50}, 3), "Showing 50 of 90");
}

TEST_F(SequenceTest, TheLoadMoreRowCountsWhatIsLeft) {
    struct Case {
        unsigned current;
        const char *main, *second;
    } cases[] = {{3, "Load 15 More", "Showing 75 of 90"}, {4, "No More To Load", "Showing 90 of 90"}};
    for (const Case& c : cases) {
        GWTableSequenceControllerLoadMoreCell cell;
        // Page 3 gives 75 rows and leaves 15, less than a page of 25. Page 4 would give 100, so it
        // is capped at the total of 90 and nothing is left.
        const int rows = std::min(90, 25 * int(c.current));
        auto section = GWTableSectionDescription::sectionWithTitle(std::nullopt, page(0, rows, header(0, c.current, 4, 25, 90)));
        // The cell takes the whole section as its resource, so its texts can be checked without a
        // table.
        cell.onResourceChanged(section.get());
        EXPECT_EQ(static_cast<Label*>(cell.viewWithTag(2))->text(), c.main);
        EXPECT_EQ(static_cast<Label*>(cell.viewWithTag(3))->text(), c.second);
    }
}

// A row deleted in editing takes its count with it: the load-more row says what is left.
TEST_F(SequenceTest, DeletingARowLowersTheLoadMoreRowsCount) {
    struct Case {
        int rows;
        Ref<GWPaginatedSeriesHeader> header;
        const char *before, *main, *after;
    } cases[] = {
        {2, header(0, 1, 1, 25, 2), "Showing 2 of 2", "No More To Load", "Showing 1 of 1"},
        {1, header(0, 1, 1, 25, 1), "Showing 1 of 1", "No More To Load", "Showing 0 of 0"},
        {25, header(0, 1, 4, 25, 90), "Showing 25 of 90", "Load 25 More", "Showing 24 of 89"},
    };
    for (const Case& c : cases) {
        scores = make<Scores>();
        scores->editable = true;
        show(scores);
        scores->answer(page(0, c.rows, c.header));
        TableView* table = scores->tableView();
        EXPECT_EQ(text({0, c.rows}, 3), c.before);
        table->setEditing(true, false);
        ASSERT_TRUE(table->commitDeletion({0, 0}));
        loop().advance(0.5);
        // The table had c.rows + 1 rows with the load-more row; one deletion leaves c.rows, and
        // the load-more row moves up to c.rows - 1. In the last case 24 of 89 leave 65, still a
        // full page to load.
        ASSERT_EQ(table->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(text({0, c.rows - 1}, 2), c.main) << c.before;
        EXPECT_EQ(text({0, c.rows - 1}, 3), c.after) << c.before;
    }
}

TEST_F(SequenceTest, AFailedPageIsAskedForAgain) {
    show(scores);
    scores->answer(page(0, 25, header(0, 1, 4, 25, 90)));
    auto* last = (*scores->sections()).back().get();
    scores->onTrailingCellWasClickedForSection(last);
    scores->fail();
    loop().advance(0.5);
    EXPECT_TRUE(driver.findByText("Gameweave was unable to load more items. Please try again"));
    ASSERT_TRUE(driver.pressButton("Ok"));
    // While this flag is up a second click asks for nothing, so it must be down again for the
    // retry.
    EXPECT_FALSE(scores->isLoadingNextPage());
    scores->onTrailingCellWasClickedForSection(last);
    ASSERT_EQ(scores->requests.size(), 1u);
    // The failed load added nothing, so the retry is for page 2 again and not page 3.
    EXPECT_EQ(scores->requests[0].page, 2);
}

TEST_F(SequenceTest, StreamingRowsAskForThePageAroundTheFirstVisibleRowOnceScrollingCalms) {
    scores->streaming = true;
    show(scores);
    scores->answer(page(0, 20, header(0, 1, 5, 20, 100)));
    TableView* table = scores->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 100);  // the whole set stands in the table
    // Drops what was asked for so far, so that the counts below belong to the scroll alone.
    scores->requests.clear();

    loop().advance(0.05);
    table->setContentOffset({0, 12 * 44});  // rows 12 and on come into view
    table->layoutIfNeeded();
    // By now 0.1 s have passed since the first wait began but only 0.05 s since the scroll. The
    // next 0.06 s make it 0.11 s after the scroll, past the delay.
    loop().advance(0.05);
    EXPECT_TRUE(scores->requests.empty());  // the countdown started again
    loop().advance(0.06);
    ASSERT_EQ(scores->requests.size(), 1u);
    // The first visible row is 12; the page asked for starts five rows above it.
    EXPECT_EQ(scores->requests[0].offset, 7);

    // Rows fetched later reach the cells on screen without a reload.
    scores->answer(page(40, 20, header(10, 2, 5, 20, 100)));
    EXPECT_EQ(text({0, 12}), "#958");
}

TEST_F(SequenceTest, ARefreshMergesOnlyNewResourcesAtTheTop) {
    show(scores);
    scores->answer(page(0, 3, nullptr));  // an unpaginated list: #1000, #999, #998
    // 1001 is new and goes on top; 1000 is listed already and is left out, so three rows become
    // four. Without a header there is no load-more row to count.
    scores->refreshDataIncrementally({make<GWResource>("1001"), make<GWResource>("1000")});
    TableView* table = scores->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(text({0, 0}), "#1001");
    EXPECT_EQ(text({0, 1}), "#1000");
    EXPECT_EQ(text({0, 3}), "#998");
}

// A load that adds to the list and brings nothing leaves the rows shown; the empty-data view stays away.
TEST_F(SequenceTest, AnAddedLoadThatBringsNothingKeepsTheRowsShown) {
    struct Case {
        const char* what;
        bool streaming;
        std::function<void(Scores&)> load;
    } cases[] = {
        {"load more", false,
         [](Scores& s) {
             s.onTrailingCellWasClickedForSection(s.sections()->back().get());
             s.answer(GWPaginatedSeries::paginatedSeries());
         }},
        {"streaming", true,
         [](Scores& s) {
             // With the queue emptied, the answer below goes to the request the next call makes.
             // That call is made directly, without waiting for the scroll delay.
             s.requests.clear();
             s.downloadCurrentStreamingPage();
             s.answer(GWPaginatedSeries::paginatedSeries());
         }},
        {"refused refresh", false,
         [](Scores& s) {
             // From here isNotificationResourceValid turns down each resource, so 1001 is new but
             // still not added.
             s.refusesNotifiedResources = true;
             s.refreshDataIncrementally({make<GWResource>("1001")});
         }},
    };
    for (const Case& c : cases) {
        scores = make<Scores>();
        scores->streaming = c.streaming;
        show(scores);
        scores->answer(page(0, 20, header(0, 1, 5, 20, 100)));
        c.load(*scores);
        ASSERT_TRUE(scores->sections()) << c.what;
        EXPECT_EQ(text({0, 0}), "#1000") << c.what;
        EXPECT_FALSE(driver.findByText("No scores")) << c.what;
    }
}

TEST_F(SequenceTest, ASectionReplyWithOnlyEmptySectionsShowsTheEmptyDataView) {
    show(scores);
    // The objects of this reply are sections, not resources. The reply itself holds two objects,
    // so the list must look inside the sections to find that there is nothing to show.
    auto reply = GWPaginatedSeries::paginatedSeries();
    for (const char* title : {"Friends", "Everyone"})
        reply->addObject(GWTableSectionDescription::sectionWithTitle(title, GWPaginatedSeries::paginatedSeries()));
    scores->answer(reply);
    EXPECT_FALSE(scores->sections());
    EXPECT_TRUE(driver.findByText("No scores"));
}

}  // namespace
}  // namespace gw
