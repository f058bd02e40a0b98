#include "sdk/kernel/xml/GWXmlElement.h"

#include <cstring>

namespace gw {
GWXmlElement::GWXmlElement(std::string_view name) : mName(name) {}

GWXmlElement::~GWXmlElement() {
    Children pending = std::move(mChildren);
    while (!pending.empty()) {
        // A large tree is cold by the time it goes: ask for the elements a few turns ahead.
        if (pending.size() > 4) __builtin_prefetch(pending[pending.size() - 5].get());
        GWPointer<GWXmlElement> child = std::move(pending.back());
        pending.pop_back();
        // When this was the last holder, adopt the grandchildren before the child goes, so its own
        // destructor finds nothing to recurse into.
        if (child && child->GetRefCount() == 1) {
            for (auto& grandchild : child->mChildren) pending.push_back(std::move(grandchild));
            child->mChildren.clear();
        }
    }
}

void GWXmlElement::addChild(GWXmlElement* child) {
    if (!child) return;
    // Most elements of a reply have a handful of children: start with room for four.
    if (mChildren.empty()) mChildren.reserve(4);
    mChildren.emplace_back(child);
}

GWPointer<GWXmlElement> GWXmlElement::getChildAt(unsigned index) const {
    return index < mChildren.size() ? mChildren[index] : GWPointer<GWXmlElement>();
}

GWPointer<GWXmlElement> GWXmlElement::getChildWithName(const char* name, bool onlyUnread) const {
    if (!name) return nullptr;
    for (const auto& child : mChildren)
        if ((!onlyUnread || !child->mRead) && child->mName == name) return child;
    return nullptr;
}

GWPointer<GWXmlElement> GWXmlElement::getChildWithName(const std::string& name, bool onlyUnread) const {
    return getChildWithName(name.c_str(), onlyUnread);
}

bool GWXmlElement::getValueWithName(const char* name, std::string& out, bool markRead) {
    GWPointer<GWXmlElement> child = getChildWithName(name, markRead);
    if (!child) return false;
    if (markRead) child->mRead = true;
    out = child->getValue();
    return true;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild() {
    for (const auto& child : mChildren)
        if (!child->mRead) {
            child->mRead = true;
            return child;
        }
    return nullptr;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild(const char* name) {
    GWPointer<GWXmlElement> child = getChildWithName(name, true);
    if (child) child->mRead = true;
    return child;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild(const std::string& name) {
    return dequeueNextUnreadChild(name.c_str());
}

const std::string& GWXmlElement::getValue() const { return mValue; }

void GWXmlElement::appendValue(const char* text, size_t length) { mValue.append(text, length); }

void GWXmlElement::closeValue() { mHasValue = true; }

}  // namespace gw
