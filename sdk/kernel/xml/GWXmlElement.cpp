#include "sdk/kernel/xml/GWXmlElement.h"

#include <cstring>

#include "sdk/kernel/xml/GWXmlNames.h"

namespace gw {

GWXmlElement::GWXmlElement(std::string_view name) : mName(GWXmlNames::intern(name)) { keepOwnName(name); }

GWXmlElement::GWXmlElement(const char* name) : mName(GWXmlNames::intern(name)) { keepOwnName(name); }

void GWXmlElement::keepOwnName(std::string_view name) {
    if (mName) return;
    mName = new std::string(name);
    mOwnsName = 1;
}

GWXmlElement::~GWXmlElement() {
    if (mOwnsName) delete mName;
    // Children are let go in document order, each one's own children taking its place in the list,
    // so a tree goes without recursion and its blocks return to the pool in the order they were taken.
    GWXmlElement* pending = detachChildren();
    while (pending) {
        GWXmlElement* child = pending;
        pending = child->mNextSibling;
        // A large tree is cold by the time it goes, and a list gives the next address only once the
        // element before it is in. Elements are mostly taken from the pool one after the other, so
        // ask for the memory a few elements on as well.
        __builtin_prefetch(reinterpret_cast<const char*>(child) + 4 * sizeof(GWXmlElement));
        if (child->GetRefCount() > 1) {
            // Someone else holds it: it keeps its children and leaves this list.
            child->mNextSibling = nullptr;
        } else if (child->mLastChild) {
            // The last holder: adopt the grandchildren before the child goes, so its own destructor
            // finds nothing to recurse into.
            GWXmlElement* last = child->mLastChild;
            GWXmlElement* first = child->detachChildren();
            last->mNextSibling = pending;
            pending = first;
        }
        child->Release();
    }
}

GWXmlElement* GWXmlElement::detachChildren() noexcept {
    GWXmlElement* first = firstChild();
    if (mLastChild) mLastChild->mNextSibling = nullptr;
    mLastChild = nullptr;
    mChildCount = 0;
    mReadThrough = nullptr;
    mNamedAfter = nullptr;
    return first;
}

void GWXmlElement::addChild(GWXmlElement* child) {
    if (!child) return;
    child->AddRef();
    if (mLastChild) {
        child->mNextSibling = mLastChild->mNextSibling;
        mLastChild->mNextSibling = child;
    } else {
        child->mNextSibling = child;
    }
    mLastChild = child;
    ++mChildCount;
}

GWPointer<GWXmlElement> GWXmlElement::getChildAt(unsigned index) const {
    if (index >= mChildCount) return nullptr;
    GWXmlElement* child = firstChild();
    while (index--) child = child->mNextSibling;
    return child;
}

GWXmlElement* GWXmlElement::firstMaybeUnread() const noexcept {
    GWXmlElement* child = mReadThrough ? after(mReadThrough) : firstChild();
    // Read flags are never cleared and children only join at the end, so the run only grows.
    while (child && child->mRead) {
        mReadThrough = child;
        if (mNamedAfter == child) mNamedAfter = nullptr;
        child = after(child);
    }
    return child;
}

GWXmlElement* GWXmlElement::findUnread(std::string_view name) const noexcept {
    GWXmlElement* child = firstMaybeUnread();
    // Every child of this name up to the one a named dequeue last took is read, and that one lies
    // beyond the leading run of read children.
    if (mNamedAfter && *mNamedAfter->mName == name) child = after(mNamedAfter);
    for (; child; child = after(child))
        if (!child->mRead && *child->mName == name) return child;
    return nullptr;
}

GWPointer<GWXmlElement> GWXmlElement::getChildWithName(const char* name, bool onlyUnread) const {
    if (!name) return nullptr;
    if (onlyUnread) return findUnread(name);
    for (GWXmlElement* child = firstChild(); child; child = after(child))
        if (*child->mName == name) return child;
    return nullptr;
}

GWPointer<GWXmlElement> GWXmlElement::getChildWithName(const std::string& name, bool onlyUnread) const {
    return getChildWithName(name.c_str(), onlyUnread);
}

bool GWXmlElement::getValueWithName(const char* name, std::string& out, bool markRead) {
    GWPointer<GWXmlElement> child = markRead ? dequeueNextUnreadChild(name) : getChildWithName(name, false);
    if (!child) return false;
    out = child->getValue();
    return true;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild() {
    GWXmlElement* child = firstMaybeUnread();
    if (!child) return nullptr;
    child->mRead = 1;
    mReadThrough = child;
    return child;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild(const char* name) {
    if (!name) return nullptr;
    GWXmlElement* child = findUnread(name);
    if (!child) return nullptr;
    child->mRead = 1;
    mNamedAfter = child;
    return child;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild(const std::string& name) {
    return dequeueNextUnreadChild(name.c_str());
}

}  // namespace gw
