// The list page base: row arithmetic of sections, the load cycle with its empty-data view, cells made
// and dressed by name, mirrored rows, the alphabetical index, deletion, and the static and
// single-resource pages.

#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/GraphicsContext.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

// A server object shown by the "Item" cell.
class Item : public Object {
public:
    explicit Item(std::string n = {}) : name(std::move(n)) {}
    std::string name;
};

class ItemCell : public GWTableCellHelper {
public:
    // A resource that is no Item, null included, comes out of the dynamic_cast as null, and the
    // cell then reads "section" instead of a name.
    void onResourceChanged(Object* resource) override {
        auto* item = dynamic_cast<Item*>(resource);
        textLabel()->setText(item ? item->name : "section");
    }
};

// Adds one Item per name in the order given, so a name's position in the list is its index in the
// series. The row tests count on that.
Ref<GWPaginatedSeries> itemsNamed(std::initializer_list<const char*> names) {
    auto series = GWPaginatedSeries::paginatedSeries();
    for (const char* n : names) series->addObject(make<Item>(n));
    return series;
}

// A list page whose loads the test answers.
class ItemList : public GWTableControllerHelper {
public:
    using GWTableControllerHelper::GWTableControllerHelper;
    // Success delegates of loads not yet answered. A delegate holds the page and the page holds
    // this list, so an entry left here keeps the page alive in a cycle. A test that never calls
    // answer() has to clear the list itself.
    std::vector<GWDelegate> pendingSuccess;
    int loads = 0;
    // Switches that the overrides below hand back to the base class. Tests that depend on one
    // during the first load set it before show().
    bool showEmpty = true, atBottom = false, alphabetical = false, editing = false, confirm = false;
    std::vector<std::string> deleted;
    std::optional<std::string> headerName;

    // Keeps the request instead of sending it, so a test decides when the result arrives. The
    // failure delegate is dropped, which means a load on this page can only succeed or stay open.
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate&) override {
        ++loads;
        pendingSuccess.push_back(success);
    }
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return "No items yet"; }
    // An empty series leaves mSections without a value, which is not the same as an empty list:
    // sections() then tests false. Any other series becomes one untitled section over the whole
    // series.
    void onDataLoaded(GWPaginatedSeries* series, bool) override {
        if (series->count() == 0) {
            mSections.reset();
            return;
        }
        mSections = Sections{GWTableSectionDescription::sectionWithTitle(std::nullopt, Ref<GWPaginatedSeries>(series))};
    }
    std::string getCellControllerNameFromSection(GWPaginatedSeries*, int) override { return "Item"; }
    // The row is used as the index into the series without change. With new content at the bottom,
    // table row 0 shows the last object, so the row has already been mirrored when it gets here.
    // The cast would turn a negative row into a huge index.
    Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row) override { return page->objectAtIndex(size_t(row)); }
    std::string actionCellClassName() override { return "Item"; }
    void actionPressedForTag(int, IndexPath) override {}
    bool shouldDisplayEmptyDataSet() override { return showEmpty; }
    std::optional<std::string> getTableHeaderControllerName() override { return headerName; }
    bool isNewContentShownAtBottom() override { return atBottom; }
    bool isAlphabeticalList() override { return alphabetical; }
    bool allowEditing() override { return editing; }
    bool shouldConfirmResourceDeletion() override { return confirm; }
    // The static_casts here and in the two overrides below hold only because the series given to
    // this page contain nothing but Items.
    std::string getResourceDeletePromptText(Object* r) override { return "Remove " + static_cast<Item*>(r)->name + "?"; }
    void onResourceWasDeleted(Object* r) override { deleted.push_back(static_cast<Item*>(r)->name); }
    void onCell(GWTableCellHelper*, Object* r) override { changed.push_back(static_cast<Item*>(r)->name); }
    std::vector<std::string> changed;
};

// Answers the page's load; the page no longer holds the delegate (which holds the page).
void answer(ItemList& page, const Ref<GWPaginatedSeries>& series) {
    // The delegate is copied out and the list cleared before the call, so a load started from
    // inside the callback adds its delegate to an empty list and is not wiped afterwards. front()
    // on an empty vector is undefined, so the page must have begun a load first.
    GWDelegate success = page.pendingSuccess.front();
    page.pendingSuccess.clear();
    success.invoke(series);
}

class TableTest : public test::DashboardTest {
protected:
    // The pages name their cell "Item" while the class is registered as "GWItemCell": the look-up
    // puts GW before the name and Cell after it. Without this registration no row of an ItemList
    // could be made.
    void SetUp() override {
        DashboardTest::SetUp();
        ClassRegistry::registerClass("GWItemCell", [] { return Ref<Object>(make<ItemCell>()); });
    }
    // The table may have no cell for the path. "(none)" then makes the comparison fail with a
    // readable text instead of crashing on a null cell.
    std::string rowText(TableView* table, IndexPath path) {
        TableViewCell* cell = table->cellForRowAtIndexPath(path);
        return cell ? cell->textLabel()->text() : "(none)";
    }
};

TEST_F(TableTest, RowsOfASectionFollowLeadingExpandedAndTrailingRows) {
    auto section = GWTableSectionDescription::sectionWithTitle("Scores", itemsNamed({"a", "b", "c"}));
    section->setLeadingCellName("Lead");
    section->setTrailingCellName("Trail");
    // The flag belongs to object 0, not to row 0. It adds one row straight after that object, so
    // three objects, the leading row, the trailing row and this one make the 6 rows counted below.
    section->expandedViews()[0] = true;
    struct Row {
        GWTableCellType type;
        int data;
    } expected[] = {{GWTableCellType::Leading, -1}, {GWTableCellType::Resource, 0}, {GWTableCellType::Expanded, 0},
                    {GWTableCellType::Resource, 1}, {GWTableCellType::Resource, 2}, {GWTableCellType::Trailing, -1},
                    {GWTableCellType::PastTheEnd, -1}};
    // Row 6 is one more than the section has, to reach PastTheEnd. data is set back to -1 on each
    // pass, so an index left over from the row before cannot pass for a result. Rows that stand
    // for no object must leave it at -1.
    for (int row = 0; row < 7; ++row) {
        int data = -1;
        EXPECT_EQ(section->gatherDataForRow(row, data), expected[row].type) << row;
        EXPECT_EQ(data, expected[row].data) << row;
    }
    EXPECT_EQ(section->countPageItems(), 6);
    // The leading cell takes row 0, so the first object is found on row 1.
    EXPECT_TRUE(section->isRowFirstObject(1));

    // Objects added later get their flags on the next look-up.
    section->page()->addObject(make<Item>("d"));
    // With "d" the rows are Lead 0, a 1, a's expanded row 2, b 3, c 4, d 5 and Trail 6. Row 6,
    // which was past the end before, is now the trailing row, and the flags have grown from three
    // to four.
    int data = -1;
    EXPECT_EQ(section->gatherDataForRow(6, data), GWTableCellType::Trailing);
    EXPECT_EQ(section->expandedViews().size(), 4u);
}

class ItemHeaderController : public ViewController {};
class OtherHeaderController : public ViewController {};

// A page reads its header as the class it named; asking for another class is reported, naming both.
TEST_F(TableTest, ThePageReadsItsHeaderAsTheClassItNamed) {
    // As with cells, the page gives the short name "ItemHeader" and the class is found under that
    // name with GW before it and Controller after it.
    ClassRegistry::registerClass("GWItemHeaderController", [] { return Ref<Object>(make<ItemHeaderController>()); });
    auto page = make<ItemList>();
    page->headerName = "ItemHeader";
    show(page);
    answer(*page, itemsNamed({"first"}));
    ASSERT_NE(page->tableHeader<ItemHeaderController>(), nullptr);
    EXPECT_EQ(page->tableView()->tableHeaderView(), page->tableHeader<ItemHeaderController>()->view());

    // The sink writes into this local vector through a reference. It is taken off again before the
    // ASSERT below, because a failed ASSERT leaves the test at once and a later log line would
    // then write to a vector that is gone.
    std::vector<std::string> lines;
    setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(page->tableHeader<OtherHeaderController>(), nullptr);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ItemList asked for a OtherHeaderController header and has a ItemHeaderController"),
              std::string::npos) << lines[0];

    auto plain = make<ItemList>();  // no header: nothing to report
    EXPECT_EQ(plain->tableHeader<ItemHeaderController>(), nullptr);
}

class SizedHeaderController : public ViewController, public GWTableControllerHeader {
public:
    // Only records which view it was handed, so the test can tell the page's own view from the
    // wrapper around it.
    void resizeView(View* content) override { resizedOn = content; }
    View* resizedOn = nullptr;
};

// A view that frames the page's own (as the framed navigation's wrapper does).
class ItemPageWrapper : public View, public GWContentWrapper {
public:
    explicit ItemPageWrapper(const Ref<View>& inner) : mInner(inner) { addSubview(inner); }
    View* wrappedView() const override { return mInner.get(); }
    Ref<View> mInner;
};

// A header sized on the wrapper would be as wide as the frame around the page, not the page itself.
TEST_F(TableTest, AHeaderIsSizedOnThePagesOwnViewInsideAWrapper) {
    ClassRegistry::registerClass("GWSizedHeaderController", [] { return Ref<Object>(make<SizedHeaderController>()); });
    auto page = make<ItemList>();
    page->headerName = "SizedHeader";
    // Taken before setView() puts the wrapper in its place, since page->view() no longer gives
    // this view afterwards. It is the one the header must be sized on.
    Ref<View> own(page->view());
    page->setView(make<ItemPageWrapper>(own));
    show(page);
    answer(*page, itemsNamed({"first"}));
    auto* header = page->tableHeader<SizedHeaderController>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->resizedOn, own.get());
}

TEST_F(TableTest, APageLoadsWhenShownAndShowsItsRowsDressedByParity) {
    auto page = make<ItemList>();
    show(page);
    TableView* table = page->tableView();
    EXPECT_EQ(table->numberOfSections(), 1);  // never loaded: one empty section
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    // An ASSERT and not an EXPECT, because answer() below takes the first pending delegate and
    // there would be none if the page had not asked for its data.
    ASSERT_EQ(page->loads, 1);
    ASSERT_TRUE(nav->loadingController());  // the loading overlay is up while the request runs

    answer(*page, itemsNamed({"first", "second"}));
    EXPECT_FALSE(nav->loadingController());
    EXPECT_EQ(rowText(table, {0, 0}), "first");
    EXPECT_EQ(rowText(table, {0, 1}), "second");
    // A background of another class makes the dynamic_cast null, and the ASSERT below stops the
    // test before such a pointer is used. The pictures are then compared by pointer: rows 0 and 1
    // must not share one.
    auto* even = dynamic_cast<GWTableCellBackgroundView*>(table->cellForRowAtIndexPath({0, 0})->backgroundView());
    auto* odd = dynamic_cast<GWTableCellBackgroundView*>(table->cellForRowAtIndexPath({0, 1})->backgroundView());
    ASSERT_TRUE(even && odd && even->image() && odd->image());
    EXPECT_NE(even->image(), odd->image());

    // Shown again: no second load.
    page->viewDidAppear(false);
    EXPECT_EQ(page->loads, 1);
}

// A cell given a new resource tells its page, except in a streaming list (by the cell's index).
TEST_F(TableTest, ACellToldOfANewResourceTellsItsPageUnlessStreaming) {
    auto page = make<ItemList>();
    show(page);
    answer(*page, itemsNamed({"first"}));
    auto* cell = static_cast<GWTableCellHelper*>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // Emptied so that only the calls caused by changeResource() are counted, whatever was recorded
    // while the rows were first dressed.
    page->changed.clear();
    cell->changeResource(make<Item>("renamed"));
    EXPECT_EQ(cell->textLabel()->text(), "renamed");
    EXPECT_EQ(page->changed, std::vector<std::string>{"renamed"});
    // The call that also takes an index is the streaming one. The cell's text and resource change
    // as before, but onCell() is not called, so the list still holds just "renamed".
    cell->changeResource(make<Item>("streamed"), 4);
    EXPECT_EQ(cell->textLabel()->text(), "streamed");
    EXPECT_EQ(static_cast<Item*>(cell->resource())->name, "streamed");
    EXPECT_EQ(page->changed, std::vector<std::string>{"renamed"});
}

// A cell kept alive by a request still running (a setting's switch, say) must not reach its page once
// the page has gone.
TEST_F(TableTest, ACellThatOutlivesItsPageNoLongerNamesIt) {
    // Declared outside the block so that the cell lives on when the page is gone. Inside, the view
    // is taken out of the window and nav and window are let go; the local reference to the page
    // ends with the block.
    Ref<TableViewCell> kept;
    {
        auto page = make<ItemList>();
        show(page);
        answer(*page, itemsNamed({"only"}));
        kept = Ref<TableViewCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(kept);
        EXPECT_EQ(static_cast<GWTableCellHelper*>(kept.get())->owningTable(), page.get());
        nav->view()->removeFromSuperview();
        nav.reset();
        window.reset();
    }
    // Work still queued on the loop could hold the page, so the loop is run until idle before the
    // cell is asked for its table.
    loop().runUntilIdle();
    EXPECT_EQ(static_cast<GWTableCellHelper*>(kept.get())->owningTable(), nullptr);
}

TEST_F(TableTest, AnEmptyLoadShowsTheEmptyDataViewUnlessThePageDeclines) {
    auto page = make<ItemList>();
    show(page);
    answer(*page, GWPaginatedSeries::paginatedSeries());
    View* footer = page->tableView()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_TRUE(driver.findByText("No items yet"));

    // The same empty load on a page that answers false from shouldDisplayEmptyDataSet(): no footer
    // is put in, so the table stays blank.
    auto quiet = make<ItemList>();
    quiet->showEmpty = false;
    show(quiet);
    answer(*quiet, GWPaginatedSeries::paginatedSeries());
    EXPECT_FALSE(quiet->tableView()->tableFooterView());
}

TEST_F(TableTest, ResultsReachingAPageOutsideANavigationControllerAreDropped) {
    auto page = make<ItemList>();
    // Called for its effect: the page gets its view without being pushed on a navigation
    // controller. The request below still goes out, and it is the answer that is thrown away, so
    // onDataLoaded() never fills the sections.
    page->view();
    page->reloadDataFromServer();
    ASSERT_EQ(page->pendingSuccess.size(), 1u);
    answer(*page, itemsNamed({"late"}));
    EXPECT_FALSE(page->sections());
}

TEST_F(TableTest, NewContentAtTheBottomMirrorsRowsButDressesByTheRowAsked) {
    auto page = make<ItemList>();
    page->atBottom = true;
    show(page);
    answer(*page, itemsNamed({"old", "b", "c", "new"}));
    TableView* table = page->tableView();
    EXPECT_EQ(rowText(table, {0, 0}), "new");
    EXPECT_EQ(rowText(table, {0, 3}), "old");
    auto* first = static_cast<GWTableCellBackgroundView*>(table->cellForRowAtIndexPath({0, 0})->backgroundView());
    auto* second = static_cast<GWTableCellBackgroundView*>(table->cellForRowAtIndexPath({0, 1})->backgroundView());
    // With four objects row r shows object 3 - r, so row and object always differ in parity. Row 0
    // shows object 3 and still gets the even picture; dressing by object would swap the two.
    // Comparing pointers works because the loader gives the same picture for the same name.
    EXPECT_EQ(first->image(), GWImageLoader::loadImage("GWTableCellDefaultBackground.png").get());
    EXPECT_EQ(second->image(), GWImageLoader::loadImage("GWTableCellDefaultBackgroundOdd.png").get());
}

// The corners each edge style cuts, in pixels: a top row, a bottom row, every row, or none. Without a
// picture the view draws nothing; setting what it already shows does not redraw it.
TEST_F(TableTest, ACellBackgroundClipsTheCornersItsEdgeStyleRounds) {
    struct Case {
        int style;
        bool topCut, bottomCut;
    };
    // Style 0 cuts the two top corners, 1 the two bottom ones, 2 all four and 3 none. 7 stands for
    // a number outside the known styles, which must cut nothing either.
    for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false},
                   Case{7, false, false}}) {
        SCOPED_TRACE(c.style);
        auto view = make<GWTableCellBackgroundView>(Rect(0, 0, 60, 40), "", c.style);
        view->setImage(Picture::filled(4, 4, Color::white(1)));
        Canvas canvas(60, 40);
        GraphicsContext ctx(canvas);
        view->draw(ctx, view->bounds());
        // Each case draws on a canvas of its own, where a pixel nobody painted has alpha 0. The
        // middle pixel is checked as well, so a view that drew nothing at all cannot pass as one
        // with cut corners.
        auto shown = [&](int x, int y) { return canvas.colorAt(x, y).a > 0.5; };
        EXPECT_EQ(shown(0, 0), !c.topCut);
        EXPECT_EQ(shown(59, 0), !c.topCut);
        EXPECT_EQ(shown(0, 39), !c.bottomCut);
        EXPECT_EQ(shown(59, 39), !c.bottomCut);
        EXPECT_TRUE(shown(30, 20));
    }

    auto none = GWTableCellBackgroundView::defaultBackgroundView();
    none->setFrame(Rect(0, 0, 20, 20));
    EXPECT_FALSE(none->isOpaque());
    Canvas canvas(20, 20);
    GraphicsContext ctx(canvas);
    none->draw(ctx, none->bounds());
    EXPECT_EQ(canvas.colorAt(10, 10).a, 0);

    Ref<Picture> picture = Picture::filled(2, 2, Color::black());
    none->setImage(picture);
    none->setEdgeStyle(2);
    none->setTileImage(true);
    // Three setters that each changed something make exactly three redraws; setFrame() and draw()
    // above added none. Repeating the same three values must leave the count at 3.
    const int redraws = none->redrawCount();
    EXPECT_EQ(redraws, 3);
    none->setImage(picture);
    none->setEdgeStyle(2);
    none->setTileImage(true);
    EXPECT_EQ(none->redrawCount(), redraws);
}

TEST_F(TableTest, ARowPastTheEndRaisesTheTypeException) {
    auto page = make<ItemList>();
    show(page);
    // Nothing calls answer() here, so the delegate has to be dropped by hand or it would keep the
    // page alive.
    page->pendingSuccess.clear();  // the load is not answered
    // A static cell beside a page: the walk over the objects does not skip the static rows, so the
    // second row counted finds nothing to show.
    auto section = GWTableSectionDescription::sectionWithTitle(std::nullopt, itemsNamed({"only"}));
    section->staticCells().push_back(make<TableViewCell>(TableViewCell::Style::Default, ""));
    page->setSections(ItemList::Sections{section});
    EXPECT_EQ(page->cellTypeAtIndexPath({0, 1}), GWTableCellType::PastTheEnd);
    EXPECT_THROW(page->getCellForIndex({0, 1}, false), GWTypeException);
    // name() is compared as a C string, so STREQ is needed: EXPECT_EQ would compare the addresses
    // of two literals.
    EXPECT_STREQ(GWTypeException::name(), "NSTypeException");
}

TEST_F(TableTest, ATouchOverARowGoesToTheRowsContentView) {
    auto page = make<ItemList>();
    show(page);
    answer(*page, itemsNamed({"first", "second"}));
    TableView* table = page->tableView();
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    auto inner = make<View>(Rect(0, 0, 100, 40));
    cell->contentView()->addSubview(inner);
    // hitTest() expects a point in the table's coordinates, and the cell is the second row, so
    // (20, 10) in the cell lies further down in the table. The point is inside inner, yet outside
    // editing mode the touch goes to the content view; in editing mode inner gets it.
    Point over = cell->convertPointTo({20, 10}, table);
    EXPECT_EQ(table->hitTest(over, nullptr), cell->contentView());
    table->setEditing(true, false);
    EXPECT_EQ(table->hitTest(over, nullptr), inner.get());
}

TEST_F(TableTest, TheAlphabeticalIndexLeadsToTheFirstFittingSection) {
    auto page = make<ItemList>();
    page->alphabetical = true;
    show(page);
    TableView* table = page->tableView();
    answer(*page, GWPaginatedSeries::paginatedSeries());
    EXPECT_TRUE(table->sectionIndexTitles().empty());  // no rows, no index
    ItemList::Sections sections;
    for (const char* t : {"B", "D", "#"}) sections.push_back(GWTableSectionDescription::sectionWithTitle(t, itemsNamed({t})));
    page->setSections(sections);
    // The index is the 26 letters and "#", even though only three sections exist.
    ASSERT_EQ(table->sectionIndexTitles().size(), 27u);
    // A title without a section leads to the next section that follows it: "A" to "B" at 0, "C" to
    // "D" at 1, and "Z" past every letter to "#" at 2. "D" and "#" have sections of their own. The
    // last argument is the title's place in the index, from 0 for "A" to 26 for "#".
    EXPECT_EQ(page->sectionForSectionIndexTitle(*table, "A", 0), 0);
    EXPECT_EQ(page->sectionForSectionIndexTitle(*table, "C", 2), 1);
    EXPECT_EQ(page->sectionForSectionIndexTitle(*table, "D", 3), 1);
    EXPECT_EQ(page->sectionForSectionIndexTitle(*table, "#", 26), 2);
    EXPECT_EQ(page->sectionForSectionIndexTitle(*table, "Z", 25), 2);
}

TEST_F(TableTest, DeletionAsksFirstAndCancelChangesNothing) {
    auto page = make<ItemList>();
    page->editing = page->confirm = true;
    show(page);
    answer(*page, itemsNamed({"ann", "bob"}));
    TableView* table = page->tableView();
    table->setEditing(true, false);

    // The commit is accepted while the question is still open, so a true result does not mean that
    // the row has gone. Time is moved on after each step so that the action sheet can come up or
    // go away before the next one.
    ASSERT_TRUE(table->commitDeletion({0, 1}));
    loop().advance(0.5);
    ASSERT_TRUE(driver.findByText("Remove bob?"));
    ASSERT_TRUE(driver.pressButton("Cancel"));
    loop().advance(0.5);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(page->deleted.empty());

    ASSERT_TRUE(table->commitDeletion({0, 1}));
    loop().advance(0.5);
    ASSERT_TRUE(driver.pressButton("Confirm"));
    loop().advance(0.5);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(page->deleted, std::vector<std::string>{"bob"});

    // With editing off the table refuses the commit outright, and the confirmation is never
    // reached.
    page->editing = false;
    EXPECT_FALSE(table->commitDeletion({0, 0}));
}

// A menu page: static cells, no server.
class Menu : public GWTableStaticControllerHelper {
public:
    Sections buildTableSectionDescriptions() override {
        auto cell = make<TableViewCell>(TableViewCell::Style::Default, "");
        cell->textLabel()->setText("Settings");
        return {GWTableSectionDescription::sectionWithTitle("Menu", GWTableSectionDescription::CellList{cell})};
    }
    Object* getService() override { return nullptr; }
    // Counts the request and never answers it, so a page that loads when it should not shows up in
    // loads and keeps its loading overlay.
    void doIndexActionOnSuccess(const GWDelegate&, const GWDelegate&) override { ++loads; }
    std::string getNoDataFoundMessage() override { return ""; }
    void onDataLoaded(GWPaginatedSeries*, bool) override {}
    std::string getCellControllerNameFromSection(GWPaginatedSeries*, int) override { return ""; }
    std::string actionCellClassName() override { return ""; }
    void actionPressedForTag(int, IndexPath) override {}
    int loads = 0;
};

TEST_F(TableTest, AStaticPageAppearsWithoutLoading) {
    auto page = make<Menu>();
    show(page);
    EXPECT_EQ(page->loads, 0);
    EXPECT_FALSE(nav->loadingController());
    EXPECT_TRUE(driver.findByText("Settings"));
}

// A one-resource page whose service answers at once.
class Service : public GWService {
public:
    void populateKnownResources(GWResourceNameMap*) override {}
    // The success delegate runs before this method returns, so the page gets its result while it
    // is still making the request. Nothing remains to cancel, hence the null handle. An id that is
    // not found is reported as a success with an empty series.
    Ref<GWRequestHandle> getShowWithId(const std::string& id, const GWDelegate& success, const GWDelegate&) override {
        asked = id;
        success.invoke(found ? itemsNamed({"profile"}) : GWPaginatedSeries::paginatedSeries());
        return nullptr;
    }
    std::string asked;
    bool found = true;
};

class Profile : public GWTableSingleControllerHelper {
public:
    Ref<Service> service = make<Service>();
    Object* getService() override { return service.get(); }
    std::string getNoDataFoundMessage() override { return "No such player"; }
    // The series holds cell descriptions and not the resource itself. Each description names its
    // cell class, here "Item", and carries the resource that the cell will be given, which is how
    // ItemCell comes to show "profile".
    Sections tableSectionDescriptionsForResource(Object* resource) override {
        auto rows = GWPaginatedSeries::paginatedSeries();
        rows->addObject(GWTableSectionCellDescription::cellController("Item", Ref<Object>(resource)));
        return {GWTableSectionDescription::sectionWithTitle(std::nullopt, rows)};
    }
    std::string actionCellClassName() override { return ""; }
    void actionPressedForTag(int, IndexPath) override {}
};

TEST_F(TableTest, ASingleResourcePageShowsItsRowsOrTheEmptyDataView) {
    auto page = make<Profile>();
    // The id and the found flag have to be set before show(), because the service is asked and has
    // answered by the time show() returns.
    page->setResourceId("17");
    show(page);
    EXPECT_EQ(page->service->asked, "17");
    EXPECT_TRUE(driver.findByText("profile"));

    auto missing = make<Profile>();
    missing->service->found = false;
    show(missing);
    EXPECT_TRUE(driver.findByText("No such player"));
}

}  // namespace
}  // namespace gw
