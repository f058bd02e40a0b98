/*
 * Packs an element's attributes into one pool block and reads them back as views into it. Every
 * change goes through assign, which sorts the names, keeps the last of equal ones, writes a new
 * block and only then frees the old one. The iterator turns the stored offsets into views, and
 * find and the comparison rely on the order assign leaves. A block has one owner, and moving the
 * attributes hands it on.
 */
#include "sdk/kernel/xml/GWXmlAttributes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/foundation/ValueKeyOrder.h"
#include "sdk/kernel/xml/GWXmlElementPool.h"

namespace gw {
namespace {

// The block: its count and its size in bytes (heldBytes reads it there), then the entries, then the texts.
struct AttributesHead {
    uint32_t count;
    uint32_t bytes;
};
// heldBytes in the header reads the size as the block's second 32-bit number, so moving this field
// would break it.
static_assert(offsetof(AttributesHead, bytes) == sizeof(uint32_t));
// Offsets count from the start of the block, not from the first text.
struct AttributeEntry {
    uint32_t nameAt, nameLength, valueAt, valueLength;
};

// Up to this many names are put in order by insertion; more through ValueKeyOrder.
constexpr size_t kAttributesOrderedInPlace = 16;

const AttributesHead& headOf(const uint8_t* block) noexcept { return *reinterpret_cast<const AttributesHead*>(block); }

const AttributeEntry& entryOf(const uint8_t* block, std::ptrdiff_t at) noexcept {
    return reinterpret_cast<const AttributeEntry*>(block + sizeof(AttributesHead))[at];
}

void freeAttributesBlock(uint8_t* block) noexcept {
    if (block) GWXmlElementPool::deallocate(block, headOf(block).bytes);
}

}  // namespace

// The iterator holds the block, not the container, so after a move it still reads the same
// entries, now owned by the target.
GWXmlAttributes::value_type GWXmlAttributes::const_iterator::operator*() const noexcept {
    const AttributeEntry& e = entryOf(mBlock, mAt);
    const auto* text = reinterpret_cast<const char*>(mBlock);
    return {std::string_view(text + e.nameAt, e.nameLength), std::string_view(text + e.valueAt, e.valueLength)};
}

GWXmlAttributes::GWXmlAttributes(std::initializer_list<value_type> entries) {
    std::vector<std::string_view> names, values;
    for (const auto& [name, value] : entries) {
        names.push_back(name);
        values.push_back(value);
    }
    assign(names.data(), values.data(), names.size());
}

// Without the self check the block would be freed and then kept as if it were live.
GWXmlAttributes& GWXmlAttributes::operator=(GWXmlAttributes&& other) noexcept {
    if (this != &other) {
        freeAttributesBlock(mBlock);
        mBlock = std::exchange(other.mBlock, nullptr);
    }
    return *this;
}

GWXmlAttributes::~GWXmlAttributes() { freeAttributesBlock(mBlock); }

size_t GWXmlAttributes::size() const noexcept { return mBlock ? headOf(mBlock).count : 0; }

void GWXmlAttributes::assign(const std::string_view* names, const std::string_view* values, size_t count) {
    if (count == 0) {
        freeAttributesBlock(std::exchange(mBlock, nullptr));
        return;
    }
    // The positions in name order; equal names keep their given order, so the last of a run is kept.
    uint32_t fewKept[kAttributesOrderedInPlace];
    std::vector<uint32_t> manyKept;
    uint32_t* kept = fewKept;
    if (count > kAttributesOrderedInPlace) {
        manyKept.resize(count);
        kept = manyKept.data();
    }
    size_t keptCount = 0;
    // Skips a position when the next one in order has the same name. Names b, a, b come in the
    // order 1, 0, 2; position 0 is dropped and 1, 2 are kept.
    auto keep = [&](auto positionAt) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t at = positionAt(i);
            if (i + 1 < count && names[positionAt(i + 1)] == names[at]) continue;
            kept[keptCount++] = at;
        }
    };
    if (count <= kAttributesOrderedInPlace) {
        uint32_t order[kAttributesOrderedInPlace];
        for (size_t i = 0; i < count; ++i) {
            size_t j = i;
            // The strict comparison stops at an equal name, which keeps the given order that keep
            // depends on.
            while (j > 0 && names[i] < names[order[j - 1]]) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = static_cast<uint32_t>(i);
        }
        keep([&](size_t i) { return order[i]; });
    } else {
        const ValueKeyOrder order(names, count);
        keep([&](size_t i) { return order[i]; });
    }

    // For a="1" and id="x7" this is 8 + 2 * 16 + 6 = 46 bytes: the texts start at 40, with id at
    // 42 and its value at 44.
    size_t bytes = sizeof(AttributesHead) + keptCount * sizeof(AttributeEntry);
    for (size_t i = 0; i < keptCount; ++i) bytes += names[kept[i]].size() + values[kept[i]].size();
    // Offsets and lengths are stored in 32 bits. Throwing before the allocation leaves the old
    // block in place.
    if (bytes > std::numeric_limits<uint32_t>::max()) throw std::length_error("attributes beyond four gigabytes");
    auto* block = static_cast<uint8_t*>(GWXmlElementPool::allocate(bytes));
    auto* head = reinterpret_cast<AttributesHead*>(block);
    head->count = static_cast<uint32_t>(keptCount);
    head->bytes = static_cast<uint32_t>(bytes);
    auto* entries = reinterpret_cast<AttributeEntry*>(block + sizeof(AttributesHead));
    size_t text = sizeof(AttributesHead) + keptCount * sizeof(AttributeEntry);
    for (size_t i = 0; i < keptCount; ++i) {
        const std::string_view name = names[kept[i]], value = values[kept[i]];
        AttributeEntry& e = entries[i];
        e.nameAt = static_cast<uint32_t>(text);
        e.nameLength = static_cast<uint32_t>(name.size());
        if (!name.empty()) std::memcpy(block + text, name.data(), name.size());
        text += name.size();
        e.valueAt = static_cast<uint32_t>(text);
        e.valueLength = static_cast<uint32_t>(value.size());
        if (!value.empty()) std::memcpy(block + text, value.data(), value.size());
        text += value.size();
    }
    // The old block goes last because the names and values may be views into it, as they are when
    // set calls.
    freeAttributesBlock(std::exchange(mBlock, block));
}

// The new pair is appended last, so it wins over an entry of the same name. Each call copies all
// entries, and iterators and views taken earlier no longer hold.
void GWXmlAttributes::set(std::string_view name, std::string_view value) {
    std::vector<std::string_view> names, values;
    names.reserve(size() + 1);
    values.reserve(size() + 1);
    for (const auto& [n, v] : *this) {
        names.push_back(n);
        values.push_back(v);
    }
    names.push_back(name);
    values.push_back(value);
    assign(names.data(), values.data(), names.size());
}

// A binary search for the first name not below the one sought, which may be a different one:
// looking for b among a and c lands on c, hence the equality check.
GWXmlAttributes::const_iterator GWXmlAttributes::find(std::string_view name) const noexcept {
    const_iterator it = std::lower_bound(begin(), end(), name, [](const value_type& entry, std::string_view n) {
        return entry.first < n;
    });
    return it != end() && (*it).first == name ? it : end();
}

// Both sides are sorted with unique names, so the order in which entries were given makes no
// difference.
bool operator==(const GWXmlAttributes& a, const GWXmlAttributes& b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace gw
