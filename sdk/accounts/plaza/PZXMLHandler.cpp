#include "sdk/accounts/plaza/PZXMLHandler.h"

#include <algorithm>
#include <cstdint>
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

// What an element's value and its place in its parent take, counted against the reply's bound: a
// value, an entry while its parent is read and again in its parent's block, and room the lists of
// children grow into. Texts and names up to kShortText bytes stand in their value or key.
constexpr size_t kElementBytes = 96;
constexpr size_t kShortText = 14;
// A text child of a list becomes a dictionary of one entry: its block besides.
constexpr size_t kWrappedTextBytes = 128;

bool isBlank(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

}  // namespace

bool PZXMLHandler::parse(std::string_view bytes) {
    *this = PZXMLHandler();
    mValueBudget = bytes.size() > (SIZE_MAX - kValueBytesAllowance) / kValueBytesPerReplyByte
                       ? SIZE_MAX
                       : kValueBytesPerReplyByte * bytes.size() + kValueBytesAllowance;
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
        return handlerOf(d).parseError() ? XML_ABORT : XML_OK;
    };
    parser.p->charactersHandler = [](void* d, const char* text, int length) -> int {
        handlerOf(d).characters(text, length);
        return handlerOf(d).parseError() ? XML_ABORT : XML_OK;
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
        mItems.clear();
        mMembers.clear();
        return false;
    }
    return true;
}

bool PZXMLHandler::charge(size_t bytes) {
    mValueBytes += bytes;
    if (mValueBytes <= mValueBudget) return true;
    fail("the reply's values need more than " + std::to_string(kValueBytesPerReplyByte) + " times its bytes");
    return false;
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
    Open open;
    open.name = name;
    // Its value, its entry in its parent (kept while the parent is open, then in the parent's block)
    // and a name too long to stand in the entry.
    if (!charge(kElementBytes + (open.name.size() > kShortText ? open.name.size() : 0))) return;
    open.isList = isList;
    open.firstChild = isList ? mItems.size() : mMembers.size();
    mStack.push_back(std::move(open));
}

void PZXMLHandler::endElement() {
    if (mParseError || mStack.empty()) return;
    flushCharacters();
    if (mParseError) return;
    Open& open = mStack.back();
    Value value;
    if (open.isList) {
        value = Value::arrayFromElements(mItems.data() + open.firstChild, mItems.data() + mItems.size());
        mItems.resize(open.firstChild);
    } else if (open.hasChildren) {
        // Of children of one name, the last stands.
        value = Value::dictFromEntries(mMembers.data() + open.firstChild, mMembers.data() + mMembers.size());
        mMembers.resize(open.firstChild);
    } else {
        value = std::move(open.text);
    }
    std::string name = std::move(open.name);
    mStack.pop_back();
    if (mStack.empty()) {
        mRootObject = std::move(value);
        mRootName = std::move(name);
        return;
    }
    Open& parent = mStack.back();
    // A parent that so far held text (mixed content) turns into a dictionary or list of its children:
    // they are what a reply carries, the stray text is not.
    parent.hasChildren = true;
    parent.text = Value();
    if (parent.isList) {
        if (value.isString()) {
            if (!charge(kWrappedTextBytes)) return;
            value = Value::dict({{name, std::move(value)}});
        }
        mItems.push_back(std::move(value));
    } else {
        mMembers.emplace_back(std::move(name), std::move(value));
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
    Open& open = mStack.back();
    if (open.hasChildren || open.isList) return;
    if (!charge(text.size() > kShortText ? text.size() : 0)) return;
    open.text = Value(std::move(text));
}

}  // namespace gw
