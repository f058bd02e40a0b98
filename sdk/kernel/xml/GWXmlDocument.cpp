#include "sdk/kernel/xml/GWXmlDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "sdk/kernel/xml/GWXmlNames.h"
#include "sdk/kernel/xml/XMLParser.h"

namespace gw {
namespace {

// Up to this many attributes of an element are listed on the stack; more in the thread's lists.
constexpr size_t kAttributesOnStack = 16;

// What the thread keeps from one document to the next: its parser, whose buffers have grown to the
// largest tag and text read so far, and the list of an element's attribute names and values. A new
// process's C heap hands large blocks freed at the end of a document back to the kernel (past 128 KiB
// at the top of the heap), and a parser made for each reply took them and faulted them in again. The
// parser is kept while it holds up to kKeptParserBytes; one that a document grew past that is freed.
// The lists keep the room of the largest tag read (at most the parser's limit of attributes a tag).
constexpr size_t kKeptParserBytes = 4 * 1024 * 1024;
struct DocumentScratch {
    LPXMLPARSER parser = nullptr;
    bool parserLent = false;
    std::vector<std::string_view> names, values;

    ~DocumentScratch() { XMLParser_Free(parser); }

    // The thread's parser, or a new one while it is lent (a document read while another is, on the
    // same thread); null when memory runs out.
    LPXMLPARSER lend() {
        if (parserLent) return XMLParser_Create(nullptr);
        if (!parser) parser = XMLParser_Create(nullptr);
        parserLent = parser != nullptr;
        return parser;
    }
    void giveBack(LPXMLPARSER lent) {
        if (lent != parser) {
            XMLParser_Free(lent);
            return;
        }
        parserLent = false;
        parser->UserData = nullptr;
        if (XMLParser_HeldBytes(parser) > kKeptParserBytes) {
            XMLParser_Free(parser);
            parser = nullptr;
        }
    }
};
thread_local DocumentScratch tDocumentScratch;

// The reply's bytes, copied into the parser's blocks as it asks for them.
struct ReplyInput {
    const uint8_t* bytes;
    size_t left;
};

int readReply(unsigned char* buf, int wanted, int* got, void* data) {
    auto* in = static_cast<ReplyInput*>(data);
    const size_t n = std::min(in->left, static_cast<size_t>(wanted > 0 ? wanted : 0));
    if (n) std::memcpy(buf, in->bytes, n);
    in->bytes += n;
    in->left -= n;
    *got = static_cast<int>(n);
    return n < static_cast<size_t>(wanted) ? 1 : 0;
}

// Stops the parse when the tree has outgrown its bound.
int checkBudget(GWXmlDocument* document) {
    if (!document->overBudget()) return XML_OK;
    document->stopBuilding("the reply's tree needs more than " + std::to_string(GWXmlDocument::kTreeBytesPerReplyByte) +
                           " times its bytes");
    return XML_ABORT;
}

int onStartElement(void* user, const char*, const char*, const char* qName, LPXMLVECTOR atts) {
    auto* document = static_cast<GWXmlDocument*>(user);
    GWXmlElement* element = nullptr;  // held by nobody until the tree takes it
    try {
        element = new GWXmlElement(qName);
        if (atts->length > 0) {
            const auto count = static_cast<size_t>(atts->length);
            // Room only: each view is made in it below (filling it first would cost more than the rest).
            alignas(std::string_view) unsigned char few[2 * kAttributesOnStack * sizeof(std::string_view)];
            auto* names = reinterpret_cast<std::string_view*>(few);
            std::string_view* values = names + kAttributesOnStack;
            if (count > kAttributesOnStack) {
                tDocumentScratch.names.resize(count);
                tDocumentScratch.values.resize(count);
                names = tDocumentScratch.names.data();
                values = tDocumentScratch.values.data();
            }
            for (size_t i = 0; i < count; ++i) {
                auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, static_cast<int>(i)));
                new (&names[i]) std::string_view(a->qname);
                new (&values[i]) std::string_view(a->value, static_cast<size_t>(a->valueLength));
            }
            GWXmlAttributes attributes;
            attributes.assign(names, values, count);
            element->setAttributes(std::move(attributes));
        }
        document->elementStarted(std::exchange(element, nullptr));  // taken, even when it throws
    } catch (const std::exception&) {  // memory ran out
        GWPointer<GWXmlElement> drop(element);
        document->stopBuilding("out of memory");
        return XML_ABORT;
    }
    return checkBudget(document);
}

int onEndElement(void* user, const char*, const char*, const char*) {
    static_cast<GWXmlDocument*>(user)->elementEnded();
    return XML_OK;
}

int onCharacters(void* user, const char* chars, int length) {
    auto* document = static_cast<GWXmlDocument*>(user);
    try {
        document->charactersRead(chars, static_cast<size_t>(length));
    } catch (const std::exception&) {  // memory ran out
        document->stopBuilding("out of memory");
        return XML_ABORT;
    }
    return checkBudget(document);
}

void onError(LPXMLPARSER) {}

}  // namespace

Ref<GWXmlDocument> GWXmlDocument::xmlDocumentWithData(const uint8_t* bytes, size_t length) {
    Ref<GWXmlDocument> document = make<GWXmlDocument>();
    document->initWithData(bytes, length);
    return document;
}

Ref<GWXmlDocument> GWXmlDocument::xmlDocumentWithData(const std::vector<uint8_t>& data) {
    return xmlDocumentWithData(data.data(), data.size());
}

Ref<GWXmlDocument> GWXmlDocument::xmlDocumentWithString(const std::string& text) {
    return xmlDocumentWithData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

GWXmlDocument::~GWXmlDocument() = default;

void GWXmlDocument::initWithData(const uint8_t* bytes, size_t length) {
    if (!bytes) length = 0;
    mTreeBudget = length > (SIZE_MAX - kTreeBytesAllowance) / kTreeBytesPerReplyByte
                      ? SIZE_MAX
                      : kTreeBytesPerReplyByte * length + kTreeBytesAllowance;
    GWPointer<GWXmlElement> root(new GWXmlElement("root"));
    mTreeBytes = root->heldBytes();
    mNameBytesBefore = GWXmlNames::bytesMadeOnThisThread();
    mOpen.push_back({root.get(), false});

    if (LPXMLPARSER parser = tDocumentScratch.lend()) {
        parser->UserData = this;
        parser->startElementHandler = onStartElement;
        parser->endElementHandler = onEndElement;
        parser->charactersHandler = onCharacters;
        parser->errorHandler = onError;
        ReplyInput input{bytes, length};
        // A failed parse keeps what was built before the fault.
        mWellFormed = XMLParser_Parse(parser, readReply, &input, nullptr) == 1;
        // Only the building steps abort a parse, and they give their reason.
        if (!mWellFormed && parser->ErrorCode == XMLERR_ABORTED)
            logf("GWXmlDocument: a reply of %zu bytes was read only in part: %s", length, mParseError.c_str());
        if (!mWellFormed && mParseError.empty()) {
            mParseError = parser->ErrorString;
            if (parser->ErrorLine > 0)
                mParseError += " at line " + std::to_string(parser->ErrorLine) + ", column " + std::to_string(parser->ErrorColumn);
        }
        tDocumentScratch.giveBack(parser);
    } else {
        mParseError = "out of memory";
    }
    overBudget();  // the last names read count in treeBytes too
    // Elements left open by a failed parse keep the text read so far as their value, and stay on
    // the cursor's stack.
    for (const Open& open : mOpen) {
        if (open.textRead) open.element->closeValue();
        mActiveElements.emplace_back(open.element);
    }
    std::vector<Open>().swap(mOpen);
    if (root->getChildCount() > 0) mDocumentRoot = root->getChildAt(0);
}

GWPointer<GWXmlElement> GWXmlDocument::activeElement() const {
    return mActiveElements.empty() ? GWPointer<GWXmlElement>() : mActiveElements.back();
}

GWPointer<GWXmlElement> GWXmlDocument::readNextElement() {
    GWPointer<GWXmlElement> scope = activeElement();
    return scope ? scope->dequeueNextUnreadChild() : nullptr;
}

void GWXmlDocument::pushNextScope(const char* name) {
    if (mActiveElements.empty()) {
        mActiveElements.push_back(mDocumentRoot);
        return;
    }
    GWPointer<GWXmlElement> scope = activeElement();
    mActiveElements.push_back(scope ? scope->dequeueNextUnreadChild(name) : nullptr);
}

bool GWXmlDocument::pushNextUnreadScopeWithNameIfAvailable(const char* name) {
    GWPointer<GWXmlElement> scope = activeElement();
    GWPointer<GWXmlElement> next = scope ? scope->dequeueNextUnreadChild(name) : nullptr;
    if (!next) return false;
    mActiveElements.push_back(next);
    return true;
}

void GWXmlDocument::pushNextUnreadScope() {
    GWPointer<GWXmlElement> scope = activeElement();
    if (scope) mActiveElements.push_back(scope->dequeueNextUnreadChild());
}

void GWXmlDocument::popScope() {
    if (!mActiveElements.empty()) mActiveElements.pop_back();
}

bool GWXmlDocument::nextValueAtCurrentScopeWithKey(const char* key, std::string& outValue) {
    GWPointer<GWXmlElement> scope = activeElement();
    return scope && scope->getValueWithName(key, outValue, true);
}

std::string GWXmlDocument::getElementValue(const char* path) const {
    if (!mDocumentRoot || !path) return "";
    GWXmlElement* element = mDocumentRoot.get();
    const char* component = std::strchr(path, '.');
    while (component) {
        const char* next = std::strchr(component + 1, '.');
        const std::string name(component + 1, next ? static_cast<size_t>(next - component - 1) : std::strlen(component + 1));
        GWPointer<GWXmlElement> child = element->getChildWithName(name, false);
        if (!child) return "";
        element = child.get();
        component = next;
    }
    return std::string(element->getValue());
}

std::string GWXmlDocument::getCurrentScopeShortName() const {
    GWPointer<GWXmlElement> scope = activeElement();
    return scope ? scope->getName() : "";
}

GWXmlElement* GWXmlDocument::building() const { return mOpen.empty() ? nullptr : mOpen.back().element; }

void GWXmlDocument::elementStarted(GWXmlElement* element) {
    if (mOpen.empty()) {
        // Not building: the element only needs a holder until it is dropped.
        GWPointer<GWXmlElement> drop(element);
        return;
    }
    GWXmlElement* parent = mOpen.back().element;
    // A first child brings its parent's room for the unread look-ups.
    const size_t parentBefore = parent->getChildCount() == 0 ? parent->heldBytes() : 0;
    try {
        // Room first, so that the element is not in the tree without being entered.
        if (mOpen.size() == mOpen.capacity()) mOpen.reserve(2 * mOpen.size() + 8);
        if (!parent->addChild(element)) throw std::bad_alloc();
    } catch (...) {
        GWPointer<GWXmlElement> drop(element);  // an element nobody else holds goes
        throw;
    }
    mTreeBytes += element->heldBytes() + (parentBefore ? parent->heldBytes() - parentBefore : 0);
    mOpen.push_back({element, false});
}

void GWXmlDocument::elementEnded() {
    if (mOpen.empty()) return;
    mOpen.back().element->closeValue();
    mOpen.pop_back();
}

void GWXmlDocument::charactersRead(const char* text, size_t length) {
    if (mOpen.empty()) return;
    Open& open = mOpen.back();
    open.textRead = true;
    const size_t before = open.element->heldBytes();
    open.element->appendValue(text, length);
    mTreeBytes += open.element->heldBytes() - before;
}

bool GWXmlDocument::overBudget() {
    const size_t names = GWXmlNames::bytesMadeOnThisThread();
    mTreeBytes += names - mNameBytesBefore;
    mNameBytesBefore = names;
    return mTreeBytes > mTreeBudget;
}

void GWXmlDocument::stopBuilding(std::string why) {
    if (mParseError.empty()) mParseError = std::move(why);
}

}  // namespace gw
