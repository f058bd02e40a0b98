// Our parser beside expat: on well-formed documents both must report the same events, fed whole or
// a few bytes at a time; on malformed ones both must refuse, ours with its own code and position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sdk/kernel/xml/XMLParser.h"
#include "tests/sdk/kernel/xml/XmlEventLog.h"

namespace gw::test {
namespace {

// Builds a reply in the shape of a server's user list, its length set by the number of users. Each
// user adds nested elements, indentation, an entity and a character reference, so a long reply
// repeats these at many different offsets.
std::string serverReply(int users) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n"
        "  <pagination_header>\n    <current_page>2</current_page>\n    <per_page>25</per_page>\n"
        "    <total_pages>9</total_pages>\n    <total_entries>214</total_entries>\n  </pagination_header>\n";
    for (int i = 0; i < users; ++i) {
        // Ids start at 1000 and derive from the index: user 3 has id 1003, high score id 10031 and
        // score 111.
        const std::string id = std::to_string(1000 + i);
        s += "  <user>\n    <id>" + id + "</id>\n    <name>Player &amp; friend " + id +
             "</name>\n    <online>true</online>\n    <last_played_game>\n      <id>77</id>\n"
             "      <name>Brainloaf</name>\n    </last_played_game>\n    <scores>\n"
             "      <high_score><id>" + id + "1</id><score>" + std::to_string(i * 37) +
             "</score><display_text>&#x2605; " + std::to_string(i) + " pts</display_text></high_score>\n"
             "    </scores>\n  </user>\n";
    }
    s += "  <server_notification><message>Welcome back</message></server_notification>\n</resources>\n";
    return s;
}

// Each entry must be accepted by expat as well as by our parser, since the test asserts both; a
// document that only one of them takes belongs in a table of refusals. Entries are made from C
// literals, so a zero byte written in one would cut it short there.
std::vector<std::string> wellFormedCorpus() {
    return {
        "<a/>",
        "<a></a>",
        "<?xml version=\"1.0\"?><a>text</a>",
        "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n<a b='1' c=\"2\">x</a>\n",
        "<?xml version=\"1.0\" standalone=\"no\" ?><a/>",
        serverReply(1),
        serverReply(40),
        "<resource_sections><table_meta_data><user><id>1</id></user></table_meta_data>"
        "<resource_section><name>Friends</name><identifier>f</identifier><resources/></resource_section>"
        "</resource_sections>",
        // References.
        "<a>&lt;&gt;&amp;&apos;&quot; &#65;&#x42;&#x10FFFF;&#xe9;&#233;</a>",
        "<a t=\"&lt;&amp;&#x41;&#10;&#9;&#13;x\">v</a>",
        // Attribute value normalisation: tab, line feed, CR LF and CR become single spaces.
        "<a t=\"1\t2\n3\r\n4\r5\"/>",
        "<a t='it&apos;s \"quoted\"' u=\"it's\"/>",
        // Line ends in text, comments, instructions and CDATA.
        "<a>one\r\ntwo\rthree\n\r\nfour<!--c\r\nd--><?p x\r\ny?><![CDATA[e\r\nf]]></a>",
        // CDATA, comments, processing instructions.
        "<a><![CDATA[<not> &markup; ]] ]>]]></a>",
        "<a><![CDATA[]]>x<![CDATA[ ]]></a>",
        "<!-- before --><?pi data?>\n<a><!----><!-- - --><?target?><?t   spaced data ?></a><!--after--><?post x?>\n",
        "<?xml-stylesheet href=\"s.css\" type=\"text/css\"?><a/>",
        // Whitespace between and around elements, mixed content.
        "\n\n  <a>\n  <b> </b>\n  text <c/> more\t\n</a>\n\n",
        "<a>x]y]]z]</a>",
        // Document type declarations without an internal subset.
        "<!DOCTYPE a><a/>",
        "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
        "<!DOCTYPE a PUBLIC \"-//Brainloaf//DTD Reply 1.0//EN\" 'http://example.invalid/r.dtd' ><a/>",
        "<!DOCTYPE a PUBLIC \"\r\n -//Brainloaf//DTD  \n Reply 1.0//EN \" 'r.dtd'><a/>",
        // Namespaces.
        "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:x p:a=\"1\" b=\"2\"><y/></p:x><z xmlns=\"\"/></r>",
        "<p:r xmlns:p=\"urn:one\"><p:c xmlns:p=\"urn:two\"/><p:d/></p:r>",
        "<r xml:lang=\"en\" xml:space=\"preserve\"><a xmlns:q='urn:q' q:x='1' q:y='2'/></r>",
        "<r xmlns='urn:a'><a xmlns='urn:b'><b/></a><c/></r>",
        // Names with letters beyond ASCII, digits, dots, hyphens and combining characters.
        "<\xC3\xA9l\xC3\xA8ve n\xC2\xB7m=\"1\" _x.y-z=\"2\"><\xE4\xB8\xAD\xE6\x96\x87/><\xCE\xB1\xCC\x81/></\xC3\xA9l\xC3\xA8ve>",
        // UTF-8 text, with and without a byte-order mark.
        "<a>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2</a>",
        "\xEF\xBB\xBF<a>bom</a>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>bom</a>",
        // Latin-1 and US-ASCII.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a \xE9=\"\xFF\">caf\xE9 \xA3 \xC0</a>",
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xE9</a>",
        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a>plain</a>",
        // Deep, but within the limit.
        std::string(200 * 3, ' ').replace(0, 600, [] {
            // The 600 blanks are replaced whole by these 200 start tags of three characters each,
            // and the 200 end tags are appended after them, giving one chain of elements 200 deep.
            std::string s;
            for (int i = 0; i < 200; ++i) s += "<d>";
            return s;
        }()) + [] {
            std::string s;
            for (int i = 0; i < 200; ++i) s += "</d>";
            return s;
        }(),
        // Long text and attribute values spanning many input blocks.
        "<a v=\"" + std::string(3000, 'v') + "\">" + std::string(5000, 't') + "&amp;" + std::string(2000, 'u') + "</a>",
        "<a><!--" + std::string(3000, '-').replace(0, 3000, std::string(1500, 'c') + std::string(1500, 'd')) +
            "--><![CDATA[" + std::string(4000, 'x') + "]]></a>",
    };
}

// Expat reads each document once and its event log is the reference; our parser then reads the
// same bytes in several cuttings, and each log must equal that one.
TEST(ExpatComparison, WellFormedDocumentsGiveTheSameEvents) {
    for (const std::string& doc : wellFormedCorpus()) {
        SCOPED_TRACE(doc.substr(0, 120));
        const ParseOutcome expat = parseWithExpat(doc);
        // A refusal here points at the corpus or at expat, not at our parser. As an ASSERT it ends
        // the test, so later documents are not tried.
        ASSERT_TRUE(expat.ok) << "the reference refuses: " << expat.errorMessage;
        // Zero feeds the document whole. One byte at a time splits each multi-byte character, CR
        // LF pair, reference and closing mark; seven puts the cuts at 7, 14, 21 and so on, inside
        // some tokens and between others.
        for (int chunk : {0, 1, 7}) {
            const ParseOutcome ours = parseWithOurs(doc, chunk);
            ASSERT_TRUE(ours.ok) << "chunk " << chunk << ": " << ours.errorMessage << " at " << ours.line << ":"
                                 << ours.column;
            // The cutting must leave no trace: text that arrives in many pieces has to give the
            // same log as text that arrives in one.
            EXPECT_EQ(ours.events, expat.events) << "chunk " << chunk;
        }
    }
}

// A refused document with the exact error our parser must give. The message is compared in full,
// with the names and quotes filled in, so a change of wording in the parser has to be made here
// too.
struct Malformed {
    const char* document;
    int code;
    const char* message;
    int line;
    // Counted from 1. Where input ends too early it is one past the last character: "<a>" gives 4.
    // For a mismatched end tag it is the start of the name, after "</".
    int column;
};

// Our code, message and position for each; expat must refuse each as well.
const Malformed kMalformed[] = {
    {"", XMLERR_EXPECTED, "Expected 'document element'", 1, 1},
    {"  \n ", XMLERR_EXPECTED, "Expected 'document element'", 2, 2},
    {"<a>", XMLERR_TAG_NOT_CLOSED, "Tag 'a' was not closed", 1, 4},
    {"<a><b>text", XMLERR_TAG_NOT_CLOSED, "Tag 'b' was not closed", 1, 11},
    {"<a></b>", XMLERR_EXPECTED_FOUND, "Expected 'a', found 'b'", 1, 6},
    {"<a/></a>", XMLERR_END_TAG_UNEXPECTED, "End tag 'a' was not expected here", 1, 7},
    {"<a/><b/>", XMLERR_ONLY_ONE_TOP_LEVEL, "Only one top level element is allowed", 1, 5},
    {"<a>]]></a>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 4},
    {"x<a/>", XMLERR_INVALID_AT_TOP_LEVEL, "Invalid at the top level of the document", 1, 1},
    {"<a/>\n  x", XMLERR_INVALID_AT_TOP_LEVEL, "Invalid at the top level of the document", 2, 3},
    {"<a/>&amp;", XMLERR_INVALID_AT_TOP_LEVEL, "Invalid at the top level of the document", 1, 5},
    {"<![CDATA[x]]><a/>", XMLERR_INVALID_AT_TOP_LEVEL, "Invalid at the top level of the document", 1, 1},
    {"< a/>", XMLERR_WHITESPACE_NOT_ALLOWED, "Whitespace not allowed here", 1, 2},
    {"<1a/>", XMLERR_INVALID_NAME, "Invalid name", 1, 2},
    {"<a b=\"1\"c=\"2\"/>", XMLERR_WHITESPACE_REQUIRED, "Whitespace required", 1, 9},
    {"<a b/>", XMLERR_EXPECTED, "Expected '='", 1, 5},
    {"<a b=1/>", XMLERR_EXPECTED, "Expected 'String'", 1, 6},
    {"<a b='<'/>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 7},
    {"<a b='1' b='2'/>", XMLERR_DUPLICATE_ATTRIBUTE, "Duplicate attribute 'b'", 1, 10},
    {"<p:a/>", XMLERR_UNDEFINED_PREFIX, "Undefined namespace prefix 'p'", 1, 2},
    {"<a p:b='1'/>", XMLERR_UNDEFINED_PREFIX, "Undefined namespace prefix 'p'", 1, 4},
    {"<a xmlns:p=''/>", XMLERR_INVALID_ATTRIBUTE_VALUE, "Invalid value for attribute 'xmlns:p'", 1, 4},
    {"<a>\x01</a>", XMLERR_ILLEGAL_CHARACTER, "Illegal character", 1, 4},
    {"<a>&#0;</a>", XMLERR_ILLEGAL_CHARACTER, "Illegal character", 1, 4},
    {"<a>&#xD800;</a>", XMLERR_ILLEGAL_CHARACTER, "Illegal character", 1, 4},
    {"<a>&#x110000;</a>", XMLERR_ILLEGAL_CHARACTER, "Illegal character", 1, 4},
    {"<a>\xEF\xBF\xBE</a>", XMLERR_ILLEGAL_CHARACTER, "Illegal character", 1, 4},
    {"<a>&#x;</a>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 7},
    {"<a>&#12a;</a>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 8},
    {"<a>&#65", XMLERR_EXPECTED, "Expected ';'", 1, 8},
    {"<a>& b</a>", XMLERR_INVALID_NAME, "Invalid name", 1, 5},
    {"<a>\xC3\x28</a>", XMLERR_ENCODING, "Encoding error", 1, 4},
    {"<a>\xC0\xAF</a>", XMLERR_ENCODING, "Encoding error", 1, 4},
    {"<a>\xE0\x80\xAF</a>", XMLERR_ENCODING, "Encoding error", 1, 4},
    {"<a>\xE2\x82", XMLERR_ENCODING, "Encoding error", 1, 4},
    {"<a><!-- a -- b --></a>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 11},
    {"<a><!-- x", XMLERR_EXPECTED, "Expected '-->'", 1, 10},
    {"<a><![CDATA[x", XMLERR_EXPECTED, "Expected ']]>'", 1, 14},
    {"<a><?xml version='1.0'?></a>", XMLERR_INVALID_DECLARATION, "Invalid xml declaration", 1, 6},
    {" <?xml version='1.0'?><a/>", XMLERR_INVALID_DECLARATION, "Invalid xml declaration", 1, 4},
    {"<?xml encoding='UTF-8'?><a/>", XMLERR_INVALID_DECLARATION, "Invalid XML declaration", 1, 7},
    {"<?xml version='1.0' standalone='maybe'?><a/>", XMLERR_INVALID_DECLARATION, "Invalid XML declaration", 1, 39},
    {"<?xml version='1.0' encoding='EBCDIC'?><a/>", XMLERR_UNSUPPORTED_ENCODING, "Unsupported encoding 'EBCDIC'", 1, 1},
    {"<!DOCTYPE a FOO><a/>", XMLERR_EXPECTED, "Expected 'PUBLIC or SYSTEM'", 1, 13},
    {"<a/><!DOCTYPE a>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 5},
    {"<a", XMLERR_EXPECTED, "Expected '>'", 1, 3},
    {"<a b='1", XMLERR_EXPECTED, "Expected '''", 1, 8},
    {"<a></a", XMLERR_EXPECTED, "Expected '>'", 1, 7},
    {"<a>\n<b>\r\n</c>", XMLERR_EXPECTED_FOUND, "Expected 'b', found 'c'", 3, 3},
    // Line feeds and multi-byte characters packed in eight-byte words: lines and columns in characters.
    {"<a>\n  <b>caf\xC3\xA9\n  \xE2\x82\xAC\xE2\x82\xAC x\n\n</b>\n  </c>", XMLERR_EXPECTED_FOUND,
     "Expected 'a', found 'c'", 6, 5},
    {"<a><!x></a>", XMLERR_INVALID_TOKEN, "Invalid token", 1, 4},
};

// Documents the reference accepts and we refuse on purpose: a version other than 1.0, a byte-order
// mark contradicted by the declaration, an internal subset (entity declarations are not
// processed), an xml:space value other than default or preserve.
const Malformed kRefusedByOursOnly[] = {
    {"<?xml version='2.0'?><a/>", XMLERR_INVALID_DECLARATION, "Invalid XML declaration", 1, 20},
    {"\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><a/>", XMLERR_ENCODING_SWITCH,
     "Switch from encoding 'UTF-8' to 'ISO-8859-1' is not supported", 1, 1},
    {"<!DOCTYPE a [<!ENTITY e 'x'>]><a/>", XMLERR_INVALID_DECLARATION, "Invalid doctype declaration", 1, 13},
    {"<a xml:space='keep'/>", XMLERR_INVALID_ATTRIBUTE_VALUE, "Invalid value for attribute 'xml:space'", 1, 4},
    {"\xFF\xFE<\0a\0/\0>\0", XMLERR_UNSUPPORTED_ENCODING, "Unsupported encoding 'UTF-16'", 1, 1},
};

// Checks one table entry against our parser, whole and byte by byte. Code, message, line and
// column must agree for both, so an error may not depend on how much input had arrived when it was
// found.
void expectRefusal(const Malformed& m) {
    // The UTF-16 entry holds zero bytes, so strlen stops after 3 of its 10 bytes: the two of the
    // mark and '<'. The 7 added cover the rest. Another entry starting with 0xFF would get the
    // same 7, so its literal must be at least that much longer than strlen says.
    const std::string document(m.document, std::strlen(m.document) + (m.document[0] == '\xFF' ? 7 : 0));
    for (int chunk : {0, 1}) {
        const ParseOutcome ours = parseWithOurs(document, chunk);
        EXPECT_FALSE(ours.ok);
        EXPECT_EQ(ours.errorCode, m.code) << "chunk " << chunk;
        EXPECT_EQ(ours.errorMessage, m.message) << "chunk " << chunk;
        EXPECT_EQ(ours.line, m.line) << "chunk " << chunk;
        EXPECT_EQ(ours.column, m.column) << "chunk " << chunk;
    }
}

// Only our parser runs here, because expat would not refuse these documents.
TEST(ExpatComparison, DeliberateRefusalsCarryTheirCode) {
    for (const Malformed& m : kRefusedByOursOnly) {
        SCOPED_TRACE(m.document);
        expectRefusal(m);
    }
}

TEST(ExpatComparison, MalformedDocumentsAreRefusedByBoth) {
    for (const Malformed& m : kMalformed) {
        SCOPED_TRACE(m.document);
        // Asked first, so that an entry expat accepts shows up as a wrong table entry, apart from
        // any mismatch in our own code or position. Being an EXPECT, it lets our side be checked
        // anyway.
        EXPECT_FALSE(parseWithExpat(m.document).ok) << "the reference accepts it";
        expectRefusal(m);
    }
}

// Without a byte-order mark, a document whose first character ('<' or white space) stands in two- or
// four-byte units is taken as wide text, as the reference takes it, whichever way round the bytes
// go. We read no wide encoding without a declaration naming it, so each is refused alike, at its
// start; the reference reads the two-byte ones.
TEST(ExpatComparison, WideDocumentsWithoutAMarkAreRefusedAlike) {
    // Widens each ASCII character to a unit of the given width, with zeros for the other bytes. At
    // width 2 '<' becomes 3C 00 in little-endian order and 00 3C in big-endian order.
    auto inUnits = [](const std::string& ascii, int width, bool bigEndian) {
        std::string wide;
        for (char c : ascii) {
            std::string unit(static_cast<size_t>(width), '\0');
            // The character's byte is last in a big-endian unit and first in a little-endian one.
            unit[bigEndian ? unit.size() - 1 : 0] = c;
            wide += unit;
        }
        return wide;
    };
    // The first character decides how the bytes are taken, so each kind of white space leads once,
    // besides '<' itself.
    for (const char* lead : {"", " ", "\n", "\t", "\r\n  "}) {
        for (int width : {2, 4}) {
            for (bool bigEndian : {false, true}) {
                const std::string document = inUnits(std::string(lead) + "<a>t</a>", width, bigEndian);
                SCOPED_TRACE(testing::Message() << "lead '" << lead << "', width " << width
                                                << (bigEndian ? ", big-endian" : ", little-endian"));
                // Expat reads UTF-16 without a declaration, so it must accept the two-byte forms;
                // it is not asked about the four-byte ones.
                if (width == 2) {
                    EXPECT_TRUE(parseWithExpat(document).ok) << "the reference refuses it";
                }
                for (int chunk : {0, 1}) {
                    const ParseOutcome ours = parseWithOurs(document, chunk);
                    EXPECT_FALSE(ours.ok);
                    EXPECT_EQ(ours.errorCode, XMLERR_EXPECTED) << "chunk " << chunk;
                    EXPECT_EQ(ours.errorMessage, "Expected 'EncodingDecl'") << "chunk " << chunk;
                    EXPECT_EQ(ours.line, 1) << "chunk " << chunk;
                    EXPECT_EQ(ours.column, 1) << "chunk " << chunk;
                }
            }
        }
    }
}

// One element of thousands of attributes in shuffled order, prefixed or not: the same events as the
// reference's; a name written twice, anywhere among them, refused by both, ours at the second one.
TEST(ExpatComparison, ManyAttributesInAnyOrderAndARepeatAmongThem) {
    // The fixed seed makes a failure repeatable with the same standard library. The generator's
    // numbers are laid down by the standard, but how std::shuffle uses them is not.
    std::mt19937 rng(31);
    std::vector<std::string> names;
    // Every fourth name is prefixed: 4 gives "q:n4", 5 gives "attribute-5". The number keeps all
    // names distinct, so the only repeats are those added further down.
    for (int i = 0; i < 4000; ++i) names.push_back((i % 4 ? "attribute-" : "q:n") + std::to_string(i));
    std::shuffle(names.begin(), names.end(), rng);
    std::vector<std::string> lines;
    // One attribute to a line, indented by two blanks, so an attribute's place in the list can be
    // read from the error's line. The entity makes each value need decoding.
    for (size_t i = 0; i < names.size(); ++i) lines.push_back("\n  " + names[i] + "=\"v&amp;" + std::to_string(i) + "\"");
    auto document = [](const std::vector<std::string>& attributeLines) {
        std::string d = "<r xmlns:q='urn:q'><e";
        for (const std::string& line : attributeLines) d += line;
        return d + "/></r>";
    };
    const std::string whole = document(lines);
    const ParseOutcome expat = parseWithExpat(whole);
    ASSERT_TRUE(expat.ok) << expat.errorMessage;
    for (int chunk : {0, 7}) {
        const ParseOutcome ours = parseWithOurs(whole, chunk);
        ASSERT_TRUE(ours.ok) << ours.errorMessage;
        EXPECT_EQ(ours.events, expat.events) << "chunk " << chunk;
    }
    for (int round = 0; round < 4; ++round) {
        // The initialisers run left to right, so first is set before again uses it. As first is
        // below the size, the divisor is at least 1, and again lies between first + 1 and the
        // size, where the size means after the last attribute.
        const size_t first = rng() % names.size(), again = first + 1 + rng() % (names.size() - first);
        std::vector<std::string> repeated = lines;
        // Inserting behind the original keeps the new line the second of the two, the one our
        // parser must point at. Its different value shows that the name alone makes a duplicate.
        repeated.insert(repeated.begin() + static_cast<std::ptrdiff_t>(again), "\n  " + names[first] + "='x'");
        const std::string d = document(repeated);
        EXPECT_FALSE(parseWithExpat(d).ok) << "the reference accepts it";
        const ParseOutcome ours = parseWithOurs(d);
        EXPECT_FALSE(ours.ok);
        EXPECT_EQ(ours.errorCode, XMLERR_DUPLICATE_ATTRIBUTE);
        EXPECT_EQ(ours.errorMessage, "Duplicate attribute '" + names[first] + "'");
        EXPECT_EQ(ours.line, static_cast<int>(again) + 2);
        EXPECT_EQ(ours.column, 3);
    }
}

// Positions far into a long document, whose consumed bytes are counted and dropped on the way.
TEST(ExpatComparison, PositionsHoldDeepIntoALongDocument) {
    std::string document = "<list>\n";
    // Each item holds a letter of two bytes, so a count kept in bytes would drift from one kept in
    // characters.
    for (int i = 0; i < 3000; ++i) document += "  <item>n\xC3\xB8 " + std::to_string(i) + "</item>\n";
    document += "  <item>\xE2\x82\xAC</itm>";
    for (int chunk : {0, 1}) {
        const ParseOutcome ours = parseWithOurs(document, chunk);
        EXPECT_FALSE(ours.ok);
        EXPECT_EQ(ours.errorCode, XMLERR_EXPECTED_FOUND) << "chunk " << chunk;
        EXPECT_EQ(ours.line, 3002) << "chunk " << chunk;
        // Eight characters of indent and start tag, one euro sign and "</" come before the wrong
        // name, so it starts at 12. Counting the sign's three bytes would give 14.
        EXPECT_EQ(ours.column, 12) << "chunk " << chunk;
    }
}

}  // namespace
}  // namespace gw::test
