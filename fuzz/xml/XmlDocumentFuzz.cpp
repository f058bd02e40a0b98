// The document model on arbitrary bytes: parse, then walk the cursor the way the resource reader
// does, including pops past the root. Nothing may fault or leak.

#include <cstdint>
#include <string>

#include "sdk/kernel/xml/GWXmlDocument.h"

namespace {

using namespace gw;

// Reads an element the way a resource is populated: id first, then every other field in order.
size_t visit(GWXmlElement* element, int depth) {
    size_t seen = 1;
    std::string id;
    element->getValueWithName("id", id, true);
    while (GWPointer<GWXmlElement> child = element->dequeueNextUnreadChild()) {
        seen += child->getValue().size() & 1;
        if (child->getAttributes()) seen += child->getAttributes()->size();
        if (depth < 64) seen += visit(child.get(), depth + 1);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithData(data, size);
    size_t seen = doc->getElementValue("a.b.c").size() + doc->getElementValue("error_message").size();
    if (doc->pushNextUnreadScopeWithNameIfAvailable("resource_sections")) {
        while (doc->pushNextUnreadScopeWithNameIfAvailable("resource_section")) {
            std::string title;
            doc->nextValueAtCurrentScopeWithKey("name", title);
            doc->pushNextScope("resources");
            while (GWPointer<GWXmlElement> e = doc->readNextElement()) seen += visit(e.get(), 0);
            doc->popScope();
            doc->popScope();
        }
        doc->popScope();
    }
    doc->pushNextScope("resources");
    while (GWPointer<GWXmlElement> e = doc->readNextElement()) seen += visit(e.get(), 0);
    seen += doc->getCurrentScopeShortName().size();
    for (int i = 0; i < 4; ++i) doc->popScope();
    doc->pushNextScope("any");
    doc->pushNextUnreadScope();
    seen += doc->getCurrentScopeShortName().size();
    return seen == 0xFFFFFFFF ? 1 : 0;
}
