#include "sdk/core/GWXmlResourceNode.h"

namespace gw {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            case '\t':
            case '\n': out += c; break;
            default:
                // C0 controls other than tab and line feed are not XML characters in any form.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
                break;
        }
    }
}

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
        appendEscaped(out, *mValue);
        return;
    }
    for (const Ref<GWXmlResourceNode>& child : mChildren)
        if (child) child->appendXmlToString(out);
}

}  // namespace gw
