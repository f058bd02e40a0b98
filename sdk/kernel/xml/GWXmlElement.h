#pragma once
// One element of a parsed server reply: its name, its text, its attributes and its children, plus
// the read flag the document's pull cursor sets when it takes the element. Held through
// GWPointer; a parent owns its children (one hold on each).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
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

    // The most children an element holds.
    static constexpr unsigned kMostChildren = (1u << 23) - 1;

    // Appends `child` (not null, and a child of no other element) to the children; the element holds
    // it from now on. The first child brings the room the unread look-ups keep (see heldBytes).
    // Answers false, changing nothing, when the element already holds kMostChildren.
    bool addChild(GWXmlElement* child);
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
    // The character data: "" for an element that closed without text and for one still open. Valid
    // while the element stands and no text is appended to it.
    std::string_view getValue() const noexcept;
    // False while the element is open (its end tag was never read).
    bool hasValue() const { return mHasValue; }
    // Qualified attribute name to value; null when the element has no attributes.
    const Attributes* getAttributes() const noexcept;
    bool isRead() const { return mRead; }
    void markRead() { mRead = true; }
    Children getChildren() const { return Children(*this); }

    // Building (the document's parse callbacks): text read so far, and the value made final (an
    // element that ends without text gets the empty value). Appending throws std::bad_alloc when
    // memory runs out and std::length_error past four gigabytes of text, leaving the text as it was.
    void appendValue(const char* text, size_t length) {
        // Most texts are a few bytes, read in one piece: they stand in the element.
        if (mTextKind == kNoText && length - 1 < kInlineText && !mHasExtras) {
            mPayload = shortText(text, length);
            mTextKind = kInline;
            mInlineLength = static_cast<uint32_t>(length - 1);
            return;
        }
        appendValueElsewhere(text, length);
    }
    void closeValue() { mHasValue = true; }
    // Gives the element `attributes` (none when empty), in place of any it had.
    void setAttributes(Attributes attributes);

    // The bytes of memory the element holds itself: its block, its text's, its attributes' and the room
    // an element with children keeps for the unread look-ups. Its children's are not counted, nor its
    // name's (GWXmlNames counts what the names take).
    size_t heldBytes() const noexcept {
        return mTextKind != kTextBlock && !mHasExtras ? sizeof(GWXmlElement) : heldBytesElsewhere();
    }

private:
    // What only some elements need, in a block of its own: those with attributes, and those with
    // children (the places where the unread look-ups resume). Its text moves here with it.
    struct Extras;
    // Up to this many bytes of text stand in the element itself.
    static constexpr size_t kInlineText = 8;
    enum TextKind : uint32_t { kNoText = 0, kInline = 1, kTextBlock = 2 };

    GWXmlElement* firstChild() const noexcept { return mLastChild ? mLastChild->mNextSibling : nullptr; }
    // The child after `child`, null after the last.
    GWXmlElement* after(const GWXmlElement* child) const noexcept {
        return child == mLastChild ? nullptr : child->mNextSibling;
    }
    // The first child that may be unread: every child before it is read.
    GWXmlElement* firstMaybeUnread() const noexcept;
    // The first unread child named `name`.
    GWXmlElement* findUnread(std::string_view name) const noexcept;
    // Takes the children out as a list ending in null (each still held once), leaving none.
    GWXmlElement* detachChildren() noexcept;
    // The word that holds the text: the element's own, or its extras' once it has them.
    uint64_t& textWord() noexcept;
    uint64_t textWord() const noexcept;
    // The extras, made when there are none yet.
    Extras& extras();
    // Frees the text that `word` of `kind` refers to.
    static void freeText(uint64_t word, uint32_t kind) noexcept;
    // The `length` (1 to 8) bytes at `text` as the word an inline text is, without reading past them.
    static uint64_t shortText(const char* text, size_t length) noexcept {
        static_assert(std::endian::native == std::endian::little, "a text's first byte is the word's lowest");
        uint64_t word;
        if (length >= 4) {
            uint32_t low, high;
            __builtin_memcpy(&low, text, 4);
            __builtin_memcpy(&high, text + length - 4, 4);
            word = low | static_cast<uint64_t>(high) << (8 * (length - 4));
        } else {
            auto byteAt = [text](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i); };
            word = byteAt(0) | byteAt(length / 2) | byteAt(length - 1);
        }
        return word;
    }
    void appendValueElsewhere(const char* text, size_t length);
    size_t heldBytesElsewhere() const noexcept;

    // Kept small: a reply has an element every few bytes, so this size is what building and freeing
    // a tree costs, and what a reply of many small elements grows the process by. The count and
    // flags share the word after the base's reference count; a short text stands in the last word.
    uint32_t mChildCount : 23 = 0;
    uint32_t mHasValue : 1 = 0;                  // false while open
    uint32_t mRead : 1 = 0;                      // set once by a cursor operation, never cleared
    uint32_t mCountedName : 1 = 0;               // mName is held by count (GWXmlNames::release)
    uint32_t mHasExtras : 1 = 0;                 // mPayload points at the extras
    uint32_t mTextKind : 2 = kNoText;
    uint32_t mInlineLength : 3 = 0;              // bytes of an inline text, less one
    const std::string* mName;                    // fixed at construction
    // The children form a ring through mNextSibling: the last child's points back to the first.
    GWXmlElement* mLastChild = nullptr;
    GWXmlElement* mNextSibling = nullptr;        // within the parent's ring
    // The text (up to kInlineText bytes of it, or the address of its block), or the extras' address.
    uint64_t mPayload = 0;
};

inline GWXmlElement::ChildIterator& GWXmlElement::ChildIterator::operator++() noexcept {
    mAt = mAt == mLast ? nullptr : mAt->mNextSibling;
    return *this;
}

inline GWXmlElement::ChildIterator GWXmlElement::Children::begin() const noexcept {
    return {mParent.firstChild(), mParent.mLastChild};
}

}  // namespace gw
