// The template engine with its standard markers, as the promotion client renders: a table of
// templates, contexts (as JSON) and outputs; then the errors a delegate hears and the engine's
// own operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "promo/template/MQDeepMutableDictWrapper.h"
#include "promo/template/MQICUTemplateMatcher.h"
#include "promo/template/MQTemplateEngine.h"
#include "promo/template/MQTemplating.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {
namespace {

// Checks the template engine first through a table of JSON contexts rendered by
// MQTemplating::renderTemplate, then through engines built by hand. Those engines get a matcher
// before they run, and mostly a Recorder that turns block events, errors and the end of the run
// into strings to compare. Markers that break the rules, tight loop, scanning and time budgets,
// registered filters and template files follow. The last test covers the deep copy that keeps a
// rendering's changes away from the caller's values.
struct Render {
    const char* name;
    const char* text;
    const char* context;  // JSON
    const char* output;
};

class Rendering : public testing::TestWithParam<Render> {};

TEST_P(Rendering, Outputs) {
    // Text that is not valid JSON gives no value, and the ASSERT then reports a broken table row
    // instead of rendering without a context.
    const std::optional<Value> context = MQJsonUtil::decode(GetParam().context);
    ASSERT_TRUE(context);
    EXPECT_EQ(MQTemplating::renderTemplate(GetParam().text, *context), GetParam().output);
}

// Some rows fix rules that are easy to break. In a condition an empty string and null count as
// true, while 0 and a missing name do not. currentIndex starts at 0 for a collection but is the
// number itself for a range. @avg divides by all items: 7.5 / 4 = 1.875 although one has no price.
// Each cycle tag keeps its own position, even with output off: in LoopInsideFalseIfMakesItsPasses
// the first outer pass silently uses x and y, so the second prints "zx".
INSTANTIATE_TEST_SUITE_P(
    Table, Rendering,
    testing::Values(
        Render{"PlainText", "no tags at all", "{}", "no tags at all"},
        Render{"Variables", "[[ a ]]-[[ o.b ]]-[[ l.1 ]]-[[ l.0.x ]]-[[ l.@count ]]",
               R"({"a":"A","o":{"b":2},"l":[{"x":"X"},"second"]})", "A-2-second-X-2"},
        // Key paths through lists and their collection operators.
        // (A null in a list answers no key, so the third path has no value.)
        Render{"KeyPathThroughAList", "[[ items.title ]]|[[ items.price ]]|[[ items.tag.name ]]|[[ items.0.title ]]",
               R"({"items":[{"title":"A","price":1.5,"tag":{"name":"n"}},{"title":"B","price":2.5},{"title":"C"}]})",
               "[\"A\",\"B\",\"C\"]|[1.5,2.5,null]||A"},
        Render{"CollectionOperators",
               "[[ items.@count ]] [[ items.@sum.price ]] [[ items.@avg.price ]] [[ items.@max.price ]] "
               "[[ items.@min.title ]] [[ items.@distinctUnionOfObjects.kind ]] [[ items.@unionOfObjects.kind ]] "
               "[[ lists.@unionOfArrays.n ]] [[ lists.@distinctUnionOfArrays.n ]] [[ o.@count ]] [[ tenths.@sum ]] "
               "[[ tenths.@avg ]] [[ none.@sum.x ]] [[ none.@avg.x ]]",
               R"({"items":[{"title":"B","price":1.5,"kind":"x"},{"title":"A","price":3.5,"kind":"x"},)"
               R"({"title":"C","price":2.5,"kind":"y"},{"title":"D"}],"lists":[{"n":[1,2]},{"n":[2,3]}],)"
               R"("o":{"a":1,"b":2},"tenths":[0.1,0.2],"none":[]})",
               "4 7.5 1.875 3.5 A [\"x\",\"y\"] [\"x\",\"x\",\"y\"] [1,2,2,3] [1,2,3] 2 0.3 0.15 0 0"},
        Render{"KeyPathsThatLeadNowhere",
               "<[[ items.@nope ]]><[[ s.x ]]><[[ items.@sum.title ]]><[[ items.@max.x ]]><[[ items.@min ]]><[[ n.x ]]>",
               R"({"items":[{"title":"B"},{"title":2}],"s":"text","n":null})", "<><><><><><>"},
        Render{"CountInACondition", "[% if items.@count > 2 %]many[% else %]few[% /if %]", R"({"items":[1,2,3]})",
               "many"},
        Render{"MissingVariableOutputsNothing", "<[[ nope ]]><[[ o.nope ]]><[[ l.9 ]]>", R"({"o":{},"l":[]})",
               "<><><>"},
        Render{"ValueTexts", "[[ t ]] [[ f ]] [[ n ]] [[ d ]] [[ w ]] [[ e ]] [[ g ]] [[ big ]] [[ arr ]]",
               R"({"t":true,"f":false,"n":null,"d":1.5,"w":2.0,"e":1.5e3,"g":1e22,)"
               R"("big":-123456789012345678901234567890.12345678901234567890,"arr":[1,"a",2.0]})",
               "1 0  1.5 2 1500 10000000000000000000000 -123456789012345678901234567890.1234567890123456789 "
               "[1,\"a\",2]"},
        Render{"Literal", "[% literal %][[ x ]][% if %][% /literal %][[ x ]]", R"({"x":"X"})", "[[ x ]][% if %]X"},
        Render{"LiteralInsideLiteral", "[% literal %]a[% literal %]b[% /literal %]", "{}", "a[% literal %]b"},
        Render{"ForCollection", "[% for item in items %][[ item ]],[% /for %]", R"({"items":["a","b","c"]})",
               "a,b,c,"},
        Render{"ForEmptyCollection", "<[% for item in items %][[ item ]],[% /for %]>", R"({"items":[]})", "<>"},
        Render{"ForMissingCollection", "<[% for item in nothing %]x[% /for %]>", "{}", "<>"},
        Render{"ForReversed", "[% for i in l reversed %][[ i ]][% /for %]", R"({"l":[1,2,3]})", "321"},
        Render{"ForDictionaryKeys", "[% for k in d %][[ k ]]=[[ d.b ]];[% /for %]", R"({"d":{"b":1,"a":2}})",
               "a=1;b=1;"},
        Render{"ForRange", "[% for 1 to 3 %]x[% /for %]", "{}", "xxx"},
        Render{"ForRangeReversed", "[% for 1 to 3 reversed %]x[% /for %]", "{}", "xxx"},
        Render{"ForRangeIndex", "[% for 1 to 3 %][[ currentLoop.currentIndex ]][% /for %]", "{}", "123"},
        Render{"ForRangeReversedIndex", "[% for 1 to 3 reversed %][[ currentLoop.currentIndex ]][% /for %]", "{}",
               "321"},
        Render{"ForRangeFromVariables", "[% for a to b %]x[% /for %]", R"({"a":2,"b":"4"})", "xxx"},
        Render{"ForRangeBackwardsIsRefused", "<[% for 3 to 1 %]x[% /for %]>", "{}", "<>"},
        Render{"NestedLoopsSeeTheirParent",
               "[% for r in rows %][% for c in cols %][[ currentLoop.parentLoop.currentIndex ]][[ c ]] [% /for %][% /for %]",
               R"({"rows":[1,2],"cols":["a","b"]})", "0a 0b 1a 1b "},
        Render{"IfCompare", "[% if a > 2 %]A[% else %]B[% /if %]", R"({"a":3})", "A"},
        Render{"IfCompareFalse", "[% if a > 2 %]A[% else %]B[% /if %]", R"({"a":1})", "B"},
        Render{"IfNot", "[% if not flag %]C[% /if %]", R"({"flag":false})", "C"},
        Render{"IfTruth", "[% if s %]s[% /if %][% if z %]z[% /if %][% if n %]n[% /if %][% if m %]m[% /if %]",
               R"({"s":"","z":0,"n":null})", "sn"},
        Render{"IfOperators",
               "[% if a == 2 %]eq[% /if %][% if a != 2 %]ne[% /if %][% if a <> 3 %]ne2[% /if %][% if a >= 2 %]ge[% /if %]"
               "[% if a <= 1 %]le[% /if %][% if a < 3 %]lt[% /if %][% if a AND b %]and[% /if %][% if a && z %]and2[% /if %]"
               "[% if z or a %]or[% /if %][% if a % 3 %]mod[% /if %][% if a % 0 %]mod0[% /if %][% if a ~ 1 %]bad[% /if %]",
               R"({"a":2,"b":1,"z":0})", "eqne2gelt" "andormod"},
        Render{"IfMissingOperandsCountAsPresence", "[% if x = 1 %]yes[% /if %]", R"({"x":"word"})", "yes"},
        Render{"OnlyTheFirstElseCounts", "[% if f %]a[% else %]b[% else %]c[% /if %]", R"({"f":false})", "bc"},
        Render{"NestedIfInsideFalseIf", "[% if f %]a[% if t %]b[% else %]c[% /if %]d[% /if %]e", R"({"f":0,"t":1})",
               "e"},
        Render{"RefusedLoopInsideFalseIfKeepsOutputOff", "[% if f %]a[% for x in none %]b[% /for %]c[% /if %]d",
               R"({"f":false})", "d"},
        // A loop met while output is off still makes its passes: the cycle inside moves on with each.
        Render{"LoopInsideFalseIfMakesItsPasses",
               "[% for i in a %][% if i > 1 %][% for j in b %][% cycle x y z %][% /for %][% /if %][% /for %]",
               R"({"a":[1,2],"b":[1,2]})", "zx"},
        Render{"Comment", "a[% comment %]b[[ x ]][% /comment %]c", "{}", "ac"},
        Render{"CommentWithArgumentsIsIgnored", "a[% comment x %]b", "{}", "ab"},
        Render{"Section", "[% section s %]in[% /section %]out", "{}", "inout"},
        Render{"Cycle", "[% for 1 to 5 %][% cycle a b %][% /for %]|[% cycle x y %][% cycle x y %]", "{}",
               "ababa|xx"},
        Render{"Set", "[% set who \"the world\" %]hello [[ who ]]", "{}", "hello the world"},
        Render{"SetReplacesWhereFound", "[% set o.k new %][[ o.k ]]", R"({"o":{"k":"old"}})", "new"},
        // A new dotted name is stored whole, where no first component finds it.
        Render{"SetUnderANewDottedNameReadsBackNothing", "[% set a.b x %]<[[ a.b ]]>[% for 1 to 1 %][% set c.d y %]<[[ c.d ]]>[% /for %]",
               "{}", "<><>"},
        Render{"SetInsideFalseIfDoesNothing", "[% if no %][% set v 1 %][% /if %]<[[ v ]]>", "{}", "<>"},
        Render{"Globals", "[% if yes %][[ engine.delimiters.markerStart ]][[ true ]][[ NO ]][% /if %]", "{}", "[%10"},
        Render{"UnknownMarkerIsSkipped", "a[% frobnicate 1 %]b", "{}", "ab"},
        Render{"OpenIfStillReturnsOutput", "a[% if t %]b", R"({"t":1})", "ab"},
        Render{"StrayEndIsIgnored", "a[% /if %]b", "{}", "ab"},
        Render{"Filters", "[[ name | uppercase ]] [[ name|nosuchfilter ]] [[ missing | json_encode ]]",
               R"({"name":"Zoë"})", "ZOË Zoë null"},
        Render{"EscapeAndJson", "<p>[[ m | escape ]]</p><script>var c=[[ c | json_encode ]];</script>",
               R"({"m":"<b>\"café\" & €</b>","c":{"a":[1,"</x>"]}})",
               "<p>&lt;b&gt;&quot;caf&#233;&quot; &amp; &euro;&lt;/b&gt;</p><script>var c={\"a\":[1,\"</x>\"]};</script>"},
        Render{"NonAsciiAroundTags", "é[[ x ]]€[% if x %]😀[% /if %]ü", R"({"x":"ß"})", "éß€😀ü"}),
    [](const testing::TestParamInfo<Render>& info) { return std::string(info.param.name); });

// Keeps one list for all kinds of events, so a test can check their order as well as their text.
// The list grows over several runs unless it is cleared.
struct Recorder : MQTemplateEngineDelegate {
    std::vector<std::string> events;
    void templateEngineBlockStarted(MQTemplateEngine&, const MQTemplateBlock& b) override {
        events.push_back("start " + b.name);
    }
    void templateEngineBlockEnded(MQTemplateEngine&, const MQTemplateBlock& b) override {
        events.push_back("end " + b.name);
    }
    void templateEngineFinishedProcessingTemplate(MQTemplateEngine&) override { events.push_back("finished"); }
    // An error reads as its code, then "stop" if the engine gives up, then the message. Tests rely
    // on this form when they compare only a prefix such as "9 stop ".
    void templateEngineEncounteredError(MQTemplateEngine&, const MQTemplateError& e, bool continuing) override {
        events.push_back(std::to_string(e.code) + (continuing ? " " : " stop ") + e.message);
    }
};

// Renders with a fresh engine and returns what its delegate heard. The engine gets a plain pointer
// to the recorder, and the matcher refers to the engine, so all of them live in this one scope.
std::vector<std::string> run(const std::string& text, const Value& vars = Value::dict(), std::string* out = nullptr) {
    MQTemplateEngine engine;
    Recorder r;
    engine.setDelegate(&r);
    engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
    std::optional<std::string> o = engine.processTemplate(text, vars);
    // The marker text keeps a run without a result apart from one that produced an empty string.
    if (out) *out = o.value_or("<none>");
    return r.events;
}

TEST(MQTemplateEngine, TellsTheDelegate) {
    using V = std::vector<std::string>;
    // The missing x makes the condition false and raises no error, yet the block's start and end
    // are still reported.
    EXPECT_EQ(run("[% if x %]a[% /if %]"), (V{"start if", "end if", "finished"}));
    // Both errors leave the run going: no "stop" appears, and "finished" still follows.
    EXPECT_EQ(run("[[ who ]][% nope %]"),
              (V{"3 \"who\" is not a valid variable", "2 \"nope\" is not a valid marker", "finished"}));
    // Blocks left open are reported together at the end, outermost first, and no end event is made
    // up for them.
    EXPECT_EQ(run("[% if a %][% for 1 to 2 %]"),
              (V{"start if", "start for", "6 Finished processing template, but 2 blocks were left open (if, for).",
                 "finished"}));
    EXPECT_EQ(run("[% /for %]x"),
              (V{"finished"})) << "an end with no loop of its own is ignored by the marker";
    EXPECT_EQ(run("[% section s %][% /if %]"),
              (V{"start section", "6 Finished processing template, but 1 block was left open (section).", "finished"}))
        << "an end that does not match the innermost block is ignored";
}

// A marker that misbehaves in each of the ways the engine must survive.
struct BadMarker : MQTemplateMarker {
    // Each name stands for one kind of misbehaviour, switched on in markerEncountered().
    std::vector<std::string> markers() const override { return {"both", "noend", "jump", "endit"}; }
    // The empty list is itself the fault behind "noend": a block that was started but that no tag
    // could ever close.
    std::vector<std::string> endMarkersForMarker(std::string_view) const override { return {}; }
    std::optional<Value> markerEncountered(std::string_view m, const std::vector<std::string>&, MQRange,
                                           MQMarkerEncounter& e) override {
        if (m == "both") e.blockStarted = e.blockEnded = true;
        if (m == "noend") e.blockStarted = true;
        // Position 1000 lies far beyond the short templates used below, so there is nowhere to
        // resume from.
        if (m == "jump") e.nextRange = MQRange{1000, 5};
        if (m == "endit") e.blockEnded = true;
        // Returned for every marker, but it shows up only for "both", where the output is "a!b".
        // The other cases drop it.
        return Value("!");
    }
};

// Errors without "stop" let the text after the tag through, as in "a!b" and "ab". Those with
// "stop" keep what was written before the tag and end there, so only "a" is left.
TEST(MQTemplateEngine, SurvivesMisbehavingMarkers) {
    auto runWith = [](const std::string& text, std::string& out) {
        MQTemplateEngine engine;
        Recorder r;
        engine.setDelegate(&r);
        // Loading the marker makes its names known to this engine alone; every call of the lambda
        // starts from a new one.
        engine.loadMarker(make<BadMarker>());
        engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
        out = engine.processTemplate(text, Value::dict()).value_or("<none>");
        return r.events;
    };
    std::string out;
    EXPECT_EQ(runWith("a[% both %]b", out).front(), "0 Marker \"both\" reported that a block simultaneously began and ended");
    EXPECT_EQ(out, "a!b");
    EXPECT_EQ(runWith("a[% noend %]b", out).front(),
              "4 Marker \"noend\" started a block but did not supply any suitable end-markers");
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(runWith("a[% jump %]b", out).front(),
              "5 stop Fatal Error: Marker handler \"jump\" specified an invalid range to resume processing from");
    EXPECT_EQ(out, "a");
    EXPECT_EQ(runWith("a[% endit %]b", out).front(),
              "1 stop Fatal Error: Marker \"endit\" reported that a non-existent block ended");
    EXPECT_EQ(out, "a");
    // Index 1, because the if block reports its start first even though t is missing. The error
    // names that block as the one still open.
    EXPECT_EQ(runWith("a[% if t %][% endit %]b", out)[1],
              "1 stop Fatal Error: Marker \"endit\" reported that a block ended, but current block was started by \"if\" marker");
}

// A missing matcher gives no result at all rather than an empty text, and the run ends without a
// "finished" event.
TEST(MQTemplateEngine, NoMatcherNoOutput) {
    MQTemplateEngine engine;
    Recorder r;
    engine.setDelegate(&r);
    EXPECT_EQ(engine.processTemplate("x", Value::dict()), std::nullopt);
    EXPECT_EQ(r.events, std::vector<std::string>{"7 stop Fatal Error: No matcher has been configured for the template engine"});
}

TEST(MQTemplateEngine, LoopsHaveABudget) {
    auto render = [](const std::string& text, std::vector<std::string>& events) {
        MQTemplateEngine engine;
        Recorder r;
        engine.setDelegate(&r);
        // Small enough to reach quickly, while the ranges below ask for far more passes.
        engine.maxLoopIterations = 1000;
        engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
        std::string out = engine.processTemplate(text, Value::dict()).value_or("<none>");
        events = r.events;
        return out;
    };
    std::vector<std::string> events;
    // The body writes one character a pass, so the length of the output is the number of passes
    // made.
    EXPECT_EQ(render("[% for 1 to 99999999999 %]x[% /for %]", events).size(), 1000u);
    // Event 0 is the start of the loop, so the budget error has to be the next one.
    EXPECT_EQ(events.at(1).substr(0, 2), "8 ");
    // Nested loops share it.
    EXPECT_LE(render("[% for 1 to 5000 %][% for 1 to 5000 %]x[% /for %][% /for %]", events).size(), 1000u);
}

TEST(MQTemplateEngine, ARunsWorkIsBoundedByTheTemplatesSizeAndByTime) {
    // A small template whose loop would rescan a body of tags a million times with the default
    // loop budget: a scanning budget of a hundred times the template's size ends it after about a
    // hundred passes.
    std::string body;
    size_t tagsInBody = 0;
    // One piece is 29 characters long, so the body ends up with 69 of them, 2001 characters. Each
    // piece writes one "y", which lets the output tell how many passes were made.
    for (; body.size() < 2000; ++tagsInBody) body += "[[ n ]] [% if n %]y[% /if %] ";
    const std::string text = "[% for 1 to 1000000 %]" + body + "[% /for %]";
    MQTemplateEngine engine;
    Recorder r;
    engine.setDelegate(&r);
    engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
    engine.maxRenderSeconds = 1e9;  // only the scanning budget counts here
    // With no fixed base the budget is 100 times the template's 2033 characters, 203300 in all. At
    // about 2011 characters a pass that allows roughly 101 passes.
    engine.scanBudgetBase = 0;
    engine.scanBudgetPerTemplateByte = 100;
    const std::string out = engine.processTemplate(text, Value::dict({{"n", 1}})).value_or("<none>");
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.back(), "finished");
    // The scanning error stops the run, and "finished" still comes last, so the error is the last
    // event but one.
    EXPECT_EQ(r.events.at(r.events.size() - 2).substr(0, 7), "9 stop ");
    // Every full pass writes tagsInBody times "y", and the division drops a pass that was cut off
    // midway.
    const size_t passes = static_cast<size_t>(std::count(out.begin(), out.end(), 'y')) / tagsInBody;
    // The range leaves room for how the scanning is counted, but it is far below the million
    // passes the template asks for.
    EXPECT_GT(passes, 80u);
    EXPECT_LT(passes, 120u);

    // A run out of time stops at its next tag with what it has produced so far.
    engine.maxRenderSeconds = 0;
    // The same recorder hears the next run, so the old events must go for front() to be the new
    // run's first.
    r.events.clear();
    // With no time allowed the run stops at the first tag. The result is an empty string, not a
    // missing one, and even the text before the tag is not in it.
    EXPECT_EQ(engine.processTemplate("before[[ n ]]after", Value::dict({{"n", 1}})), "");
    EXPECT_EQ(r.events.front().substr(0, 7), "9 stop ");

    // Only the run's own work counts against its time: a thread held back meanwhile (here a delegate
    // that waits, as a busy device holds a thread back) renders the template whole.
    struct Waiting : Recorder {
        void templateEngineBlockStarted(MQTemplateEngine& e, const MQTemplateBlock& b) override {
            // Two blocks start in the template below, so the delegate waits 120 ms in all, six
            // times the limit set for the run.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            // Passes the event on, so the waiting delegate still records what the comparison below
            // expects.
            Recorder::templateEngineBlockStarted(e, b);
        }
    } waiting;
    engine.setDelegate(&waiting);
    engine.maxRenderSeconds = 0.02;
    // The scanning budget from above still applies, but one pass over this short text stays well
    // within a hundred times its size.
    EXPECT_EQ(engine.processTemplate("[% if n %]a[% /if %][% if n %]b[% /if %]", Value::dict({{"n", 1}})), "ab");
    EXPECT_EQ(waiting.events, (std::vector<std::string>{"start if", "end if", "start if", "end if", "finished"}));

    // The product's engine keeps its defaults: the same template comes back, cut short, at once.
    EXPECT_FALSE(MQTemplating::renderTemplate(text, Value::dict({{"n", 1}})).empty());
}

TEST(MQTemplateEngine, VariablesAndGlobals) {
    MQTemplateEngine engine;
    engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
    // The value comes first and the name second: [[ site ]] then gives "G".
    engine.setObject("G", "site");
    engine.addEntriesFromDictionary(Value::dict({{"h", 1}}));
    const Value vars = Value::dict({{"list", Value::array({Value::dict({{"k", "v"}})})}});
    // The dotted name is found in the variables, so set changes the list's entry in place and the
    // tag after it already reads "w".
    EXPECT_EQ(engine.processTemplate("[[ site ]][[ h ]][% set list.0.k w %][[ list.0.k ]]", vars), "G1w");
    EXPECT_EQ(vars["list"][0]["k"], Value("v")) << "the caller's variables are not changed";
    // The engine keeps its variables after the run, with the template's changes in them.
    EXPECT_EQ(engine.templateVariables()["list"][0]["k"], Value("w"));
    EXPECT_EQ(engine.resolveVariable("list.0.k"), Value("w"));
    // The list has one entry, so index 1 leads nowhere and gives no value rather than a null one.
    EXPECT_EQ(engine.resolveVariable("list.1"), std::nullopt);
    engine.setValue(Value(5), "fresh.name", false);
    // No such path exists, so the value is stored under the whole dotted name as one key and not
    // as a nested dictionary.
    EXPECT_EQ(engine.templateVariables()["fresh.name"], Value(5));
}

// A filter class becomes usable in a template only once it is registered by name and the template
// loads it with a load tag.
TEST(MQTemplateEngine, LoadsRegisteredClassesOnly) {
    struct Shout : MQTemplateFilter {
        std::vector<std::string> filters() const override { return {"shout"}; }
        std::optional<Value> filterInvoked(std::string_view, const std::vector<std::string>&,
                                           const std::optional<Value>& v) override {
            // A missing variable arrives without a value and is treated as null, so the filter
            // always has something to turn into text.
            return Value(MQTemplateEngine::textForValue(v.value_or(Value())) + "!");
        }
    };
    // The registration belongs to the class and not to one engine, so the engine inside
    // renderTemplate finds it. The function makes a new filter on each call.
    MQTemplateEngine::registerFilterClass("ShoutFilter", [] { return Ref<MQTemplateFilter>(make<Shout>()); });
    // Before the load tag the filter is unknown and leaves "hi" as it is; after it the same tag
    // gives "hi!". The unregistered name in the tag does no harm to the one beside it.
    EXPECT_EQ(MQTemplating::renderTemplate("[[ a | shout ]][% load ShoutFilter NoSuchClass %][[ a | shout ]]",
                                           Value::dict({{"a", "hi"}})),
              "hihi!");
}

TEST(MQTemplateEngine, ReadsTemplateFiles) {
    const std::filesystem::path dir = std::filesystem::path(std::getenv("GW_TEST_TMP") ? std::getenv("GW_TEST_TMP") : "/tmp") / "promo_templates";
    // Succeeds when the directory is already there, so the test can run again in the same place.
    std::filesystem::create_directories(dir);
    {
        // The file starts with a UTF-8 byte order mark, which must not appear in the output. The
        // unnamed stream closes at the end of this statement.
        std::ofstream(dir / "utf8.html", std::ios::binary) << "\xEF\xBB\xBFhi [[ n ]]";
        // This stream closes at the end of the block, so its data is on disk before the engine
        // reads the file.
        std::ofstream f(dir / "utf16.html", std::ios::binary);
        // The first two bytes are the byte order mark of little-endian UTF-16, and each character
        // follows with its low byte first. The last pair, 0xAC and a space (0x20), is U+20AC, the
        // euro sign.
        const char utf16le[] = {'\xFF', '\xFE', 'h', 0, 'i', 0, ' ', 0, '[', 0, '[', 0, 'n', 0, ']', 0, ']', 0, '\xAC', ' '};
        // The array is full of zero bytes, so it is written by its size of 20 and not as a C
        // string.
        f.write(utf16le, sizeof utf16le);
    }
    MQTemplateEngine engine;
    engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
    const Value vars = Value::dict({{"n", "N"}});
    EXPECT_EQ(engine.processTemplateInFileAtPath((dir / "utf8.html").string(), vars), "hi N");
    // The text is converted on reading: the euro sign comes out as its three UTF-8 bytes.
    EXPECT_EQ(engine.processTemplateInFileAtPath((dir / "utf16.html").string(), vars), "hi N\xE2\x82\xAC");
    // A file that cannot be read gives no result, which keeps it apart from an empty template.
    EXPECT_EQ(engine.processTemplateInFileAtPath((dir / "missing.html").string(), vars), std::nullopt);
}


// A rendering's context is its own: the copy equals the caller's, nested lists and dictionaries
// included, and a change to it leaves the caller's values as they were.
TEST(MQDeepMutableDictWrapper, CopiesEveryNestedContainer) {
    // A list that holds a dictionary that holds a list, so the copy has to go through both kinds
    // of container more than one level down.
    Value inner = Value::array({1, "two", Value::dict({{"k", Value::array({3})}})});
    Value context = Value::dict({{"list", inner}, {"n", 5}, {"d", Value::dict({{"x", "y"}})}});
    MQDeepMutableDictWrapper wrapper = MQDeepMutableDictWrapper::initWithDictionary(context);
    Value copy = wrapper.deepMutableCopy();
    EXPECT_EQ(copy, context);
    // One change goes to the nested list and one to the nested dictionary, so a copy that shared
    // either of them would show up in the checks below.
    copy.mutableDict()["list"].append(4);
    copy.mutableDict()["d"].set("x", "z");
    EXPECT_EQ(context["list"].arrayRef().size(), 3u);
    EXPECT_EQ(context["d"]["x"], Value("y"));
    // A plain value has nothing nested and comes back equal.
    EXPECT_EQ(deepMutableCopy(Value(7)), Value(7));
    // Anything but a dictionary is taken as an empty one, so the wrapper always holds a
    // dictionary.
    EXPECT_EQ(MQDeepMutableDictWrapper(Value("not a dictionary")).dict(), Value::dict());
}

}  // namespace
}  // namespace gw
