#include "sdk/accounts/plaza/PZXMLHandler.h"

#include <expat.h>

#include <cstring>
#include <algorithm>

namespace gw {
namespace {

struct Parser {
    XML_Parser p;
    Parser() : p(XML_ParserCreate("UTF-8")) {}
    ~Parser() {
        if (p) XML_ParserFree(p);
    }
};

PZXMLHandler& handlerOf(void* data) { return *static_cast<PZXMLHandler*>(data); }
thread_local XML_Parser tParser = nullptr;

bool isBlank(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

}  // namespace

bool PZXMLHandler::parse(std::string_view bytes) {
    *this = PZXMLHandler();
    Parser parser;
    if (!parser.p) {
        mParseError = "out of memory";
        return false;
    }
    tParser = parser.p;
    XML_SetUserData(parser.p, this);
    XML_SetElementHandler(
        parser.p,
        [](void* d, const XML_Char* name, const XML_Char** attrs) { handlerOf(d).startElement(name, attrs); },
        [](void* d, const XML_Char*) { handlerOf(d).endElement(); });
    XML_SetCharacterDataHandler(parser.p,
                                [](void* d, const XML_Char* s, int len) { handlerOf(d).characters(s, len); });
    // Replies have no business declaring entities; refusing them keeps expansion bombs out.
    XML_SetEntityDeclHandler(parser.p, [](void* d, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                          const XML_Char*, const XML_Char*, const XML_Char*) {
        handlerOf(d).fail("entity declarations are not accepted");
    });

    bool ok = true;
    size_t offset = 0;
    // Expat takes int lengths; feed larger replies in pieces.
    constexpr size_t kChunk = 1u << 20;
    do {
        size_t n = std::min(kChunk, bytes.size() - offset);
        bool last = offset + n == bytes.size();
        if (XML_Parse(parser.p, bytes.data() + offset, static_cast<int>(n), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += n;
    } while (offset < bytes.size());

    if (!ok && !mParseError) {
        mParseError = std::string(XML_ErrorString(XML_GetErrorCode(parser.p))) + " at line " +
                      std::to_string(XML_GetCurrentLineNumber(parser.p));
    }
    if (ok && !mParseError && mRootName.empty()) mParseError = "no root element";
    tParser = nullptr;
    if (mParseError) {
        mRootObject = Value();
        mRootName.clear();
        mStack.clear();
        mNameStack.clear();
        return false;
    }
    return true;
}

void PZXMLHandler::fail(std::string why) {
    if (!mParseError) mParseError = std::move(why);
    if (tParser) XML_StopParser(tParser, XML_FALSE);
}

void PZXMLHandler::startElement(const char* name, const char** attributes) {
    if (mParseError) return;
    flushCharacters();
    if (mStack.size() >= kMaxDepth) {
        fail("elements nested deeper than " + std::to_string(kMaxDepth));
        return;
    }
    bool isList = false;
    for (const char** a = attributes; a && a[0] && a[1]; a += 2)
        if (std::strcmp(a[0], "list") == 0 && std::strcmp(a[1], "true") == 0) isList = true;
    mStack.push_back(isList ? Value(Value::Array{}) : Value());
    mNameStack.emplace_back(name);
}

void PZXMLHandler::endElement() {
    if (mParseError || mStack.empty()) return;
    flushCharacters();
    Value value = std::move(mStack.back());
    std::string name = std::move(mNameStack.back());
    mStack.pop_back();
    mNameStack.pop_back();
    if (mStack.empty()) {
        mRootObject = std::move(value);
        mRootName = std::move(name);
        return;
    }
    Value& parent = mStack.back();
    if (parent.isArray()) {
        parent.append(std::move(value));
    } else {
        // A parent that so far held text (mixed content) turns into a dictionary: its children are
        // what a reply carries, the stray text is not.
        if (!parent.isDictionary()) parent = Value(Value::Dictionary{});
        parent.set(std::move(name), std::move(value));
    }
}

void PZXMLHandler::characters(const char* text, int length) {
    if (mParseError || length <= 0) return;
    mChars.append(text, static_cast<size_t>(length));
}

void PZXMLHandler::flushCharacters() {
    if (mChars.empty()) return;
    std::string text = std::move(mChars);
    mChars.clear();
    if (isBlank(text) || mStack.empty()) return;
    // Text beside child elements (mixed content) is not part of a reply's shape: the children stay.
    if (mStack.back().isDictionary() || mStack.back().isArray()) return;
    bool parentIsList = mStack.size() >= 2 && mStack[mStack.size() - 2].isArray();
    if (parentIsList)
        mStack.back() = Value::dict({{mNameStack.back(), Value(std::move(text))}});
    else
        mStack.back() = Value(std::move(text));
}

}  // namespace gw
