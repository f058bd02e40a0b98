#include "sdk/accounts/plaza/PZXMLHandler.h"

#include <algorithm>
#include <cstring>

#include "sdk/kernel/xml/XMLParser.h"

namespace gw {
namespace {

struct Parser {
    LPXMLPARSER p = XMLParser_Create(nullptr);
    ~Parser() { XMLParser_Free(p); }
};

struct ReplyInput {
    std::string_view rest;
};

int readReply(unsigned char* buf, int wanted, int* got, void* data) {
    auto* in = static_cast<ReplyInput*>(data);
    const size_t n = std::min(in->rest.size(), static_cast<size_t>(wanted > 0 ? wanted : 0));
    if (n) std::memcpy(buf, in->rest.data(), n);
    in->rest.remove_prefix(n);
    *got = static_cast<int>(n);
    return n < static_cast<size_t>(wanted) ? 1 : 0;
}

PZXMLHandler& handlerOf(void* data) { return *static_cast<PZXMLHandler*>(data); }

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
    // Names are taken as written: a reply's prefixes are not namespaces to resolve.
    parser.p->XMLFlags &= ~XMLFLAG_NAMESPACES;
    parser.p->MaxDepth = static_cast<int>(kMaxDepth);
    parser.p->UserData = this;
    parser.p->startElementHandler = [](void* d, const char*, const char*, const char* qName, LPXMLVECTOR atts) -> int {
        std::vector<const char*> attributes;
        for (int i = 0; i < atts->length; ++i) {
            auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, i));
            attributes.push_back(a->qname);
            attributes.push_back(a->value);
        }
        attributes.push_back(nullptr);
        handlerOf(d).startElement(qName, attributes.data());
        return handlerOf(d).parseError() ? XML_ABORT : XML_OK;
    };
    parser.p->endElementHandler = [](void* d, const char*, const char*, const char*) -> int {
        handlerOf(d).endElement();
        return XML_OK;
    };
    parser.p->charactersHandler = [](void* d, const char* text, int length) -> int {
        handlerOf(d).characters(text, length);
        return XML_OK;
    };
    // Replies have no business declaring a document type: its entities are not ours to expand.
    parser.p->startDTDHandler = [](void* d, const char*, const char*, const char*) -> int {
        handlerOf(d).fail("document type declarations are not accepted");
        return XML_ABORT;
    };

    ReplyInput input{bytes};
    const bool ok = XMLParser_Parse(parser.p, readReply, &input, nullptr) == 1;
    if (!ok && !mParseError) {
        mParseError = parser.p->ErrorCode == XMLERR_TOO_DEEP
                          ? "elements nested deeper than " + std::to_string(kMaxDepth)
                          : std::string(parser.p->ErrorString) + " at line " + std::to_string(parser.p->ErrorLine);
    }
    if (ok && !mParseError && mRootName.empty()) mParseError = "no root element";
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
