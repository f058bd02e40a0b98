#pragma once
// One element of a parsed server reply: its name, its text, its attributes and its children, plus
// the read flag the document's pull cursor sets when it takes the element. Held through
// GWPointer; a parent owns its children through their pointers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/BlockPool.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWSmartObject.h"
#include "sdk/kernel/xml/GWXmlAttributes.h"
#include "sdk/kernel/xml/GWXmlElementPool.h"

namespace gw {

class GWXmlElement : public GWSmartObject {
public:
    using Attributes = GWXmlAttributes;
    // In document order; the storage of a few children comes from the block pool.
    using Children = std::vector<GWPointer<GWXmlElement>, BlockPoolAllocator<GWPointer<GWXmlElement>>>;

    // An element named `name` (the qualified name as written): no value yet, no children, no
    // attributes, not read.
    explicit GWXmlElement(std::string_view name);
    // Frees the subtree without recursing, so that no depth of nesting can exhaust the stack.
    ~GWXmlElement() override;

    // Elements live in blocks of GWXmlElementPool.
    static void* operator new(size_t size) { return GWXmlElementPool::allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { GWXmlElementPool::deallocate(block, size); }

    // Appends `child` (not null) to the children; the element holds it from now on.
    void addChild(GWXmlElement* child);
    unsigned getChildCount() const { return static_cast<unsigned>(mChildren.size()); }
    // The child at `index`; null when `index` is not below getChildCount().
    GWPointer<GWXmlElement> getChildAt(unsigned index) const;

    // The first child named exactly `name`; with `onlyUnread`, the first whose read flag is clear.
    // Null when none. Marks nothing.
    GWPointer<GWXmlElement> getChildWithName(const std::string& name, bool onlyUnread) const;
    GWPointer<GWXmlElement> getChildWithName(const char* name, bool onlyUnread) const;
    // Finds the child as getChildWithName(name, markRead). When found: marks it read if `markRead`,
    // stores its value in `out` ("" for an element cut off before its end) and returns true.
    // Otherwise returns false and leaves `out` alone.
    bool getValueWithName(const char* name, std::string& out, bool markRead);

    // The first unread child (of that exact name), now marked read; null when none is left.
    GWPointer<GWXmlElement> dequeueNextUnreadChild();
    GWPointer<GWXmlElement> dequeueNextUnreadChild(const std::string& name);
    GWPointer<GWXmlElement> dequeueNextUnreadChild(const char* name);

    const std::string& getName() const { return mName; }
    // The character data: "" for an element that closed without text and for one still open.
    const std::string& getValue() const;
    // False while the element is open (its end tag was never read).
    bool hasValue() const { return mHasValue; }
    // Qualified attribute name to value; null when the element has no attributes.
    const Attributes* getAttributes() const { return mAttributes.get(); }
    bool isRead() const { return mRead; }
    void markRead() { mRead = true; }
    const Children& getChildren() const { return mChildren; }

    // Building (the document's parse callbacks): text read so far, and the value made final (an
    // element that ends without text gets the empty value).
    void appendValue(const char* text, size_t length);
    void closeValue();
    void setAttributes(std::unique_ptr<Attributes> attributes) { mAttributes = std::move(attributes); }

private:
    // Kept small: a reply has an element every few dozen bytes, so this size is what building and
    // freeing a tree costs.
    bool mHasValue = false;                      // false while open
    bool mRead = false;                          // set once by a cursor operation, never cleared
    std::string mValue;                          // empty while open
    std::string mName;                           // fixed at construction
    Children mChildren;                          // document order
    std::unique_ptr<Attributes> mAttributes;     // null when none
};

}  // namespace gw
