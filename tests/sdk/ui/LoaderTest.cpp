// The controller loader: which layout or class a short name gives on each kind of screen, layouts
// read with their outlets and actions, faults named with their file, and parameters handed to pages.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/core/banners/GWAchievementNotificationView.h"
#include "sdk/core/banners/GWChallengeNotificationView.h"
#include "sdk/core/banners/GWServerNotificationView.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/loader/GWLayout.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

// A page that records what the layout and the parameters gave it.
class ProbeController : public ViewController, public GWLayoutOwner, public GWLoadableController {
public:
    std::string origin = "class";
    // Each accepted setter is kept as "selector=value" in call order, for example "setUserId=42",
    // so a test can check the calls and their order in one comparison.
    std::vector<std::string> setters;
    bool custom = false;
    std::optional<Value> customParameters;
    // One class plays both kinds of page: with custom false the parameters arrive through
    // performSetter, with custom true the whole dictionary goes to customLoader.
    bool respondsToCustomLoader() const override { return custom; }
    void customLoader(const Value& parameters) override { customParameters = parameters; }
    // Returning false tells the loader that the page has no such setter, and the loader then logs
    // the key. The two names accepted here decide which keys count as unknown in the parameter
    // test.
    bool performSetter(const std::string& selector, const Value& value) override {
        if (selector != "setUserId" && selector != "setTitle") return false;
        setters.push_back(selector + "=" + value.asString());
        return true;
    }
};

// Deriving from GWOwnedCell as well lets the loader hand over the owner given to loadCell. The
// pointer is kept only for comparison and does not keep the owner alive.
class ProbeCell : public GWTableCellHelper, public GWOwnedCell {
public:
    Object* owner = nullptr;
    void setOwner(Object* o) override { owner = o; }
};

// An owner with one required outlet and one action.
class Owner : public Object, public GWLayoutOwner {
public:
    Ref<Label> title;
    int pressed = 0;
    // Both a wrong name and an object that is no Label give false, and so does null, because
    // dynamic_cast of null is null. The check comes first so that the static_cast below only meets
    // a real Label.
    bool connectOutlet(const std::string& name, Object* object) override {
        if (name != "titleLabel" || !dynamic_cast<Label*>(object)) return false;
        title = Ref<Label>(static_cast<Label*>(object));
        return true;
    }
    // An empty function means the name is unknown, which the layout reports as "no target has the
    // action". The returned lambda holds a bare this, so the owner must outlive any control that
    // can still fire it.
    Control::Action actionNamed(const std::string& name) override {
        if (name == "pressedLeaderboards") return [this](Control&) { ++pressed; };
        return {};
    }
    // A layout that leaves a name from this list unconnected fails to load, even when everything
    // else in it is valid.
    std::vector<std::string> requiredOutlets() const override { return {"titleLabel"}; }
};

// Builds the dictionary of one object in a layout: the given keys plus its "class". Nested objects
// come from passing further results of this function under "subviews".
Value view(const char* cls, std::initializer_list<std::pair<const std::string, Value>> extra = {}) {
    Value v = Value::dict(extra);
    v.set("class", cls);
    return v;
}

// Wraps top-level objects in the shape GWLayout requires, a dictionary with an "objects" array.
// The fault test passes a bare array to show what happens without it.
Value layoutOf(std::vector<Value> objects) {
    Value root = Value::dict();
    Value list = Value::array();
    for (auto& o : objects) list.append(o);
    root.set("objects", list);
    return root;
}

// Points GW_BUNDLE_DIR at a temporary directory for each test, so the loader finds only the
// layouts a test writes itself and falls back to the classes registered in SetUp.
class LoaderTest : public test::DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        // A function-local static is initialised once, so the classes are registered on the first
        // SetUp and not again for each test. The "XX" name is there for the class prefix override
        // test.
        static bool registered = [] {
            ClassRegistrar<ProbeController> a("GWProbeController");
            ClassRegistrar<ProbeCell> b("GWProbeCell");
            ClassRegistrar<ProbeController> c("XXProbeController");
            return true;
        }();
        (void)registered;
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        // The value is copied before setenv runs, since changing the variable may invalidate the
        // returned pointer.
        const char* old = std::getenv("GW_BUNDLE_DIR");
        savedBundle = old ? old : "";
        setenv("GW_BUNDLE_DIR", bundle.path().c_str(), 1);
    }
    // The environment and both overrides are process-wide and would otherwise carry over into the
    // next test, which expects the default prefix and suffix.
    void TearDown() override {
        setenv("GW_BUNDLE_DIR", savedBundle.c_str(), 1);
        GWControllerLoader::setOverrideClassNamePrefix(std::nullopt);
        GWControllerLoader::setOverrideAssetFileSuffix(std::nullopt);
        DashboardTest::TearDown();
    }
    // Writes a layout whose one page (or view, or cell) says which file it came from in its title.
    void writeLayout(const std::string& name, const Value& root) {
        // A fatal assertion returns only from the function it stands in, which must return void.
        // After a failed write the test is marked as failed, but the calling code goes on.
        ASSERT_TRUE(PropertyList::writeFile(bundle.path() / (name + ".layout"), root));
    }
    // The name goes into whichever property the kind can show: a page's title, a cell's reuse
    // identifier or, for any other kind, a label's text. Reading it back tells which file the
    // loader chose.
    void writeMarked(const std::string& name, const char* kind) {
        // The copy into a std::string makes the comparisons below compare characters; == on two
        // const char pointers would compare addresses.
        std::string k = kind;
        Value object = k == "page" ? view("GWProbeController", {{"title", name}})
                       : k == "cell" ? view("GWProbeCell", {{"reuseIdentifier", name}})
                                     : view("Label", {{"text", name}});
        writeLayout(name, layoutOf({object}));
    }

    test::TempDir bundle;
    std::string savedBundle;
};

TEST_F(LoaderTest, EachScreenKindTriesItsLayoutsInOrderThenTheClass) {
    for (const char* n : {"ProbeControllerIPadGw", "ProbeControllerLandscapeGw", "ProbeControllerGw"}) writeMarked(n, "page");
    // No plain "ProbeGw" view is written, so a small portrait screen has no view layout to find.
    for (const char* n : {"ProbeIPadGw", "ProbeLandscapeGw"}) writeMarked(n, "view");
    for (const char* n : {"ProbeIPadCellGw", "ProbeLandscapeCellGw", "ProbeCellGw"}) writeMarked(n, "cell");

    // The first row sets both flags and shows that large wins over landscape. The empty view name
    // in the last row stands for a null result from loadView.
    struct Case {
        bool large, landscape;
        const char *page, *view, *cell;
    } cases[] = {
        {true, true, "ProbeControllerIPadGw", "ProbeIPadGw", "ProbeIPadCellGw"},
        {false, true, "ProbeControllerLandscapeGw", "ProbeLandscapeGw", "ProbeLandscapeCellGw"},
        {false, false, "ProbeControllerGw", "", "ProbeCellGw"},
    };
    for (const Case& c : cases) {
        host.large = c.large;
        host.landscape = c.landscape;
        auto page = GWControllerLoader::load("Probe", nullptr);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), c.page);
        auto v = GWControllerLoader::loadView("Probe", nullptr);
        // A null view is turned into the empty text the table uses for "no view". The cast holds
        // because writeMarked makes every view a Label.
        EXPECT_EQ(v ? static_cast<Label*>(v.get())->text() : "", c.view);
        auto cell = GWControllerLoader::loadCell("Probe", nullptr);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), c.cell);
    }

    // A large screen without its own page layout skips the landscape one; its view falls back to it.
    std::filesystem::remove(bundle.path() / "ProbeControllerIPadGw.layout");
    std::filesystem::remove(bundle.path() / "ProbeIPadGw.layout");
    // The last round of the loop left landscape false, so it is the large screen alone that makes
    // the view fall back to the landscape layout below.
    host.large = true;
    EXPECT_EQ(GWControllerLoader::load("Probe", nullptr)->title(), "ProbeControllerGw");
    EXPECT_EQ(static_cast<Label*>(GWControllerLoader::loadView("Probe", nullptr).get())->text(), "ProbeLandscapeGw");

    // Without any layout the class answers; a layout holding only other kinds counts as missing.
    std::filesystem::remove(bundle.path() / "ProbeControllerGw.layout");
    // The file exists again but holds only a Label, so the page search finds nothing usable in it
    // and goes on to the registered class. An empty title then shows that no marked layout was
    // read.
    writeLayout("ProbeControllerGw", layoutOf({view("Label")}));
    auto fromClass = GWControllerLoader::load("Probe", nullptr);
    ASSERT_TRUE(fromClass);
    EXPECT_EQ(static_cast<ProbeController*>(fromClass.get())->origin, "class");
    EXPECT_EQ(fromClass->title(), "");
    // "Nothing" has neither a layout nor a registered class, and the loader answers null for it.
    EXPECT_FALSE(GWControllerLoader::load("Nothing", nullptr));
}

TEST_F(LoaderTest, ACellFromItsClassIsNamedAndOwnedAndLargeScreenCellsAreAtLeast60High) {
    Owner owner;
    // No layout has been written at this point, so the cell comes from GWProbeCell. It takes the
    // short name "Probe" as its reuse identifier, because no layout supplied one.
    auto cell = GWControllerLoader::loadCell("Probe", &owner);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "Probe");
    EXPECT_EQ(static_cast<ProbeCell*>(cell.get())->owner, &owner);
    EXPECT_EQ(cell->frame().height(), 44);

    host.large = true;
    // The same class cell is 44 high on a small screen and is raised to 60 here.
    EXPECT_EQ(GWControllerLoader::loadCell("Probe", nullptr)->frame().height(), 60);
    // Sixty is a lower limit and not a fixed height: a layout asking for 80 keeps its 80.
    writeLayout("ProbeIPadCellGw", layoutOf({view("GWProbeCell", {{"frame", Value::array({0, 0, 320, 80})}})}));
    EXPECT_EQ(GWControllerLoader::loadCell("Probe", nullptr)->frame().height(), 80);
}

TEST_F(LoaderTest, OverridesWinOnlyWhenBothAreSetExceptForClassLookUps) {
    // Only the prefix is set at first. The class look-up already uses it, joining "XX", "Probe"
    // and "Controller", and gives nullopt when no such class is registered.
    GWControllerLoader::setOverrideClassNamePrefix("XX");
    EXPECT_EQ(GWControllerLoader::getControllerClass("Probe").value_or(""), "XXProbeController");
    EXPECT_EQ(GWControllerLoader::getControllerClass("Missing"), std::nullopt);
    // The layout is written before the suffix is set, so the next load could find it only by
    // mistake; the same load after the suffix is set must return it.
    writeMarked("ProbeControllerMine", "page");
    EXPECT_EQ(GWControllerLoader::load("Probe", nullptr)->title(), "");  // prefix alone: defaults only
    GWControllerLoader::setOverrideAssetFileSuffix("Mine");
    EXPECT_EQ(GWControllerLoader::load("Probe", nullptr)->title(), "ProbeControllerMine");
}

// A game's own banner layout under the override suffix replaces the SDK's; its connections bind the
// banner's parts, and one naming a part the banner lacks (or a part of the wrong class) is refused.
TEST_F(LoaderTest, AGamesBannerLayoutBindsTheBannersPartsByName) {
    // Builds a banner holding a view "inner", which holds one object "text". The connections map
    // part names of the banner to those ids, so each caller varies only the banner class, the part
    // name and the class of the object bound to it.
    auto banner = [](const char* cls, const char* part, const char* partClass) {
        Value label = view(partClass, {{"id", "text"}});
        Value inner = view("View", {{"id", "inner"}, {"subviews", Value::array({label})}});
        return layoutOf({view(cls, {{"subviews", Value::array({inner})},
                                    {"connections", Value::dict({{"viewToMove", "inner"}, {part, "text"}})}})});
    };
    // The three layouts differ in one point each: a valid part, a part name the banner does not
    // have, and a real part bound to an object of the wrong class.
    writeLayout("AchievementNotificationViewMine", banner("GWAchievementNotificationView", "achievementValueText", "Label"));
    writeLayout("ChallengeNotificationViewMine", banner("GWChallengeNotificationView", "sparkle", "Label"));
    writeLayout("ServerNotificationViewMine", banner("GWServerNotificationView", "icon", "Label"));
    // This test sets the suffix without a prefix, and the loads below read the "Mine" layouts.
    GWControllerLoader::setOverrideAssetFileSuffix("Mine");

    auto loaded = dynamicRefCast<GWAchievementNotificationView>(GWControllerLoader::loadView("AchievementNotificationView", nullptr));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->viewToMove());
    // The bound part must be the very label inside the moved view, so the pointers are compared. A
    // part that no connection names, such as notice, stays null and does not fail the load.
    EXPECT_EQ(loaded->achievementValueText(), loaded->viewToMove()->subviews()[0].get());
    EXPECT_FALSE(loaded->notice());
    std::vector<std::string> logged;
    // The sink writes into a local vector by reference. It is removed right after the two loads,
    // before an ASSERT can leave the test and destroy the vector while the sink still refers to
    // it.
    setLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(GWControllerLoader::loadView("ChallengeNotificationView", nullptr));
    EXPECT_FALSE(GWControllerLoader::loadView("ServerNotificationView", nullptr));  // its icon is a picture
    setLogSink({});
    // Each refused banner logs exactly one line. The size is asserted fatally because the lines
    // below index into the vector.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("ChallengeNotificationViewMine.layout"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("\"sparkle\""), std::string::npos) << logged[0];
}

TEST_F(LoaderTest, ParametersGoToCustomLoaderOrToTheirSetters) {
    // Two keys have a setter in ProbeController and two do not. The number 3 shows that an unknown
    // value need not be a string to be logged.
    Value params = Value::dict({{"userId", "42"}, {"title", "Top"}, {"colour", "red"}, {"rank", 3}});
    std::vector<std::string> logged;
    setLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    auto page = GWControllerLoader::loadWithParamsDictionary("Probe", params, nullptr);
    setLogSink({});
    ASSERT_TRUE(page);
    // The title is set before the user id although the dictionary above lists them the other way
    // round, so the calls do not follow the order of writing.
    EXPECT_EQ(static_cast<ProbeController*>(page.get())->setters, (std::vector<std::string>{"setTitle=Top", "setUserId=42"}));
    // Keys no setter takes are logged with their values.
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, (std::vector<std::string>{"ControllerLoader received unknown key colour = red",
                                                "ControllerLoader received unknown key rank = 3"}));
    // The selector is "set" followed by the key with its first letter in upper case; the rest of
    // the key keeps its case.
    EXPECT_EQ(GWControllerLoader::buildSetterSelector("userId"), "setUserId");

    // A page that takes the whole dictionary gets it even empty, and no setter runs.
    ClassRegistry::registerClass("GWCustomProbeController", [] {
        // The factory sets custom before it hands the page over, because the loader needs the
        // answer of respondsToCustomLoader on the new object. A plain registration would leave it
        // false.
        auto p = make<ProbeController>();
        p->custom = true;
        return Ref<Object>(p);
    });
    auto custom = GWControllerLoader::loadWithParamsDictionary("CustomProbe", Value::dict(), nullptr);
    auto* probe = static_cast<ProbeController*>(custom.get());
    // The optional tells a call with an empty dictionary from no call at all, which a plain Value
    // could not do as clearly.
    ASSERT_TRUE(probe->customParameters);
    EXPECT_TRUE(probe->setters.empty());
}

TEST_F(LoaderTest, ALayoutConnectsOutletsAndActionsToItsOwner) {
    // The tag is how the test finds the button again in the loaded tree, and the action name is
    // the one Owner answers to.
    Value button = view("Button", {{"frame", Value::array({10, 40, 100, 30})}, {"tag", 3}, {"action", "pressedLeaderboards"}});
    Value label = view("Label", {{"outlet", "titleLabel"}, {"text", "Scores"}, {"font", Value::dict({{"size", 14}, {"bold", true}})}});
    Value root = view("View", {{"frame", Value::array({0, 0, 320, 100})}, {"autoresizing", 18},
                               {"subviews", Value::array({label, button})}});
    // The owner is declared before the loaded objects and so is destroyed after them, which keeps
    // the pointer inside the button's action valid for as long as the button lives here.
    Owner owner;
    std::string error;
    // Only the root view is a top-level object. The label and the button are its subviews, so this
    // also shows that outlets and actions are connected below the top level.
    auto objects = GWLayout::instantiate(layoutOf({root}), "Board.layout", &owner, &error);
    ASSERT_TRUE(objects) << error;
    ASSERT_TRUE(owner.title);
    EXPECT_EQ(owner.title->text(), "Scores");
    auto* top = static_cast<View*>((*objects)[0].get());
    EXPECT_EQ(top->autoresizingMask(), 18u);
    auto* b = static_cast<Button*>(top->viewWithTag(3));
    // Sending the event runs the function that actionNamed returned, and the counter in the owner
    // proves that the button was bound to this owner.
    b->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(owner.pressed, 1);
}

TEST_F(LoaderTest, EveryFaultOfALayoutFailsTheLoadNamingFileAndFault) {
    Owner owner;
    // Satisfies the required outlet, so that the cases using it fail for their own fault and not
    // for a missing title. The first case leaves it out on purpose.
    Value withTitle = view("Label", {{"outlet", "titleLabel"}});
    struct Case {
        Value root;
        const char* message;
    } cases[] = {
        {layoutOf({view("Label")}), "Board.layout: the outlet \"titleLabel\" is missing"},
        {layoutOf({withTitle, view("Label", {{"outlet", "subtitle"}})}), "Board.layout: the owner has no outlet \"subtitle\""},
        {layoutOf({withTitle, view("Wobble")}), "Board.layout: objects: unknown class \"Wobble\""},
        {layoutOf({withTitle, view("Label", {{"colour", 1}})}), "Board.layout: objects (Label): unknown key \"colour\""},
        {layoutOf({withTitle, view("Label", {{"frame", "wide"}})}), "Board.layout: \"frame\" must be an array of 4 numbers"},
        {layoutOf({withTitle, view("Button", {{"action", "pressedNothing"}})}), "Board.layout: no target has the action \"pressedNothing\""},
        {layoutOf({withTitle, view("SearchBar", {{"delegate", "owner"}})}),
         "Board.layout: the search bar's delegate \"owner\" is no search bar delegate"},
        {Value::array(), "Board.layout: the root must be a dictionary with an \"objects\" array"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps a message of an earlier case from passing as the
        // result of a later one.
        std::string error;
        EXPECT_FALSE(GWLayout::instantiate(c.root, "Board.layout", &owner, &error));
        EXPECT_EQ(error, c.message);
    }
    // A damaged file is a fault too, and the loader answers nothing for it instead of stopping.
    std::ofstream(bundle.path() / "BrokenControllerGw.layout") << "<plist><dict><key>objects</key>";
    std::string error;
    // The fault must start with the file's name without its directory. Searching backwards from
    // position 0 can match only at the start, and the rest of the message is left open.
    EXPECT_FALSE(GWLayout::load(bundle.path() / "BrokenControllerGw.layout", nullptr, &error));
    EXPECT_EQ(error.rfind("BrokenControllerGw.layout: ", 0), 0u) << error;
    EXPECT_FALSE(GWControllerLoader::load("Broken", nullptr));
}

TEST_F(LoaderTest, TheBundlesEmptyDataPageAndSectionHeaderLoad) {
    // Goes back to the bundle directory that was set before SetUp, because this test reads the
    // SDK's own layouts and not ones written here.
    setenv("GW_BUNDLE_DIR", savedBundle.c_str(), 1);
    auto empty = GWControllerLoader::load("EmptyDataSet", nullptr);
    auto* deadEnd = dynamic_cast<GWDeadEndErrorController*>(empty.get());
    ASSERT_TRUE(deadEnd);
    deadEnd->setMessage("Nothing here");
    EXPECT_EQ(static_cast<Label*>(deadEnd->view()->subviews()[0].get())->text(), "Nothing here");
    auto header = GWControllerLoader::loadView("PlainTableSectionHeader", nullptr);
    ASSERT_TRUE(header);
    // A missing tag and a view of another class both end as null after the cast, so one check
    // covers both.
    EXPECT_TRUE(dynamic_cast<Label*>(header->viewWithTag(1)));

    // The SDK's banners, each with every part of its kind.
    auto plain = dynamicRefCast<GWNotificationView>(GWControllerLoader::loadView("NotificationView", nullptr));
    // The cast result is null when the layout did not load or its view has another class. The
    // fatal check must come before the parts are read through it.
    ASSERT_TRUE(plain);
    // The parts are joined into one condition, so a failure says that some part is missing but not
    // which one.
    EXPECT_TRUE(plain->viewToMove() && plain->notice() && plain->statusIndicator() && plain->backgroundImage() &&
                plain->notificationImage());
    auto server = dynamicRefCast<GWServerNotificationView>(GWControllerLoader::loadView("ServerNotificationView", nullptr));
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->viewToMove() && server->notice() && server->statusIndicator() && server->backgroundImage() &&
                server->icon() && server->twoLineTopLabel() && server->twoLineBottomLabel() && server->numberLabel() &&
                server->smallWeaveIconForNumber());
    auto achievement =
        dynamicRefCast<GWAchievementNotificationView>(GWControllerLoader::loadView("AchievementNotificationView", nullptr));
    ASSERT_TRUE(achievement);
    EXPECT_TRUE(achievement->viewToMove() && achievement->notificationImage() && achievement->achievementValueText());
    auto challenge =
        dynamicRefCast<GWChallengeNotificationView>(GWControllerLoader::loadView("ChallengeNotificationView", nullptr));
    ASSERT_TRUE(challenge);
    EXPECT_TRUE(challenge->viewToMove() && challenge->challengeIcon() && challenge->challengerProfileImage() &&
                challenge->challengerText());
}

}  // namespace
}  // namespace gw
