// The document model: the tree a reply becomes and the pull cursor the services read it with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/kernel/xml/GWXmlNames.h"

namespace gw {
namespace {

Ref<GWXmlDocument> parse(const std::string& text) { return GWXmlDocument::xmlDocumentWithString(text); }

std::vector<std::string> names(const GWXmlElement& e) {
    std::vector<std::string> out;
    for (const auto& c : e.getChildren()) out.push_back(c->getName());
    return out;
}

TEST(GWXmlDocument, EntersTheResourcesElementOnlyByItsName) {
    auto doc = parse("<resources><user/></resources>");
    EXPECT_EQ(doc->scopeDepth(), 1u);
    EXPECT_EQ(doc->getCurrentScopeShortName(), "root");
    doc->pushNextScope("resources");
    EXPECT_EQ(doc->getCurrentScopeShortName(), "resources");
    EXPECT_EQ(doc->readNextElement()->getName(), "user");
    doc->popScope();

    auto other = parse("<resources><user/></resources>");
    other->pushNextScope("resource_sections");
    EXPECT_FALSE(other->activeElement());
    EXPECT_FALSE(other->readNextElement());
    EXPECT_EQ(other->getCurrentScopeShortName(), "");
    other->popScope();
    EXPECT_EQ(other->getCurrentScopeShortName(), "root");
}

TEST(GWXmlDocument, NamedDequeueTakesEachMatchOnceThenTheRestInOrder) {
    auto doc = parse("<r><a>1</a><b>2</b><a>3</a></r>");
    GWPointer<GWXmlElement> r = doc->documentRoot();
    EXPECT_EQ(r->dequeueNextUnreadChild("a")->getValue(), "1");
    EXPECT_EQ(r->dequeueNextUnreadChild(std::string("a"))->getValue(), "3");
    EXPECT_FALSE(r->dequeueNextUnreadChild("a"));
    EXPECT_EQ(r->dequeueNextUnreadChild()->getName(), "b");
    EXPECT_FALSE(r->dequeueNextUnreadChild());
    // A look-up that does not mark read still finds read children.
    std::string value = "untouched";
    EXPECT_TRUE(r->getValueWithName("a", value, false));
    EXPECT_EQ(value, "1");
    value = "untouched";
    EXPECT_FALSE(r->getValueWithName("a", value, true));
    EXPECT_EQ(value, "untouched");
    EXPECT_FALSE(r->getChildAt(3));
}

TEST(GWXmlDocument, ValueLookupsMarkReadWhenAsked) {
    auto doc = parse("<r><id>7</id><id>8</id><name>x</name></r>");
    doc->pushNextScope("r");  // the stack holds the synthetic root: enters r by name
    std::string id;
    ASSERT_TRUE(doc->nextValueAtCurrentScopeWithKey("id", id));
    EXPECT_EQ(id, "7");
    ASSERT_TRUE(doc->nextValueAtCurrentScopeWithKey("id", id));
    EXPECT_EQ(id, "8");
    EXPECT_FALSE(doc->nextValueAtCurrentScopeWithKey("id", id));
    EXPECT_EQ(doc->readNextElement()->getName(), "name");
    EXPECT_FALSE(doc->readNextElement());
}

TEST(GWXmlDocument, ValuesOfEmptyCDataMixedAndIndentedElements) {
    auto doc = parse(
        "<r>\n"
        "  <empty/>\n  <also></also>\n"
        "  <cdata><![CDATA[<b>bold</b> & more]]></cdata>\n"
        "  <parent>\n    <child>c</child>\n  </parent>\n"
        "  <mixed>one <i>x</i> two</mixed>\n"
        "  <spaced>  padded text  </spaced>\n"
        "  <refs>&lt;&#65;&unknown;</refs>\n"
        "  <blank> \n </blank>\n  <escaped>&#32;</escaped>\n"
        "</r>");
    GWPointer<GWXmlElement> r = doc->documentRoot();
    ASSERT_TRUE(r);
    EXPECT_EQ(names(*r), (std::vector<std::string>{"empty", "also", "cdata", "parent", "mixed", "spaced", "refs", "blank", "escaped"}));
    auto value = [&](const char* name) { return r->getChildWithName(name, false)->getValue(); };
    EXPECT_EQ(value("empty"), "");
    EXPECT_TRUE(r->getChildWithName("empty", false)->hasValue());
    EXPECT_EQ(value("also"), "");
    EXPECT_EQ(value("cdata"), "<b>bold</b> & more");
    EXPECT_EQ(value("parent"), "");
    EXPECT_EQ(value("mixed"), "one  two");
    EXPECT_EQ(value("spaced"), "  padded text  ");
    EXPECT_EQ(value("refs"), "<A&unknown;");
    // Whitespace as written is layout; whitespace written as a reference is data.
    EXPECT_EQ(value("blank"), "");
    EXPECT_EQ(value("escaped"), " ");
    EXPECT_EQ(r->getValue(), "");
}

TEST(GWXmlDocument, AttributesAreKeyedByTheirQualifiedNames) {
    auto doc = parse("<r xmlns:x='urn:x'><e id='1' x:y='2'/><plain/></r>");
    GWPointer<GWXmlElement> e = doc->documentRoot()->getChildWithName("e", false);
    ASSERT_NE(e->getAttributes(), nullptr);
    EXPECT_EQ(*e->getAttributes(), (GWXmlElement::Attributes{{"id", "1"}, {"x:y", "2"}}));
    EXPECT_EQ(doc->documentRoot()->getChildWithName("plain", false)->getAttributes(), nullptr);
    EXPECT_EQ(doc->documentRoot()->getAttributes(), nullptr);  // namespace declarations are not attributes
}

// An element of many attributes in no order, under names alike in long starts or short, prefixed or
// not: the tree holds each by its qualified name, in name order, as a map would; with one name
// written twice anywhere the reply is refused and the element is not in the tree.
TEST(GWXmlDocument, ManyAttributesInAnyOrderAreKeptInNameOrderAndRepeatsRefused) {
    std::mt19937 rng(23);
    for (size_t count : {17u, 300u, 5000u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i) {
            switch (i % 3) {
                case 0: names.push_back("player-name-" + std::to_string(i)); break;
                case 1: names.push_back("p:n" + std::to_string(i)); break;
                default: names.push_back(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i)); break;
            }
        }
        std::shuffle(names.begin(), names.end(), rng);
        std::map<std::string, std::string> expected;
        std::string attributes;
        for (size_t i = 0; i < count; ++i) {
            expected[names[i]] = "v" + std::to_string(i);
            attributes += "\n  " + names[i] + "='v" + std::to_string(i) + "'";
        }
        const std::string head = "<r xmlns:p='urn:p'><e";
        auto doc = parse(head + attributes + "/><after/></r>");
        ASSERT_TRUE(doc->isWellFormed());
        GWPointer<GWXmlElement> e = doc->documentRoot()->getChildWithName("e", false);
        ASSERT_TRUE(e);
        ASSERT_NE(e->getAttributes(), nullptr);
        const std::vector<std::pair<std::string, std::string>> kept(e->getAttributes()->begin(), e->getAttributes()->end());
        EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::string>>(expected.begin(), expected.end())));
        EXPECT_EQ(e->getAttributes()->find(names[count / 2])->second, expected[names[count / 2]]);

        // A name again, after its first place or before it.
        const size_t first = rng() % count, again = rng() % (count + 1);
        std::string repeated = attributes;
        const std::string copy = "\n  " + names[first] + "='again'";
        size_t at = 0;
        for (size_t i = 0; i < again; ++i) at = repeated.find('\n', at + 1);
        repeated.insert(again == count ? repeated.size() : at, copy);
        auto refused = parse(head + repeated + "/><after/></r>");
        EXPECT_FALSE(refused->isWellFormed());
        ASSERT_TRUE(refused->documentRoot());
        EXPECT_FALSE(refused->documentRoot()->getChildWithName("e", false));
    }
}

// Attributes given at once are kept as if set in turn: in name order, the last of equal names kept.
TEST(GWXmlDocument, AttributesGivenAtOnceAreThoseSetInTurn) {
    std::mt19937 rng(29);
    for (size_t count : {0u, 1u, 5u, 60u, 3000u}) {
        std::vector<std::string> names, values;
        for (size_t i = 0; i < count; ++i) {
            names.push_back(rng() % 2 ? "attribute-" + std::to_string(rng() % (count + 1)) : std::to_string(rng() % 50));
            values.push_back(std::to_string(i));
        }
        GWXmlAttributes inTurn;
        for (size_t i = 0; i < count; ++i) inTurn.set(names[i], values[i]);
        const std::vector<std::string_view> nameViews(names.begin(), names.end()), valueViews(values.begin(), values.end());
        GWXmlAttributes atOnce{{"left", "over"}};
        atOnce.assign(nameViews.data(), valueViews.data(), count);
        EXPECT_EQ(atOnce, inTurn) << count;
    }
}

TEST(GWXmlDocument, DottedPathsFollowFirstChildrenFromTheRoot) {
    auto doc = parse("<a><b><c>t</c></b><error_message>ignored</error_message></a>");
    EXPECT_EQ(doc->getElementValue("a.b.c"), "t");
    EXPECT_EQ(doc->getElementValue("anything.b.c"), "t");
    EXPECT_EQ(doc->getElementValue("a.b.z"), "");
    EXPECT_EQ(doc->getElementValue("a.b"), "");
    auto error = parse("<error_message>Upgrade required</error_message>");
    EXPECT_EQ(error->getElementValue("error_message"), "Upgrade required");
    // Nothing was marked: the cursor still finds everything.
    doc->pushNextScope("a");
    EXPECT_EQ(doc->readNextElement()->getName(), "b");
}

TEST(GWXmlDocument, ReadingAServerReplySkipsWhatTheReaderDoesNotKnow) {
    auto doc = parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<resources>\n"
        "  <user><id>7</id><name>Ada</name><favourite_colour>teal</favourite_colour>\n"
        "    <last_played_game><id>3</id><name>Brainloaf</name></last_played_game></user>\n"
        "  <pagination_header><current_page>1</current_page><total_pages>4</total_pages></pagination_header>\n"
        "  <gadget><id>9</id></gadget>\n"
        "  <user><id>8</id><name>Bo</name></user>\n"
        "</resources>\n");
    struct User {
        std::string id, name, game;
    };
    std::vector<User> users;
    std::string totalPages;
    doc->pushNextScope("resources");
    while (GWPointer<GWXmlElement> e = doc->readNextElement()) {
        if (e->getName() == "pagination_header") {
            e->getValueWithName("total_pages", totalPages, true);
        } else if (e->getName() == "user") {
            User u;
            e->getValueWithName("id", u.id, true);
            while (GWPointer<GWXmlElement> field = e->dequeueNextUnreadChild()) {
                if (field->getName() == "name") u.name = field->getValue();
                if (field->getName() == "last_played_game") field->getValueWithName("name", u.game, true);
            }
            users.push_back(u);
        }
    }
    doc->popScope();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].id, "7");
    EXPECT_EQ(users[0].name, "Ada");
    EXPECT_EQ(users[0].game, "Brainloaf");
    EXPECT_EQ(users[1].id, "8");
    EXPECT_EQ(users[1].game, "");
    EXPECT_EQ(totalPages, "4");
}

TEST(GWXmlDocument, ACutReplyKeepsWhatCameBeforeTheCut) {
    auto doc = parse("<resources><user><id>1</id></user><user><id>2</id><name>Half a na");
    EXPECT_EQ(doc->scopeDepth(), 4u);  // root, then resources, user and name left open
    GWPointer<GWXmlElement> resources = doc->documentRoot();
    ASSERT_EQ(resources->getChildCount(), 2u);
    GWPointer<GWXmlElement> cut = resources->getChildAt(1)->getChildWithName("name", false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getValue(), "Half a na");
    EXPECT_TRUE(cut->hasValue());
    GWPointer<GWXmlElement> open = resources->getChildAt(1);
    EXPECT_FALSE(open->hasValue());
}

TEST(GWXmlDocument, EmptyOrBrokenRepliesReadAsNothing) {
    for (const std::string& text : {std::string(), std::string("not xml"), std::string("\xFF\xFE<\0r\0", 6)}) {
        auto doc = parse(text);
        EXPECT_FALSE(doc->documentRoot());
        EXPECT_FALSE(doc->readNextElement());
        EXPECT_EQ(doc->getElementValue("a.b"), "");
        std::string v;
        EXPECT_FALSE(doc->nextValueAtCurrentScopeWithKey("a", v));
        EXPECT_FALSE(doc->pushNextUnreadScopeWithNameIfAvailable("resources"));
        doc->pushNextScope("resources");
        EXPECT_FALSE(doc->readNextElement());
    }
    auto empty = GWXmlDocument::xmlDocumentWithData(nullptr, 0);
    EXPECT_FALSE(empty->documentRoot());
}

TEST(GWXmlDocument, PopsBeyondTheRootLeaveAnEmptyStack) {
    auto doc = parse("<resources><x/></resources>");
    doc->popScope();
    doc->popScope();
    EXPECT_EQ(doc->scopeDepth(), 0u);
    EXPECT_FALSE(doc->readNextElement());
    EXPECT_EQ(doc->getCurrentScopeShortName(), "");
    doc->pushNextUnreadScope();
    EXPECT_EQ(doc->scopeDepth(), 0u);
    doc->pushNextScope("ignored");  // an empty stack enters the document root, unread
    EXPECT_EQ(doc->getCurrentScopeShortName(), "resources");
    EXPECT_FALSE(doc->documentRoot()->isRead());
    doc->pushNextUnreadScope();
    EXPECT_EQ(doc->getCurrentScopeShortName(), "x");
    doc->popScope();
    doc->pushNextUnreadScope();  // none left: an empty scope
    EXPECT_FALSE(doc->activeElement());
    EXPECT_EQ(doc->scopeDepth(), 2u);
}

TEST(GWXmlDocument, SectionedReplyWalk) {
    auto doc = parse(
        "<resource_sections><resource_section><name>Friends</name><resources><user><id>1</id></user></resources>"
        "</resource_section><resource_section><identifier>all</identifier><resources/></resource_section>"
        "</resource_sections>");
    ASSERT_TRUE(doc->pushNextUnreadScopeWithNameIfAvailable("resource_sections"));
    std::vector<std::string> titles;
    int users = 0;
    while (doc->pushNextUnreadScopeWithNameIfAvailable("resource_section")) {
        std::string title = "-";
        doc->nextValueAtCurrentScopeWithKey("name", title);
        titles.push_back(title);
        doc->pushNextScope("resources");
        while (doc->readNextElement()) ++users;
        doc->popScope();
        doc->popScope();
    }
    doc->popScope();
    EXPECT_EQ(titles, (std::vector<std::string>{"Friends", "-"}));
    EXPECT_EQ(users, 1);
    EXPECT_FALSE(doc->pushNextUnreadScopeWithNameIfAvailable("resource_sections"));
}

TEST(GWXmlDocument, DeepRepliesStopAtTheNestingLimitAndFreeCleanly) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<d>";
    auto doc = parse(deep);
    int depth = 0;
    for (GWPointer<GWXmlElement> e = doc->documentRoot(); e; e = e->getChildAt(0)) ++depth;
    EXPECT_EQ(depth, 1024);
    // A tree built by hand far deeper than the parser allows still frees without recursing.
    GWPointer<GWXmlElement> top(new GWXmlElement("top"));
    GWXmlElement* at = top.get();
    for (int i = 0; i < 100000; ++i) {
        auto* child = new GWXmlElement("c");
        at->addChild(child);
        at = child;
    }
    top.reset();
}

// The unread look-ups resume where earlier ones stopped; whatever mix of look-ups runs, each answers
// what a scan from the first child would.
TEST(GWXmlDocument, UnreadLookupsAgreeWithAPlainScan) {
    const char* const kNames[] = {"a", "b", "c"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 20; ++round) {
        std::string text = "<r>";
        std::vector<std::string> model;  // the children's names
        const int count = 1 + static_cast<int>(next(40));
        for (int i = 0; i < count; ++i) {
            model.emplace_back(kNames[next(3)]);
            text += "<" + model.back() + ">" + std::to_string(i) + "</" + model.back() + ">";
        }
        auto doc = parse(text + "</r>");
        GWPointer<GWXmlElement> r = doc->documentRoot();
        ASSERT_TRUE(r);
        std::vector<bool> read(model.size(), false);
        // The index a scan from the first child finds, or -1.
        auto scan = [&](const char* name) {
            for (size_t i = 0; i < model.size(); ++i)
                if (!read[i] && (!name || model[i] == name)) return static_cast<int>(i);
            return -1;
        };
        auto indexOf = [](const GWPointer<GWXmlElement>& e) { return e ? std::stoi(std::string(e->getValue())) : -1; };
        for (int step = 0; step < 60; ++step) {
            const char* name = kNames[next(3)];
            switch (next(5)) {
            case 0: {
                const int want = scan(nullptr);
                ASSERT_EQ(indexOf(r->dequeueNextUnreadChild()), want) << round << "/" << step;
                if (want >= 0) read[static_cast<size_t>(want)] = true;
                break;
            }
            case 1: {
                const int want = scan(name);
                ASSERT_EQ(indexOf(r->dequeueNextUnreadChild(name)), want) << round << "/" << step;
                if (want >= 0) read[static_cast<size_t>(want)] = true;
                break;
            }
            case 2: {
                const int want = scan(name);
                std::string value = "none";
                ASSERT_EQ(r->getValueWithName(name, value, true), want >= 0);
                ASSERT_EQ(value, want >= 0 ? std::to_string(want) : "none") << round << "/" << step;
                if (want >= 0) read[static_cast<size_t>(want)] = true;
                break;
            }
            case 3:
                ASSERT_EQ(indexOf(r->getChildWithName(name, true)), scan(name)) << round << "/" << step;
                break;
            default:
                // Marked read from outside the look-ups.
                if (!model.empty()) {
                    const size_t at = next(static_cast<uint32_t>(model.size()));
                    r->getChildAt(static_cast<unsigned>(at))->markRead();
                    read[at] = true;
                }
                break;
            }
        }
    }
}

// Taking every child of a long list in turn, by name or not, costs time in proportion to the list: a
// look-up that scanned from the first child each time would take minutes here.
TEST(GWXmlDocument, TakingEveryChildOfALongListStaysLinear) {
    constexpr int kPairs = 100000;
    std::string text = "<r>";
    text.reserve(static_cast<size_t>(kPairs) * 18 + 8);
    for (int i = 0; i < kPairs; ++i) text += "<a>1</a> <b>2</b>\n";
    auto doc = parse(text + "</r>");
    GWPointer<GWXmlElement> r = doc->documentRoot();
    ASSERT_TRUE(r);
    int named = 0;
    while (r->dequeueNextUnreadChild("a")) ++named;
    EXPECT_EQ(named, kPairs);
    int rest = 0;
    for (GWPointer<GWXmlElement> e; (e = r->dequeueNextUnreadChild());) {
        if (e->getName() != "b") break;
        ++rest;
    }
    EXPECT_EQ(rest, kPairs);
    doc->pushNextScope("r");
    EXPECT_FALSE(doc->readNextElement());
}

// An element's text reads back as it was appended, in any pieces, short enough to stand in the
// element or not, before and after the element gained attributes and children.
TEST(GWXmlDocument, TextsReadBackAsAppendedInAnyPieces) {
    std::mt19937 rng(31);
    for (int round = 0; round < 300; ++round) {
        GWPointer<GWXmlElement> e(new GWXmlElement("t"));
        std::string expected;
        const int pieces = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < pieces; ++i) {
            std::string piece(rng() % (rng() % 4 == 0 ? 600 : 12), 'a');
            for (char& c : piece) c = static_cast<char>('a' + rng() % 26);
            e->appendValue(piece.data(), piece.size());
            expected += piece;
            if (rng() % 5 == 0) e->addChild(new GWXmlElement("c"));
            if (rng() % 5 == 0) e->setAttributes(GWXmlAttributes{{"k", piece}});
            ASSERT_EQ(e->getValue(), expected) << "round " << round << ", piece " << i;
        }
        EXPECT_GE(e->heldBytes(), sizeof(GWXmlElement) + (expected.size() > 8 ? expected.size() : 0));
    }
}

// A reply's tree holds at most six times the reply's bytes (and an allowance): a reply of elements of
// a few bytes each stops being read there, as a malformed one does, saying why and keeping what was
// read; honest replies, and hostile ones that cost less, are read whole within the same bound.
TEST(GWXmlDocument, ATreeHoldsAtMostSixTimesItsReply) {
    auto repeated = [](const std::string& head, const std::string& unit, const std::string& tail) {
        std::string s = head;
        while (s.size() < 400000) s += unit;
        return s + tail;
    };
    std::string nest, distinct = "<r>", attributes = "<e";
    for (int i = 0; i < 300; ++i) nest += "<d>";
    for (int i = 0; i < 300; ++i) nest += "</d>";
    for (int i = 0; distinct.size() < 400000; ++i) distinct += "<n" + std::to_string(i) + "/>";
    for (int i = 0; i < 1000; ++i) attributes += " a" + std::to_string(i) + "=''";
    struct Shape {
        const char* name;
        std::string text;
        bool whole;
    };
    const Shape shapes[] = {
        {"empty elements", repeated("<r>", "<a/>", "</r>"), false},
        {"nests side by side", repeated("<r>", nest, "</r>"), false},
        {"text between children", repeated("<r>", "x<b/>", "</r>"), false},
        {"a name each", distinct + "</r>", false},
        {"users", repeated("<resources>", "<user><id>100001</id><name>Player 100001</name><online>true</online></user>",
                           "</resources>"), true},
        {"scores", repeated("<scores>", "<s r='1234'><p>23</p><v>8638</v><t>a&lt;b</t><ok/></s>\n", "</scores>"), true},
        {"ids", repeated("<r>", "<id>12345</id>", "</r>"), true},
        {"long names", repeated("<r>", "<" + std::string(70, 'n') + "/>", "</r>"), true},
        {"tags of many attributes", repeated("<r>", attributes + "/>", "</r>"), true},
        {"one long text", repeated("<r><t>", "a line of text &amp; more\r\n", "</t></r>"), true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        auto doc = parse(shape.text);
        const size_t bound = GWXmlDocument::kTreeBytesPerReplyByte * shape.text.size() + GWXmlDocument::kTreeBytesAllowance;
        EXPECT_EQ(doc->isWellFormed(), shape.whole);
        // Checked after each element: at most the last one lies past the bound.
        EXPECT_LE(doc->treeBytes(), bound + 256);
        if (shape.whole) {
            EXPECT_EQ(doc->parseError(), "");
        } else {
            EXPECT_EQ(doc->parseError(), "the reply's tree needs more than 6 times its bytes");
            EXPECT_GT(doc->treeBytes(), bound);
            ASSERT_TRUE(doc->documentRoot());
            EXPECT_GT(doc->documentRoot()->getChildCount(), 0u);
        }
    }
    // A malformed reply says why and where.
    EXPECT_EQ(parse("<a>\n<b></c></a>")->parseError(), "Expected 'b', found 'c' at line 2, column 6");
}

// Names are shared between elements; a very long name or one past the shared table's limit is still
// given back exactly. Those are held by count: the trees that hold one share it, and it goes with the
// last of them, so a new reply makes it anew.
TEST(GWXmlDocument, EveryNameComesBackAsWrittenAndCountedOnesGoWithTheirTrees) {
    const std::string longName(300, 'n');
    std::string text = "<r><" + longName + ">x</" + longName + ">";
    for (int i = 0; i < 5000; ++i) text += "<name" + std::to_string(i) + ">the value of a field</name" + std::to_string(i) + ">";
    auto doc = parse(text + "</r>");
    ASSERT_TRUE(doc->isWellFormed());
    GWPointer<GWXmlElement> r = doc->documentRoot();
    ASSERT_EQ(r->getChildCount(), 5001u);
    unsigned i = 0;
    for (const auto& child : r->getChildren()) {
        ASSERT_EQ(child->getName(), i == 0 ? longName : "name" + std::to_string(i - 1));
        ++i;
    }
    EXPECT_EQ(r->getChildWithName(longName, false)->getValue(), "x");

    std::string longNames = "<r>";
    for (int i = 0; i < 100; ++i) longNames += "<" + longName + std::to_string(i) + ">v</" + longName + std::to_string(i) + ">";
    longNames += "</r>";
    auto madeBy = [&](Ref<GWXmlDocument>* kept) {
        const size_t before = GWXmlNames::bytesMadeOnThisThread();
        *kept = parse(longNames);
        return GWXmlNames::bytesMadeOnThisThread() - before;
    };
    Ref<GWXmlDocument> first, second, third;
    const size_t made = madeBy(&first);
    EXPECT_GT(made, 100 * longName.size());
    EXPECT_EQ(madeBy(&second), 0u);  // shared with the first tree
    first = nullptr;
    second = nullptr;
    EXPECT_EQ(madeBy(&third), made);  // gone with both, made anew
}

}  // namespace
}  // namespace gw

namespace gw {
namespace {

// Trees built on one thread and freed on another, with threads ending between, leave every live tree
// intact: no element's memory is handed out twice.
TEST(GWXmlDocument, TreesMoveBetweenThreadsAndOutliveThem) {
    auto reply = [](int n) {
        std::string s = "<r>";
        for (int i = 0; i < 300; ++i) s += "<e>" + std::to_string(n * 1000 + i) + "</e>";
        return s + "</r>";
    };
    auto intact = [&](const Ref<GWXmlDocument>& doc, int n) {
        const auto root = doc->documentRoot();
        if (!root || root->getChildCount() != 300) return false;
        for (unsigned i = 0; i < 300; ++i)
            if (root->getChildAt(i)->getValue() != std::to_string(n * 1000 + static_cast<int>(i))) return false;
        return true;
    };
    std::vector<Ref<GWXmlDocument>> kept(4);
    for (int round = 0; round < 3; ++round) {
        std::thread([&] { kept[0] = parse(reply(0)); kept[1] = parse(reply(1)); }).join();
        kept[2] = parse(reply(2));
        std::thread([&] { kept[0] = nullptr; kept[2] = nullptr; kept[3] = parse(reply(3)); }).join();
        kept[0] = parse(reply(0));
        std::thread([&] { kept[2] = parse(reply(2)); }).join();
        for (int n = 0; n < 4; ++n) EXPECT_TRUE(intact(kept[n], n)) << "round " << round << ", tree " << n;
        kept[1] = nullptr;
    }
}

}  // namespace
}  // namespace gw
