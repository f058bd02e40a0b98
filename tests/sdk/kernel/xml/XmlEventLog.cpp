/*
 * Each of the two parsers gets its own set of callbacks, which write what they are told as strings
 * into a Log local to the running parse function and reached through the parser's user pointer.
 * Names on both sides go through name() and text through Log::text, so differences in how the
 * parsers pass prefixes or cut up text don't show in the list. After the parse the events are
 * moved into a ParseOutcome, together with the error text and position.
 */
#include "tests/sdk/kernel/xml/XmlEventLog.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

#include "sdk/kernel/xml/XMLParser.h"

namespace gw::test {
namespace {

struct Log {
    std::vector<std::string> events;
    // Parsers may deliver one run of text in pieces, so a piece that follows a T event is appended
    // to it: "ab" then "c" gives one "Tabc". Any other event in between, a CDATA bracket included,
    // starts a new T event.
    void text(const char* s, int len) {
        if (!events.empty() && events.back()[0] == 'T')
            events.back().append(s, static_cast<size_t>(len));
        else
            events.push_back("T" + std::string(s, static_cast<size_t>(len)));
    }
};

// With uri "u", local "a" and prefix "p" this gives "{u}a^p". Null and empty uri or prefix are
// both left out, so the two parsers may differ in which they pass; local must not be null.
std::string name(const char* uri, const char* local, const char* prefix) {
    std::string s;
    if (uri && *uri) s += "{" + std::string(uri) + "}";
    s += local;
    if (prefix && *prefix) s += "^" + std::string(prefix);
    return s;
}

// --- ours ---

struct Input {
    const std::string* text;
    // Offset of the next byte to hand out, kept from one readInput call to the next.
    size_t at = 0;
    int chunk;
};

// The end is reported in the same call that delivers the last bytes, not in an extra empty one: 5
// bytes with chunk 2 give 2, 2 and 1 bytes and return 0, 0 and 1. An empty document gives 0 bytes
// and returns 1 at once.
int readInput(unsigned char* buf, int wanted, int* got, void* data) {
    auto* in = static_cast<Input*>(data);
    size_t n = std::min(static_cast<size_t>(wanted), in->text->size() - in->at);
    if (in->chunk > 0) n = std::min(n, static_cast<size_t>(in->chunk));
    std::memcpy(buf, in->text->data() + in->at, n);
    in->at += n;
    *got = static_cast<int>(n);
    return in->at == in->text->size() ? 1 : 0;
}

int onStart(void* u, const char* uri, const char* local, const char* qname, LPXMLVECTOR atts) {
    // Element callbacks get no separate prefix, so it is cut from the qualified name: "p:a" gives
    // "p", and a name without a colon gives an empty one. Attributes carry their own.
    const char* colon = std::strchr(qname, ':');
    std::string prefix = colon ? std::string(qname, static_cast<size_t>(colon - qname)) : "";
    std::string e = "S" + name(uri, local, prefix.c_str());
    // Attributes are logged in the order the parser holds them, unsorted, so a difference in order
    // shows up as a different event.
    for (int i = 0; i < atts->length; ++i) {
        auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, i));
        e += " " + name(a->uri, a->localName, a->prefix) + "=" + a->value;
    }
    static_cast<Log*>(u)->events.push_back(e);
    return XML_OK;
}
int onEnd(void* u, const char* uri, const char* local, const char* qname) {
    const char* colon = std::strchr(qname, ':');
    std::string prefix = colon ? std::string(qname, static_cast<size_t>(colon - qname)) : "";
    static_cast<Log*>(u)->events.push_back("E" + name(uri, local, prefix.c_str()));
    return XML_OK;
}
int onText(void* u, const char* s, int len) {
    static_cast<Log*>(u)->text(s, len);
    return XML_OK;
}
int onComment(void* u, const char* s, int len) {
    static_cast<Log*>(u)->events.push_back("C" + std::string(s, static_cast<size_t>(len)));
    return XML_OK;
}
int onPI(void* u, const char* target, const char* data) {
    static_cast<Log*>(u)->events.push_back("P" + std::string(target) + "|" + data);
    return XML_OK;
}
int onCDataStart(void* u) {
    static_cast<Log*>(u)->events.push_back("[");
    return XML_OK;
}
int onCDataEnd(void* u) {
    static_cast<Log*>(u)->events.push_back("]");
    return XML_OK;
}
int onDecl(void* u, const char* version, const char* encoding, const char* standalone) {
    // A missing encoding or standalone becomes an empty field, so both separators are there in
    // every X event.
    static_cast<Log*>(u)->events.push_back(std::string("X") + version + "|" + (encoding ? encoding : "") + "|" +
                                           (standalone ? standalone : ""));
    return XML_OK;
}
int onDoctype(void* u, const char* n, const char* pub, const char* sys) {
    static_cast<Log*>(u)->events.push_back(std::string("D") + n + "|" + (pub ? pub : "") + "|" + (sys ? sys : ""));
    return XML_OK;
}

// --- expat ---

void splitTriplet(const XML_Char* s, std::string* uri, std::string* local, std::string* prefix) {
    std::string all(s);
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one past the last character so that the part after the final separator is stored too.
    for (size_t i = 0; i <= all.size(); ++i)
        if (i == all.size() || all[i] == '\x01') {
            parts.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    if (parts.size() == 1) {
        *local = parts[0];
    } else {
        *uri = parts[0];
        *local = parts[1];
        if (parts.size() > 2) *prefix = parts[2];
    }
}

std::string expatName(const XML_Char* s) {
    std::string uri, local, prefix;
    splitTriplet(s, &uri, &local, &prefix);
    return name(uri.c_str(), local.c_str(), prefix.c_str());
}

void XMLCALL exStart(void* u, const XML_Char* n, const XML_Char** atts) {
    std::string e = "S" + expatName(n);
    // expat passes a null-terminated array of alternating names and values, hence the step of two.
    for (int i = 0; atts[i]; i += 2) e += " " + expatName(atts[i]) + "=" + atts[i + 1];
    static_cast<Log*>(u)->events.push_back(e);
}
void XMLCALL exEnd(void* u, const XML_Char* n) { static_cast<Log*>(u)->events.push_back("E" + expatName(n)); }
void XMLCALL exText(void* u, const XML_Char* s, int len) { static_cast<Log*>(u)->text(s, len); }
void XMLCALL exComment(void* u, const XML_Char* s) { static_cast<Log*>(u)->events.push_back("C" + std::string(s)); }
void XMLCALL exPI(void* u, const XML_Char* target, const XML_Char* data) {
    static_cast<Log*>(u)->events.push_back("P" + std::string(target) + "|" + data);
}
void XMLCALL exCDataStart(void* u) { static_cast<Log*>(u)->events.push_back("["); }
void XMLCALL exCDataEnd(void* u) { static_cast<Log*>(u)->events.push_back("]"); }
void XMLCALL exDecl(void* u, const XML_Char* version, const XML_Char* encoding, int standalone) {
    if (!version) return;  // a text declaration of an external entity
    // expat gives standalone as a number, -1 when the declaration leaves it out; it is turned into
    // the "yes", "no" or empty text that onDecl logs.
    static_cast<Log*>(u)->events.push_back(std::string("X") + version + "|" + (encoding ? encoding : "") + "|" +
                                           (standalone == 1 ? "yes" : standalone == 0 ? "no" : ""));
}
// expat passes the system id before the public one, the reverse of onDoctype; the event puts
// public first for both.
void XMLCALL exDoctype(void* u, const XML_Char* n, const XML_Char* sys, const XML_Char* pub, int) {
    static_cast<Log*>(u)->events.push_back(std::string("D") + n + "|" + (pub ? pub : "") + "|" + (sys ? sys : ""));
}

}  // namespace

ParseOutcome parseWithOurs(const std::string& document, int chunk, int flags) {
    LPXMLPARSER parser = XMLParser_Create(nullptr);
    if (!parser) return ParseOutcome();
    // A negative value keeps the flags the parser was created with.
    if (flags >= 0) parser->XMLFlags = flags;
    ParseOutcome out = parseWithOurs(parser, document, chunk);
    XMLParser_Free(parser);
    return out;
}

// The caller keeps ownership of the parser and its flags are left as they are. All handlers are
// set again on each call, so earlier use with other handlers doesn't matter.
ParseOutcome parseWithOurs(LPXMLPARSER parser, const std::string& document, int chunk) {
    ParseOutcome out;
    Log log;
    parser->UserData = &log;
    parser->startElementHandler = onStart;
    parser->endElementHandler = onEnd;
    parser->charactersHandler = onText;
    // Whitespace that our parser reports apart is logged as text, since the expat side has a
    // single callback for both.
    parser->ignorableWhitespaceHandler = onText;
    parser->commentHandler = onComment;
    parser->processingInstructionHandler = onPI;
    parser->startCDATAHandler = onCDataStart;
    parser->endCDATAHandler = onCDataEnd;
    parser->xmlDeclHandler = onDecl;
    parser->startDTDHandler = onDoctype;
    Input input{&document, 0, chunk};
    out.ok = XMLParser_Parse(parser, readInput, &input, nullptr) == 1;
    out.errorCode = parser->ErrorCode;
    out.errorMessage = parser->ErrorString;
    out.line = parser->ErrorLine;
    out.column = parser->ErrorColumn;
    out.events = std::move(log.events);
    // The log dies with this call while the parser may live on, so the pointer to it must not stay
    // behind.
    parser->UserData = nullptr;
    return out;
}

ParseOutcome parseWithExpat(const std::string& document) {
    ParseOutcome out;
    Log log;
    // The separator is a character XML 1.0 does not allow in a document, so it can't be part of a
    // name or namespace and splitTriplet cuts in the right places.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    // Without triplets expat leaves out the prefix, and the names could not match ours.
    XML_SetReturnNSTriplet(parser, 1);
    XML_SetUserData(parser, &log);
    XML_SetElementHandler(parser, exStart, exEnd);
    XML_SetCharacterDataHandler(parser, exText);
    XML_SetCommentHandler(parser, exComment);
    XML_SetProcessingInstructionHandler(parser, exPI);
    XML_SetCdataSectionHandler(parser, exCDataStart, exCDataEnd);
    XML_SetXmlDeclHandler(parser, exDecl);
    XML_SetStartDoctypeDeclHandler(parser, exDoctype);
    // The whole document goes in as one final buffer, so its size must fit in an int.
    out.ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
    if (!out.ok) {
        out.errorMessage = XML_ErrorString(XML_GetErrorCode(parser));
        out.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
        // expat counts columns from 0 but lines from 1, so only the column is shifted: an error at
        // the first character of a line becomes column 1.
        out.column = static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1;
    }
    out.events = std::move(log.events);
    XML_ParserFree(parser);
    return out;
}

}  // namespace gw::test
