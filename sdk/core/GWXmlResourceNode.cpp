#include "sdk/core/GWXmlResourceNode.h"

#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}  // namespace

Ref<GWXmlResourceNode> GWXmlResourceNode::nodeWithKey(std::string key, std::optional<std::string> value) {
    return make<GWXmlResourceNode>(std::move(key), std::move(value));
}

Ref<GWXmlResourceNode> GWXmlResourceNode::nodeWithKey(std::string key, NodeList children) {
    return make<GWXmlResourceNode>(std::move(key), std::move(children));
}

GWXmlResourceNode::GWXmlResourceNode(std::string key, std::optional<std::string> value)
    : mKey(std::move(key)), mValue(std::move(value)) {}

GWXmlResourceNode::GWXmlResourceNode(std::string key, NodeList children)
    : mKey(std::move(key)), mChildren(std::move(children)) {}

std::string GWXmlResourceNode::toXmlString() const {
    std::string out = kDeclaration;
    appendXmlToString(out);
    return out;
}

void GWXmlResourceNode::appendXmlToString(std::string& out) const {
    openScope(out);
    writeContent(out);
    closeScope(out);
}

void GWXmlResourceNode::openScope(std::string& out) const {
    out += '<';
    out += mKey;
    out += '>';
}

void GWXmlResourceNode::closeScope(std::string& out) const {
    out += "</";
    out += mKey;
    out += '>';
}

void GWXmlResourceNode::writeContent(std::string& out) const {
    if (mValue) {
        // Escaped, so that a text holding markup reads back as written instead of breaking the stored
        // file; what XML cannot carry (C0 controls, bytes that are not UTF-8) is left out.
        TextCodec::appendXmlText(out, *mValue, TextCodec::XmlInvalid::Drop);
        return;
    }
    for (const Ref<GWXmlResourceNode>& child : mChildren)
        if (child) child->appendXmlToString(out);
}

}  // namespace gw
