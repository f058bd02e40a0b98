#include "sdk/kernel/xml/GWXmlDocument.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "sdk/kernel/xml/XMLParser.h"

namespace gw {
namespace {

// Up to this many attributes an element's are set in turn into their order; more are sorted at once.
constexpr size_t kAttributesSetInTurn = 16;

// What the thread keeps from one document to the next: its parser, whose buffers have grown to the
// largest tag and text read so far, and the list of an element's attribute names and values. A new
// process's C heap hands large blocks freed at the end of a document back to the kernel (past 128 KiB
// at the top of the heap), and a parser made for each reply took them and faulted them in again. The
// parser is kept while it holds up to kKeptParserBytes; one that a document grew past that is freed.
constexpr size_t kKeptParserBytes = 4 * 1024 * 1024;
constexpr size_t kKeptAttributeNames = 65536;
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

int onStartElement(void* user, const char*, const char*, const char* qName, LPXMLVECTOR atts) {
    auto* document = static_cast<GWXmlDocument*>(user);
    auto* element = new GWXmlElement(qName);
    if (atts->length > 0) {
        auto attributes = std::make_unique<GWXmlElement::Attributes>();
        const auto count = static_cast<size_t>(atts->length);
        if (count <= kAttributesSetInTurn) {
            attributes->reserve(count);
            for (size_t i = 0; i < count; ++i) {
                auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, static_cast<int>(i)));
                attributes->set(a->qname, a->value);
            }
        } else {
            // Many: set one by one into their order, they would move about count² / 4 times.
            std::vector<std::string_view>& names = tDocumentScratch.names;
            std::vector<std::string_view>& values = tDocumentScratch.values;
            names.resize(count);
            values.resize(count);
            for (size_t i = 0; i < count; ++i) {
                auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, static_cast<int>(i)));
                names[i] = a->qname;
                values[i] = std::string_view(a->value, static_cast<size_t>(a->valueLength));
            }
            attributes->assign(names.data(), values.data(), count);
            if (count > kKeptAttributeNames) {
                std::vector<std::string_view>().swap(names);
                std::vector<std::string_view>().swap(values);
            }
        }
        element->setAttributes(std::move(attributes));
    }
    document->elementStarted(element);
    return XML_OK;
}

int onEndElement(void* user, const char*, const char*, const char*) {
    static_cast<GWXmlDocument*>(user)->elementEnded();
    return XML_OK;
}

int onCharacters(void* user, const char* chars, int length) {
    static_cast<GWXmlDocument*>(user)->charactersRead(chars, static_cast<size_t>(length));
    return XML_OK;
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
    GWPointer<GWXmlElement> root(new GWXmlElement("root"));
    mOpen.push_back({root.get(), false});

    if (LPXMLPARSER parser = tDocumentScratch.lend()) {
        parser->UserData = this;
        parser->startElementHandler = onStartElement;
        parser->endElementHandler = onEndElement;
        parser->charactersHandler = onCharacters;
        parser->errorHandler = onError;
        ReplyInput input{bytes, bytes ? length : 0};
        // A failed parse keeps what was built before the fault.
        mWellFormed = XMLParser_Parse(parser, readReply, &input, nullptr) == 1;
        tDocumentScratch.giveBack(parser);
    }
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
    return element->getValue();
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
    mOpen.back().element->addChild(element);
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
    open.element->appendValue(text, length);
}

}  // namespace gw
