// The parser's own behaviour beyond what the reference comparison shows: how text reaches the
// callbacks, encodings, flags, limits, aborts, input failures and running out of memory.

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sdk/kernel/xml/XMLMemory.h"
#include "sdk/kernel/xml/XMLNameChars.h"
#include "sdk/kernel/xml/XMLParser.h"
#include "tests/sdk/kernel/xml/XmlEventLog.h"

namespace gw::test {
namespace {

// Feeds in-memory documents to the parser and checks the callbacks it makes, its result, and the
// error code, message and position it leaves behind. A Source is handed out block by block through
// readSource, while the handlers set by the Parser fixture turn each event into a string in Calls,
// which the tests compare with a list. Tests that need other data replace UserData, and then must
// also replace or clear the handlers that would cast it to Calls. Two tests compare instead of
// listing results: a reused parser against a new one, and the name character tables against Expat.
struct Source {
    std::string text;
    size_t at = 0;
    bool failAtEnd = false;  // report an input failure instead of the end
};

int readSource(unsigned char* buf, int wanted, int* got, void* data) {
    auto* s = static_cast<Source*>(data);
    const size_t n = std::min(static_cast<size_t>(wanted), s->text.size() - s->at);
    std::memcpy(buf, s->text.data() + s->at, n);
    s->at += n;
    *got = static_cast<int>(n);
    // The answer is 0 while text remains and 1 together with the last bytes, so the end needs no
    // extra call. An empty text ends at the first call with zero bytes.
    if (s->at < s->text.size()) return 0;
    return s->failAtEnd ? BIS_ERR_INPUT : 1;
}

// Records each callback as one entry, keeping runs separate (unlike the event log).
struct Calls {
    std::vector<std::string> list;
    int abortOn = -1;  // index of the call that answers XML_ABORT
    int errors = 0;
    // Call this only after adding the entry, since it compares the index of the newest one with
    // abortOn. The default of -1 matches no index.
    int answer() { return static_cast<int>(list.size()) - 1 == abortOn ? XML_ABORT : XML_OK; }
};

// The parser keeps a pointer to the calls member, so a fixture has to stay where it was
// constructed and must not be copied.
class Parser {
public:
    Parser() {
        parser_ = XMLParser_Create(nullptr);
        parser_->UserData = &calls;
        parser_->startElementHandler = [](void* u, const char* uri, const char* local, const char*, LPXMLVECTOR atts) {
            auto* c = static_cast<Calls*>(u);
            // The namespace goes in braces before the local name, as in "{urn:a}a". An empty URI
            // adds nothing, so a plain element reads "start a".
            std::string e = std::string("start ") + (*uri ? std::string("{") + uri + "}" : "") + local;
            for (int i = 0; i < atts->length; ++i) {
                auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, i));
                e += std::string(" ") + a->qname + "=" + a->value;
            }
            c->list.push_back(e);
            return c->answer();
        };
        parser_->endElementHandler = [](void* u, const char*, const char* local, const char*) {
            auto* c = static_cast<Calls*>(u);
            c->list.push_back(std::string("end ") + local);
            return c->answer();
        };
        parser_->charactersHandler = [](void* u, const char* s, int n) {
            auto* c = static_cast<Calls*>(u);
            // The text comes as a pointer and a length, so the string is built from both and does
            // not rely on a terminator.
            c->list.push_back("text " + std::string(s, static_cast<size_t>(n)));
            return c->answer();
        };
        parser_->ignorableWhitespaceHandler = [](void* u, const char*, int n) {
            auto* c = static_cast<Calls*>(u);
            c->list.push_back("space " + std::to_string(n));
            return c->answer();
        };
        // This handler receives the parser rather than the user data, so it reaches the counter
        // through UserData. A test that stores something else there must not run into an error
        // while this handler is set.
        parser_->errorHandler = [](LPXMLPARSER p) { ++static_cast<Calls*>(p->UserData)->errors; };
    }
    ~Parser() { XMLParser_Free(parser_); }

    // Starts a new event list and a new source, but keeps the error count, abortOn and the flags
    // and limits set on the parser. A null encoding leaves the choice to the document.
    int parse(const std::string& text, const char* encoding = nullptr) {
        calls.list.clear();
        source = Source{text};
        return XMLParser_Parse(parser_, readSource, &source, encoding);
    }
    LPXMLPARSER operator->() const { return parser_; }
    LPXMLPARSER get() const { return parser_; }

    Calls calls;
    Source source;

private:
    LPXMLPARSER parser_;
};

using Strings = std::vector<std::string>;

TEST(XMLParser, TextRunsArriveWholeWithReferencesReplaced) {
    Parser p;
    // The run spans many input blocks, so the single text entry below shows that the pieces were
    // joined before the callback.
    const std::string longRun(9000, 'x');
    ASSERT_EQ(p.parse("<a>&#x41;&#66;&lt;" + longRun + "&undeclared;&#x1F3B2;</a>"), 1);
    // &#x41; and &#66; become A and B, and U+1F3B2 becomes four UTF-8 bytes. The undeclared entity
    // stays in the text as written and is no error.
    EXPECT_EQ(p.calls.list, (Strings{"start a", "text AB<" + longRun + "&undeclared;\xF0\x9F\x8E\xB2", "end a"}));
}

TEST(XMLParser, WhitespaceBetweenElementsReachesOnlyTheIgnorableCallback) {
    Parser p;
    ASSERT_EQ(p.parse("\n<a>\r\n  <b> x </b>\t</a>\n"), 1);
    // The line break \r\n counts as one character, which with two spaces makes 3. Whitespace
    // outside the root is not reported, and " x " keeps its blanks because it is not whitespace
    // alone.
    EXPECT_EQ(p.calls.list, (Strings{"start a", "space 3", "start b", "text  x ", "end b", "space 1", "end a"}));
}

TEST(XMLParser, SplitFlagHandsLongRunsOverInPieces) {
    Parser p;
    p->XMLFlags |= XMLFLAG_SPLIT_TEXT;
    ASSERT_EQ(p.parse("<a>" + std::string(20000, 'y') + "</a>"), 1);
    size_t total = 0;
    // The first and last entries are the tags. The 5 taken off each entry in between is the length
    // of the "text " prefix.
    for (size_t i = 1; i + 1 < p.calls.list.size(); ++i) {
        const size_t piece = p.calls.list[i].size() - 5;
        EXPECT_GE(piece, 1u);
        EXPECT_LE(piece, 4096u + 512u);
        total += piece;
    }
    // More than five entries means at least four pieces of text besides the two tags.
    EXPECT_GT(p.calls.list.size(), 5u);
    EXPECT_EQ(total, 20000u);
}

// The input is asked for 512 bytes at a time, and what was consumed is dropped once past a thousand
// bytes, so a long document of short constructs is read through a buffer the size of its longest one.
TEST(XMLParser, InputComesInBlocksOf512AndTheBufferStaysNearTheLongestConstruct) {
    // Notes the size of each request before passing it on to the ordinary source.
    struct Counted {
        Source source;
        std::vector<int> asked;
    } counted;
    counted.source.text = "<list>";
    for (int i = 0; i < 20000; ++i) counted.source.text += "<item n='" + std::to_string(i) + "'>v</item>\n";
    counted.source.text += "<long>" + std::string(3000, 'x') + "</long></list>";
    LPXMLPARSER parser = XMLParser_Create(nullptr);
    ASSERT_NE(parser, nullptr);
    const int ok = XMLParser_Parse(
        parser,
        [](unsigned char* buf, int wanted, int* got, void* data) {
            auto* c = static_cast<Counted*>(data);
            c->asked.push_back(wanted);
            return readSource(buf, wanted, got, &c->source);
        },
        &counted, nullptr);
    EXPECT_EQ(ok, 1);
    // The document is 491,916 bytes: 960 full blocks and a last one of 396, so 961 requests. The
    // formula holds only while the length is no multiple of 512, which matters if the text is
    // changed.
    EXPECT_EQ(counted.asked.size(), counted.source.text.size() / 512 + 1);
    EXPECT_TRUE(std::all_of(counted.asked.begin(), counted.asked.end(), [](int n) { return n == 512; }));
    // The 3,000-byte run, the bytes kept before it and a block.
    EXPECT_LE(parser->reader->bufsize, 8192);
    XMLParser_Free(parser);
}

TEST(XMLParser, CallbackAnsweringAbortStopsTheParse) {
    Parser p;
    p.calls.abortOn = 1;  // the text
    EXPECT_EQ(p.parse("<a>x<b/></a>"), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_ABORTED);
    EXPECT_STREQ(p->ErrorString, "Parsing aborted");
    // The entry is recorded before the callback answers, so the aborted text is still listed, but
    // neither <b/> nor the end tag follows. The abort also reaches the error handler, once.
    EXPECT_EQ(p.calls.list, (Strings{"start a", "text x"}));
    EXPECT_EQ(p.calls.errors, 1);
}

TEST(XMLParser, EarlierCallbacksStandWhenAnErrorFollows) {
    Parser p;
    EXPECT_EQ(p.parse("<a><b>1</b><c>2</d></a>"), 0);
    // Events go out as the input is read: "2" has been delivered by the time </d> turns out not to
    // match <c>.
    EXPECT_EQ(p.calls.list, (Strings{"start a", "start b", "text 1", "end b", "start c", "text 2"}));
    EXPECT_EQ(p->ErrorCode, XMLERR_EXPECTED_FOUND);
    EXPECT_STREQ(p->ErrorString, "Expected 'c', found 'd'");
    EXPECT_EQ(p.calls.errors, 1);
}

TEST(XMLParser, Latin1IsDeliveredAsUtf8) {
    Parser p;
    // The mixed case of the name shows that encoding names are matched without regard to case. The
    // single byte E9 becomes the two bytes C3 A9.
    ASSERT_EQ(p.parse("<?xml version=\"1.0\" encoding=\"Iso-8859-1\"?><a>\xE9</a>"), 1);
    EXPECT_EQ(p.calls.list[1], "text \xC3\xA9");
    // Forced by the caller instead of declared.
    ASSERT_EQ(p.parse("<a>\xE9</a>", "ISO-8859-1"), 1);
    EXPECT_EQ(p.calls.list[1], "text \xC3\xA9");
}

TEST(XMLParser, EncodingRules) {
    struct Case {
        std::string document;
        const char* forced;
        int code;
        const char* message;
    };
    // The length is passed because the text contains zero bytes, at which a plain C string would
    // end. The digits are written as \x31 and \x30 since a digit right after \0 would be read as
    // part of an octal escape.
    const std::string utf16le("<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0\x31\0.\0\x30\0'\0?\0>\0<\0a\0/\0>\0", 48);
    const std::string utf16be("\0<\0?\0x\0m\0l\0 \0v\0e\0r\0s\0i\0o\0n\0=\0'\0\x31\0.\0\x30\0'\0 \0e\0n\0c\0o\0d\0i\0n\0g\0=\0'\0U\0T\0F\0-\0\x31\0\x36\0'\0?\0>", 78);
    // A forced encoding conflicts with a different declared one, but not with the same name in
    // other case. The lone byte E9 is an error in UTF-8, yet passes under US-ASCII. UTF-16 input
    // without an encoding declaration fails on the missing declaration, not on the encoding.
    const Case cases[] = {
        {"\xFE\xFF\0<", nullptr, XMLERR_UNSUPPORTED_ENCODING, "Unsupported encoding 'UTF-16'"},
        {std::string("\xFF\xFE\0\0<\0\0\0", 8), nullptr, XMLERR_UNSUPPORTED_ENCODING, "Unsupported encoding 'UCS-4'"},
        {utf16le, nullptr, XMLERR_EXPECTED, "Expected 'EncodingDecl'"},
        {utf16be, nullptr, XMLERR_UNSUPPORTED_ENCODING, "Unsupported encoding 'UTF-16'"},
        {"<a/>", "UTF-16", XMLERR_UNSUPPORTED_ENCODING, "Unsupported encoding 'UTF-16'"},
        {"<?xml version='1.0' encoding='UTF-8'?><a/>", "ISO-8859-1", XMLERR_ENCODING_SWITCH,
         "Switch from encoding 'ISO-8859-1' to 'UTF-8' is not supported"},
        {"<?xml version='1.0' encoding='utf-8'?><a/>", "UTF-8", XMLERR_NONE, ""},
        {"<a>\xE9</a>", nullptr, XMLERR_ENCODING, "Encoding error"},
        {"<?xml version='1.0' encoding='US-ASCII'?><a>\xE9</a>", nullptr, XMLERR_NONE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new parser for each case keeps the error of one from showing up in the next.
        Parser p;
        EXPECT_EQ(p.parse(c.document, c.forced), c.code == XMLERR_NONE ? 1 : 0);
        EXPECT_EQ(p->ErrorCode, c.code);
        EXPECT_STREQ(p->ErrorString, c.message);
    }
}

TEST(XMLParser, EncodingAliasCallbackRenamesEncodings) {
    Parser p;
    // The handler returns the name to use instead, or null for a name it does not map.
    p->encodingAliasHandler = [](void*, const char* name) -> const char* {
        return std::strcmp(name, "latin1") == 0 ? "ISO-8859-1" : nullptr;
    };
    ASSERT_EQ(p.parse("<?xml version='1.0' encoding='latin1'?><a>\xE9</a>"), 1);
    EXPECT_EQ(p.calls.list[1], "text \xC3\xA9");
}

TEST(XMLParser, NestingDeeperThanTheLimitFailsCleanly) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<d>";
        for (int i = 0; i < depth; ++i) s += "</d>";
        return s;
    };
    Parser p;
    // The limit is inclusive: 1,024 open elements pass and the next one fails.
    EXPECT_EQ(p.parse(nested(XML_DEFAULT_MAX_DEPTH)), 1);
    EXPECT_EQ(p.parse(nested(XML_DEFAULT_MAX_DEPTH + 1)), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_TOO_DEEP);
    EXPECT_STREQ(p->ErrorString, "Elements nested deeper than 1024 levels");
    // Columns start at 1 and each <d> takes three characters, so 3 * 1024 + 1 = 3073 is the "<" of
    // the first tag that is too deep.
    EXPECT_EQ(p->ErrorColumn, 3 * XML_DEFAULT_MAX_DEPTH + 1);
    // Far deeper than any stack could take when recursing: still just the error.
    EXPECT_EQ(p.parse(nested(200000)), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_TOO_DEEP);
    // The limit can be changed between parses. With 3, the elements a, b and c fit and d is the
    // fourth.
    p->MaxDepth = 3;
    EXPECT_EQ(p.parse("<a><b><c><d/></c></b></a>"), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_TOO_DEEP);
}

TEST(XMLParser, AttributesBeyondTheLimitFailCleanly) {
    auto tag = [](int count) {
        std::string s = "<a";
        // The numbered names are all different, so that the count, not a repeated attribute, is
        // what fails.
        for (int i = 0; i < count; ++i) s += " n" + std::to_string(i) + "=''";
        return s + "/>";
    };
    Parser p;
    EXPECT_EQ(p.parse(tag(XML_DEFAULT_MAX_ATTRIBUTES)), 1);
    EXPECT_EQ(p.parse(tag(XML_DEFAULT_MAX_ATTRIBUTES + 1)), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_TOO_MANY_ATTRIBUTES);
    EXPECT_STREQ(p->ErrorString, "More than 16384 attributes in one tag");
    // The count is checked before the element is reported, so a tag with too many attributes gives
    // no start event.
    EXPECT_EQ(p.calls.list, Strings{});
    p->MaxAttributes = 2;
    EXPECT_EQ(p.parse("<a x='1' y='2'><b x='1' y='2' z='3'/></a>"), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_TOO_MANY_ATTRIBUTES);
    // The tag of a takes 15 characters and "<b x='1' y='2' " another 15, so column 31 is where z
    // begins. The limit is per tag: the attributes of a do not count towards b.
    EXPECT_EQ(p->ErrorColumn, 31);
    EXPECT_EQ(p.calls.list, Strings{"start a x=1 y=2"});
}

TEST(XMLParser, InputFailureIsAnIoError) {
    Parser p;
    // The source is set by hand, since parse() would replace it with one that ends normally.
    p.source = Source{"<a>partial", 0, true};
    EXPECT_EQ(XMLParser_Parse(p.get(), readSource, &p.source, nullptr), 0);
    EXPECT_EQ(p->ErrorCode, XMLERR_IO);
    EXPECT_STREQ(p->ErrorString, "I/O error");
}

TEST(XMLParser, FlagsChangeWhatIsReported) {
    {
        Parser p;  // namespace declarations kept as attributes
        p->XMLFlags |= XMLFLAG_NAMESPACE_DECLS;
        ASSERT_EQ(p.parse("<a xmlns='urn:a' xmlns:p='urn:p' p:x='1'/>"), 1);
        EXPECT_EQ(p.calls.list[0], "start {urn:a}a xmlns=urn:a xmlns:p=urn:p p:x=1");
    }
    {
        Parser p;  // whitespace in attribute values kept
        p->XMLFlags |= XMLFLAG_PRESERVE_WS_ATTRIBUTES;
        ASSERT_EQ(p.parse("<a v='1\t2\r\n3'/>"), 1);
        // The tab survives, while the line break \r\n still arrives as a single \n.
        EXPECT_EQ(p.calls.list[0], "start a v=1\t2\n3");
    }
    {
        Parser p;  // no namespace processing: prefixes are just part of the name
        // Assigning zero clears the flags the parser starts with, so the undeclared prefixes p and
        // q are accepted.
        p->XMLFlags = 0;
        ASSERT_EQ(p.parse("<p:a q:b='1'/>"), 1);
        EXPECT_EQ(p.calls.list[0], "start p:a q:b=1");
    }
    {
        Parser p;  // stop after the start of the document
        int starts = 0;
        p->UserData = &starts;
        p->XMLFlags |= XMLFLAG_START_DOCUMENT_ONLY;
        p->startDocumentHandler = [](void* u) -> int { ++*static_cast<int*>(u); return XML_OK; };
        // Adding 100 makes an unwanted end event visible: the final value of 1 means one start and
        // no end.
        p->endDocumentHandler = [](void* u) -> int { *static_cast<int*>(u) += 100; return XML_OK; };
        p->startElementHandler = nullptr;
        // The element is never closed, yet the parse succeeds because it stops before reading that
        // far.
        Source s{"<a>never read"};
        EXPECT_EQ(XMLParser_Parse(p.get(), readSource, &s, nullptr), 1);
        EXPECT_EQ(starts, 1);
    }
}

TEST(XMLParser, PositionsAndReuse) {
    Parser p;
    // Before the first parse there is no position, and both calls answer -1.
    EXPECT_EQ(XMLParser_GetCurrentLine(p.get()), -1);
    EXPECT_EQ(XMLParser_GetCurrentColumn(p.get()), -1);
    // The callback receives only the user data, so the parser whose position it asks for has to
    // travel in there.
    struct Seen {
        LPXMLPARSER parser;
        std::vector<std::pair<int, int>> at;
    } seen{p.get(), {}};
    p->UserData = &seen;
    p->startElementHandler = [](void* u, const char*, const char*, const char*, LPXMLVECTOR) -> int {
        auto* s = static_cast<Seen*>(u);
        s->at.emplace_back(XMLParser_GetCurrentLine(s->parser), XMLParser_GetCurrentColumn(s->parser));
        return XML_OK;
    };
    // The fixture's other handlers would treat the user data as Calls, so they are switched off.
    p->charactersHandler = nullptr;
    p->ignorableWhitespaceHandler = nullptr;
    p->endElementHandler = nullptr;
    // After the tag: columns count characters, not bytes.
    Source s{"<?xml version='1.0'?>\n<a>\n\xC3\xA9\xE2\x82\xAC<b/></a>"};
    ASSERT_EQ(XMLParser_Parse(p.get(), readSource, &s, nullptr), 1);
    EXPECT_EQ(seen.at, (std::vector<std::pair<int, int>>{{2, 4}, {3, 7}}));
    EXPECT_STREQ(p->DocumentElement, "a");
    // The same parser again, fresh.
    Source again{"<z/>"};
    ASSERT_EQ(XMLParser_Parse(p.get(), readSource, &again, nullptr), 1);
    EXPECT_STREQ(p->DocumentElement, "z");
    EXPECT_EQ(p->ErrorCode, 0);
}

// A parser keeps its buffers from one document to the next (the document model keeps one a thread):
// read one after another in any order, documents that fail anywhere, large tags and texts, Latin-1
// and namespaces among them, each gives what a new parser gives it, events, error and position.
TEST(XMLParser, OneParserReadsDocumentAfterDocumentAsANewParserDoes) {
    std::string many = "<r xmlns:p='urn:p'";
    // Each value holds a reference to replace, so the large tag exercises value decoding 3,000
    // times. The tag is left open for the documents below to finish in different ways.
    for (int i = 0; i < 3000; ++i) many += " p:a" + std::to_string(i) + "='" + std::to_string(i) + "&amp;'";
    const std::vector<std::string> documents = {
        "<?xml version='1.0'?><a x='1'><b>text &lt; more</b><![CDATA[c]]><!--k--></a>",
        many + "/>",
        many + " p:a17='again'/>",                                       // a repeated name, late in a large tag
        many + " q:z='1'/>",                                             // an unbound prefix
        "<a><b x='1' y='2'",                                              // cut inside a tag
        "<a>" + std::string(200000, 't') + "&#65;</a>",                  // a long text
        "<a>" + std::string(70000, 't') + "<b></c></a>",                 // a wrong end tag after it
        "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9t\xE9</a>",
        "\xEF\xBB\xBF<a xmlns='urn:d'><b/></a>",
        "<a>\x01</a>",
        "<a/><b/>",
        "",
    };
    // The fixed seed gives the same order and piece sizes on every run, so a failure can be
    // repeated.
    std::mt19937 rng(9);
    LPXMLPARSER parser = XMLParser_Create(nullptr);
    ASSERT_NE(parser, nullptr);
    // Sixty rounds over twelve documents make documents come back after others, including ones
    // that failed.
    for (int round = 0; round < 60; ++round) {
        const std::string& document = documents[rng() % documents.size()];
        // About one round in three uses a piece size from 1 to 700; the others pass 0.
        const int chunk = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 700) : 0;
        SCOPED_TRACE(document.substr(0, 80) + " in pieces of " + std::to_string(chunk));
        const ParseOutcome again = parseWithOurs(parser, document, chunk);
        // The same document and piece size through a parser with no past gives the expected
        // outcome. Any difference must come from what the kept parser carried over.
        const ParseOutcome fresh = parseWithOurs(document, chunk);
        EXPECT_EQ(again.ok, fresh.ok);
        EXPECT_EQ(again.events, fresh.events);
        EXPECT_EQ(again.errorCode, fresh.errorCode);
        EXPECT_EQ(again.errorMessage, fresh.errorMessage);
        EXPECT_EQ(again.line, fresh.line);
        EXPECT_EQ(again.column, fresh.column);
    }
    XMLParser_Free(parser);
}

TEST(XMLParser, NameCharactersMatchTheReferenceAcrossThePlane) {
    XML_Parser x = XML_ParserCreate(nullptr);
    auto expatAccepts = [x](const std::string& doc) {
        // Each document is passed as final, so the Expat parser has to be reset before it can take
        // another.
        XML_ParserReset(x, nullptr);
        return XML_Parse(x, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
    };
    int mismatches = 0;
    for (uint32_t c = 0x80; c < 0x10000; ++c) {
        // Surrogates are not characters and have no valid UTF-8 form, so there is nothing to
        // compare.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string utf8;
        if (c < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            // Three bytes from U+0800 on: U+20AC becomes E2 82 AC. Below that two are enough, as
            // U+00E9 becomes C3 A9.
            utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        const bool start = expatAccepts("<" + utf8 + "/>");
        // Alone the character must be able to start a name; after an "a" it only has to be allowed
        // inside one.
        const bool name = expatAccepts("<a" + utf8 + "/>");
        if (start != XMLIsNameStartChar(c) || name != XMLIsNameChar(c)) {
            // Only the first nine mismatches are printed, so a wrong range does not flood the
            // output. All are counted for the check at the end.
            if (++mismatches < 10) ADD_FAILURE() << std::hex << "U+" << c << " start " << start << " name " << name;
        }
    }
    XML_ParserFree(x);
    EXPECT_EQ(mismatches, 0);
}

TEST(XMLParser, RunningOutOfMemoryAnywhereIsErrorOne) {
    // The document mixes namespaces, attributes, references, a long text, a comment, a processing
    // instruction and CDATA, so that failures land in many different parts of the parser.
    const std::string doc =
        "<?xml version='1.0'?><r xmlns='urn:r' xmlns:p='urn:p'><p:a x='1' y='&amp;' p:z='2'>" + std::string(6000, 't') +
        "&#65;</p:a><!--c--><?pi d?><![CDATA[x]]><b xmlns:q='urn:q'><q:c/></b></r>";
    bool succeeded = false;
    // Each round lets one more allocation through before failing, until a parse completes. Should
    // 400 rounds not be enough, the final check fails instead of the loop running on.
    for (long n = 0; n < 400 && !succeeded; ++n) {
        XMLMemory_FailAfter(n);
        LPXMLPARSER parser = XMLParser_Create(nullptr);
        // The parser itself could not be allocated, which is an accepted outcome. The failure
        // setting stays on here and the next round replaces it.
        if (!parser) continue;
        Source s{doc};
        const int result = XMLParser_Parse(parser, readSource, &s, nullptr);
        if (result == 1)
            succeeded = true;
        else
            EXPECT_EQ(parser->ErrorCode, XMLERR_MEMORY) << "after " << n << " allocations: " << parser->ErrorString;
        XMLMemory_FailAfter(-1);
        XMLParser_Free(parser);
    }
    // The setting belongs to no single parser, and a round that left by continue has not switched
    // it off. Without this it could reach the tests that run later.
    XMLMemory_FailAfter(-1);
    EXPECT_TRUE(succeeded);
}

}  // namespace
}  // namespace gw::test
