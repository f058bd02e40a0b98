#include "sdk/kernel/xml/GWXmlElement.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "sdk/kernel/xml/GWXmlNames.h"

namespace gw {

struct GWXmlElement::Extras {
    uint64_t text = 0;  // as the element's payload holds it without extras
    GWXmlAttributes attributes;
    // Where unread look-ups resume. readThrough: the end of the leading run of children known to be
    // read (null: none known). namedAfter: the child a named dequeue last took, after which the next
    // look-up of the same name starts; always beyond readThrough (cleared when the run reaches it).
    GWXmlElement* readThrough = nullptr;
    GWXmlElement* namedAfter = nullptr;
};

namespace {

// A text longer than fits in the element: its length, the room it has, then its bytes.
struct ElementText {
    uint32_t length;
    uint32_t capacity;
    char bytes[];
};

ElementText* textBlockOf(uint64_t word) noexcept { return reinterpret_cast<ElementText*>(static_cast<uintptr_t>(word)); }

ElementText* newTextBlock(size_t capacity) {
    auto* block = static_cast<ElementText*>(GWXmlElementPool::allocate(sizeof(ElementText) + capacity));
    block->capacity = static_cast<uint32_t>(capacity);
    block->length = 0;
    return block;
}

}  // namespace

static_assert(sizeof(GWXmlElement) == 48, "an element is three words of its own after the base's two");

GWXmlElement::GWXmlElement(std::string_view name) {
    const GWXmlNames::Held held = GWXmlNames::hold(name);
    mName = held.text;
    mCountedName = held.counted;
}

GWXmlElement::GWXmlElement(const char* name) {
    const GWXmlNames::Held held = GWXmlNames::hold(name);
    mName = held.text;
    mCountedName = held.counted;
}

void GWXmlElement::freeText(uint64_t word, uint32_t kind) noexcept {
    if (kind != kTextBlock) return;
    ElementText* block = textBlockOf(word);
    GWXmlElementPool::deallocate(block, sizeof(ElementText) + block->capacity);
}

GWXmlElement::~GWXmlElement() {
    if (mCountedName) GWXmlNames::release(mName);
    // Children are let go in document order, each one's own children taking its place in the list,
    // so a tree goes without recursion and its blocks return to the pool in the order they were taken.
    GWXmlElement* pending = detachChildren();
    while (pending) {
        GWXmlElement* child = pending;
        pending = child->mNextSibling;
        // A large tree is cold by the time it goes, and a list gives the next address only once the
        // element before it is in. Elements are mostly taken from the pool one after the other, so
        // ask for the memory a few elements on as well.
        __builtin_prefetch(reinterpret_cast<const char*>(child) + 8 * sizeof(GWXmlElement));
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
    freeText(textWord(), mTextKind);
    if (mHasExtras) {
        auto* extras = reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload));
        extras->~Extras();
        GWXmlElementPool::deallocate(extras, sizeof(Extras));
    }
}

uint64_t& GWXmlElement::textWord() noexcept {
    return mHasExtras ? reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload))->text : mPayload;
}

uint64_t GWXmlElement::textWord() const noexcept { return const_cast<GWXmlElement*>(this)->textWord(); }

GWXmlElement::Extras& GWXmlElement::extras() {
    if (!mHasExtras) {
        auto* extras = new (GWXmlElementPool::allocate(sizeof(Extras))) Extras();
        extras->text = mPayload;
        mPayload = reinterpret_cast<uintptr_t>(extras);
        mHasExtras = 1;
    }
    return *reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload));
}

GWXmlElement* GWXmlElement::detachChildren() noexcept {
    GWXmlElement* first = firstChild();
    if (mLastChild) mLastChild->mNextSibling = nullptr;
    mLastChild = nullptr;
    mChildCount = 0;
    if (mHasExtras) {
        Extras& x = *reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload));
        x.readThrough = nullptr;
        x.namedAfter = nullptr;
    }
    return first;
}

std::string_view GWXmlElement::getValue() const noexcept {
    const uint64_t& word = const_cast<GWXmlElement*>(this)->textWord();
    if (mTextKind == kInline) return {reinterpret_cast<const char*>(&word), static_cast<size_t>(mInlineLength) + 1};
    if (mTextKind == kTextBlock) {
        const ElementText* block = textBlockOf(word);
        return {block->bytes, block->length};
    }
    return {};
}

void GWXmlElement::appendValueElsewhere(const char* text, size_t length) {
    if (length == 0) return;
    const std::string_view before = getValue();
    const size_t total = before.size() + length;
    uint64_t& word = textWord();
    if (total <= kInlineText) {
        uint64_t joined = 0;
        if (!before.empty()) std::memcpy(&joined, before.data(), before.size());
        std::memcpy(reinterpret_cast<char*>(&joined) + before.size(), text, length);
        word = joined;
        mTextKind = kInline;
        mInlineLength = static_cast<uint32_t>(total - 1) & 7;
        return;
    }
    if (total > std::numeric_limits<uint32_t>::max()) throw std::length_error("an element's text beyond four gigabytes");
    if (mTextKind == kTextBlock && textBlockOf(word)->capacity >= total) {
        ElementText* block = textBlockOf(word);
        std::memcpy(block->bytes + block->length, text, length);
        block->length = static_cast<uint32_t>(total);
        return;
    }
    // A text that comes in one piece gets a block of its size; one that keeps growing (text between
    // child elements) gets room to double, so that many pieces cost time in proportion to their bytes.
    size_t capacity = total;
    if (mTextKind == kTextBlock) {
        capacity = std::max<size_t>(total, 2 * static_cast<size_t>(textBlockOf(word)->capacity));
        if (capacity > std::numeric_limits<uint32_t>::max()) capacity = std::numeric_limits<uint32_t>::max();
    }
    ElementText* block = newTextBlock(capacity);
    if (!before.empty()) std::memcpy(block->bytes, before.data(), before.size());
    std::memcpy(block->bytes + before.size(), text, length);
    block->length = static_cast<uint32_t>(total);
    freeText(word, mTextKind);
    word = reinterpret_cast<uintptr_t>(block);
    mTextKind = kTextBlock;
}

const GWXmlElement::Attributes* GWXmlElement::getAttributes() const noexcept {
    if (!mHasExtras) return nullptr;
    const Extras& x = *reinterpret_cast<const Extras*>(static_cast<uintptr_t>(mPayload));
    return x.attributes.empty() ? nullptr : &x.attributes;
}

void GWXmlElement::setAttributes(Attributes attributes) {
    if (attributes.empty() && !mHasExtras) return;
    extras().attributes = std::move(attributes);
}

size_t GWXmlElement::heldBytesElsewhere() const noexcept {
    size_t bytes = sizeof(GWXmlElement);
    if (mTextKind == kTextBlock) bytes += GWXmlElementPool::blockBytes(sizeof(ElementText) + textBlockOf(textWord())->capacity);
    if (mHasExtras) {
        bytes += GWXmlElementPool::blockBytes(sizeof(Extras));
        bytes += reinterpret_cast<const Extras*>(static_cast<uintptr_t>(mPayload))->attributes.heldBytes();
    }
    return bytes;
}

bool GWXmlElement::addChild(GWXmlElement* child) {
    if (!child || mChildCount == kMostChildren) return false;
    // The look-ups' room comes with the first child (it may throw; nothing has changed then).
    extras();
    child->AddRef();
    if (mLastChild) {
        child->mNextSibling = mLastChild->mNextSibling;
        mLastChild->mNextSibling = child;
    } else {
        child->mNextSibling = child;
    }
    mLastChild = child;
    ++mChildCount;
    return true;
}

GWPointer<GWXmlElement> GWXmlElement::getChildAt(unsigned index) const {
    if (index >= mChildCount) return nullptr;
    GWXmlElement* child = firstChild();
    while (index--) child = child->mNextSibling;
    return child;
}

GWXmlElement* GWXmlElement::firstMaybeUnread() const noexcept {
    if (!mLastChild) return nullptr;
    // An element with children has its extras.
    Extras& x = *reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload));
    GWXmlElement* child = x.readThrough ? after(x.readThrough) : firstChild();
    // Read flags are never cleared and children only join at the end, so the run only grows.
    while (child && child->mRead) {
        x.readThrough = child;
        if (x.namedAfter == child) x.namedAfter = nullptr;
        child = after(child);
    }
    return child;
}

GWXmlElement* GWXmlElement::findUnread(std::string_view name) const noexcept {
    GWXmlElement* child = firstMaybeUnread();
    if (!child) return nullptr;
    // Every child of this name up to the one a named dequeue last took is read, and that one lies
    // beyond the leading run of read children.
    const Extras& x = *reinterpret_cast<const Extras*>(static_cast<uintptr_t>(mPayload));
    if (x.namedAfter && *x.namedAfter->mName == name) child = after(x.namedAfter);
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
    out.assign(child->getValue());
    return true;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild() {
    GWXmlElement* child = firstMaybeUnread();
    if (!child) return nullptr;
    child->mRead = 1;
    reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload))->readThrough = child;
    return child;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild(const char* name) {
    if (!name) return nullptr;
    GWXmlElement* child = findUnread(name);
    if (!child) return nullptr;
    child->mRead = 1;
    reinterpret_cast<Extras*>(static_cast<uintptr_t>(mPayload))->namedAfter = child;
    return child;
}

GWPointer<GWXmlElement> GWXmlElement::dequeueNextUnreadChild(const std::string& name) {
    return dequeueNextUnreadChild(name.c_str());
}

}  // namespace gw
