#pragma once
// One element of the XML that GWXmlResourceWriter prints: a key (the element name) and either a text
// value or a list of child nodes. Printing is depth first, with no whitespace, line breaks or
// attributes between elements.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class GWXmlResourceNode : public Object {
public:
    using NodeList = std::vector<Ref<GWXmlResourceNode>>;

    // A node `key` holding the text `value` (nullopt prints as an empty element).
    static Ref<GWXmlResourceNode> nodeWithKey(std::string key, std::optional<std::string> value);
    // A node `key` holding `children` (retained; null entries are not printed).
    static Ref<GWXmlResourceNode> nodeWithKey(std::string key, NodeList children);

    GWXmlResourceNode(std::string key, std::optional<std::string> value);
    GWXmlResourceNode(std::string key, NodeList children);

    // The declaration `<?xml version="1.0" encoding="UTF-8"?>`, with no line break after it, then
    // this node.
    std::string toXmlString() const;
    // Appends this node: its opening tag, its content, its closing tag.
    void appendXmlToString(std::string& out) const;
    void openScope(std::string& out) const;
    void closeScope(std::string& out) const;
    // Appends the value when there is one, else each child in order. A value is escaped so that any
    // XML reader gives back exactly the same text: '&', '<' and '>' as entities, a carriage return as
    // a character reference (a reader would otherwise turn it into a line feed). Control characters
    // that XML cannot carry at all are left out.
    void writeContent(std::string& out) const;

    // The element name, written as it stands: keys come from the data maps, never from outside.
    const std::string& key() const { return mKey; }
    void setKey(std::string key) { mKey = std::move(key); }
    // The text; when set, the children are not written.
    const std::optional<std::string>& value() const { return mValue; }
    void setValue(std::optional<std::string> value) { mValue = std::move(value); }
    const NodeList& children() const { return mChildren; }
    void setChildren(NodeList children) { mChildren = std::move(children); }

private:
    std::string mKey;
    std::optional<std::string> mValue;
    NodeList mChildren;  // retained; used when mValue is nullopt
};

}  // namespace gw
