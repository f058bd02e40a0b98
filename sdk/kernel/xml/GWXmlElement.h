#pragma once
// One element of a parsed server reply: its name, its text, its attributes and its children, plus
// the read flag the document's pull cursor sets when it takes the element. Held through
// GWPointer; a parent owns its children (one hold on each).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWSmartObject.h"
#include "sdk/kernel/xml/GWXmlAttributes.h"
#include "sdk/kernel/xml/GWXmlElementPool.h"

namespace gw {

class GWXmlElement : public GWSmartObject {
public:
    using Attributes = GWXmlAttributes;

    // Walks the children in document order, handing out a holder of each.
    class ChildIterator {
    public:
        using value_type = GWPointer<GWXmlElement>;
        using reference = GWPointer<GWXmlElement>;
        using pointer = void;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        ChildIterator() noexcept = default;
        ChildIterator(GWXmlElement* at, const GWXmlElement* last) noexcept : mAt(at), mLast(last) {}
        GWPointer<GWXmlElement> operator*() const noexcept { return mAt; }
        GWXmlElement* operator->() const noexcept { return mAt; }
        ChildIterator& operator++() noexcept;
        ChildIterator operator++(int) noexcept {
            ChildIterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const ChildIterator& a, const ChildIterator& b) noexcept { return a.mAt == b.mAt; }

    private:
        GWXmlElement* mAt = nullptr;  // null at the end
        const GWXmlElement* mLast = nullptr;
    };

    // The children in document order, as a range (valid while the children are not changed).
    class Children {
    public:
        explicit Children(const GWXmlElement& parent) noexcept : mParent(parent) {}
        ChildIterator begin() const noexcept;
        ChildIterator end() const noexcept { return {}; }
        size_t size() const noexcept { return mParent.getChildCount(); }
        bool empty() const noexcept { return mParent.mLastChild == nullptr; }

    private:
        const GWXmlElement& mParent;
    };

    // An element named `name` (the qualified name as written): no value yet, no children, no
    // attributes, not read.
    explicit GWXmlElement(std::string_view name);
    // The same for a zero-terminated name (not null; the parser's).
    explicit GWXmlElement(const char* name);
    // Frees the subtree without recursing, so that no depth of nesting can exhaust the stack.
    ~GWXmlElement() override;
    GWXmlElement(const GWXmlElement&) = delete;
    GWXmlElement& operator=(const GWXmlElement&) = delete;

    // Elements live in blocks of GWXmlElementPool.
    static void* operator new(size_t size) { return GWXmlElementPool::allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { GWXmlElementPool::deallocate(block, size); }

    // Appends `child` (not null, and a child of no other element) to the children; the element holds
    // it from now on.
    void addChild(GWXmlElement* child);
    unsigned getChildCount() const { return mChildCount; }
    // The child at `index` (found by walking from the first); null when `index` is not below
    // getChildCount().
    GWPointer<GWXmlElement> getChildAt(unsigned index) const;

    // The first child named exactly `name`; with `onlyUnread`, the first whose read flag is clear.
    // Null when none. Marks nothing.
    GWPointer<GWXmlElement> getChildWithName(const std::string& name, bool onlyUnread) const;
    GWPointer<GWXmlElement> getChildWithName(const char* name, bool onlyUnread) const;
    // Finds the child as getChildWithName(name, markRead). When found: marks it read if `markRead`,
    // stores its value in `out` ("" for an element cut off before its end) and returns true.
    // Otherwise returns false and leaves `out` alone.
    bool getValueWithName(const char* name, std::string& out, bool markRead);

    // The first unread child (of that exact name), now marked read; null when none is left. Taking
    // every child in turn, by either form, costs time in proportion to the number of children.
    GWPointer<GWXmlElement> dequeueNextUnreadChild();
    GWPointer<GWXmlElement> dequeueNextUnreadChild(const std::string& name);
    GWPointer<GWXmlElement> dequeueNextUnreadChild(const char* name);

    const std::string& getName() const { return *mName; }
    // The character data: "" for an element that closed without text and for one still open.
    const std::string& getValue() const { return mValue; }
    // False while the element is open (its end tag was never read).
    bool hasValue() const { return mHasValue; }
    // Qualified attribute name to value; null when the element has no attributes.
    const Attributes* getAttributes() const { return mAttributes.get(); }
    bool isRead() const { return mRead; }
    void markRead() { mRead = true; }
    Children getChildren() const { return Children(*this); }

    // Building (the document's parse callbacks): text read so far, and the value made final (an
    // element that ends without text gets the empty value).
    void appendValue(const char* text, size_t length) { mValue.append(text, length); }
    void closeValue() { mHasValue = true; }
    void setAttributes(std::unique_ptr<Attributes> attributes) { mAttributes = std::move(attributes); }

private:
    GWXmlElement* firstChild() const noexcept { return mLastChild ? mLastChild->mNextSibling : nullptr; }
    // The child after `child`, null after the last.
    GWXmlElement* after(const GWXmlElement* child) const noexcept {
        return child == mLastChild ? nullptr : child->mNextSibling;
    }
    // The first child that may be unread: every child before it is read.
    GWXmlElement* firstMaybeUnread() const noexcept;
    // The first unread child named `name`.
    GWXmlElement* findUnread(std::string_view name) const noexcept;
    // Gives the element a copy of `name` of its own when no shared one was had.
    void keepOwnName(std::string_view name);
    // Takes the children out as a list ending in null (each still held once), leaving none.
    GWXmlElement* detachChildren() noexcept;

    // Kept small: a reply has an element every few dozen bytes, so this size is what building and
    // freeing a tree costs. The count and flags share the word after the base's reference count.
    uint32_t mChildCount : 29 = 0;
    uint32_t mHasValue : 1 = 0;                  // false while open
    uint32_t mRead : 1 = 0;                      // set once by a cursor operation, never cleared
    uint32_t mOwnsName : 1 = 0;                  // mName is this element's own copy, not a shared one
    std::string mValue;                          // empty while open
    const std::string* mName;                    // fixed at construction
    // The children form a ring through mNextSibling: the last child's points back to the first.
    GWXmlElement* mLastChild = nullptr;
    GWXmlElement* mNextSibling = nullptr;        // within the parent's ring
    std::unique_ptr<Attributes> mAttributes;     // null when none
    // Where unread look-ups resume. mReadThrough: the end of the leading run of children known to be
    // read (null: none known). mNamedAfter: the child a named dequeue last took, after which the next
    // look-up of the same name starts; always beyond mReadThrough (cleared when the run reaches it).
    mutable GWXmlElement* mReadThrough = nullptr;
    mutable GWXmlElement* mNamedAfter = nullptr;
};

inline GWXmlElement::ChildIterator& GWXmlElement::ChildIterator::operator++() noexcept {
    mAt = mAt == mLast ? nullptr : mAt->mNextSibling;
    return *this;
}

inline GWXmlElement::ChildIterator GWXmlElement::Children::begin() const noexcept {
    return {mParent.firstChild(), mParent.mLastChild};
}

}  // namespace gw
