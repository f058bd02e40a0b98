/*
 * Keeps header fields as offsets into one heap block, the places first and the text after them.
 * Adding a field or changing a value first makes room through reserve(), then appends to the text
 * and records where the bytes went. As offsets count from the start of the text, a block can be
 * copied, grown or handed over without rewriting a place. Views given out die with the block they
 * point into.
 */
#include "server/http/HttpFields.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace gw::server {
namespace {

bool fieldsSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower takes an unsigned char's value; a negative char would be undefined
               // behaviour.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

HttpFields::HttpFields(const HttpFields& other) { *this = other; }

HttpFields& HttpFields::operator=(const HttpFields& other) {
    if (this == &other) return *this;
    // Built aside and moved in last, so an allocation that throws leaves this object as it was.
    HttpFields copy;
    if (other.mBlock) {
        copy.reserve(other.mCount, other.mTextSize);
        std::memcpy(static_cast<void*>(copy.places()), other.places(), other.mCount * sizeof(Place));
        std::memcpy(copy.textStart(), other.textStart(), other.mTextSize);
    }
    copy.mCount = other.mCount;
    copy.mTextSize = other.mTextSize;
    return *this = std::move(copy);
}

HttpFields::HttpFields(HttpFields&& other) noexcept { *this = std::move(other); }

HttpFields& HttpFields::operator=(HttpFields&& other) noexcept {
    mBlock = std::move(other.mBlock);
    mBlockBytes = std::exchange(other.mBlockBytes, 0);
    mCount = std::exchange(other.mCount, 0);
    mRoom = std::exchange(other.mRoom, 0);
    mTextSize = std::exchange(other.mTextSize, 0);
    return *this;
}

void HttpFields::hold(std::string_view head, size_t fields) {
    // Sized exactly for `head`, so a value added later may move the text and end views into it.
    mBlockBytes = fields * sizeof(Place) + head.size();
    mBlock.reset(new char[mBlockBytes]);
    mCount = 0;
    mRoom = static_cast<uint32_t>(fields);
    mTextSize = static_cast<uint32_t>(head.size());
    if (!head.empty()) std::memcpy(textStart(), head.data(), head.size());
}

void HttpFields::reserve(size_t fields, size_t text) {
    if (fields <= mRoom && mRoom * sizeof(Place) + text <= mBlockBytes) return;
    // Grown by half again at least, so that adding fields one by one costs a copy of each now and then.
    const size_t room = std::max<size_t>(fields, mRoom + mRoom / 2);
    const size_t bytes = room * sizeof(Place) + std::max<size_t>(text, mTextSize + mTextSize / 2);
    std::unique_ptr<char[]> block(new char[bytes]);
    if (mBlock) {
        std::memcpy(block.get(), mBlock.get(), mCount * sizeof(Place));  // (places are plain words)
        // textStart() depends on mRoom, so the old text is copied before mRoom changes. Growing
        // from 4 places to 5 gives 6, and the text then starts at byte 96, not 64.
        std::memcpy(block.get() + room * sizeof(Place), textStart(), mTextSize);
    }
    mBlock = std::move(block);
    mBlockBytes = bytes;
    mRoom = static_cast<uint32_t>(room);
}

void HttpFields::add(std::string_view name, std::string_view value) {
    // May free the old block, so `name` and `value` must lie outside it.
    reserve(mCount + size_t{1}, mTextSize + name.size() + value.size());
    char* const at = textStart() + mTextSize;
    std::memcpy(at, name.data(), name.size());
    std::memcpy(at + name.size(), value.data(), value.size());
    // With 40 bytes of text, "Host" and "a.b" give {40, 4, 44, 3}, and the text grows to 47.
    places()[mCount++] = {mTextSize, static_cast<uint32_t>(name.size()), static_cast<uint32_t>(mTextSize + name.size()),
                          static_cast<uint32_t>(value.size())};
    mTextSize += static_cast<uint32_t>(name.size() + value.size());
}

void HttpFields::setValue(size_t index, std::string_view value) {
    reserve(mCount, mTextSize + value.size());
    std::memcpy(textStart() + mTextSize, value.data(), value.size());
    Place& place = places()[index];
    // Only the place changes: the old value's bytes stay in the text, still counted. `index` must
    // be below size(), which is not checked.
    place.valueAt = mTextSize;
    place.valueSize = static_cast<uint32_t>(value.size());
    mTextSize += static_cast<uint32_t>(value.size());
}

std::optional<std::string_view> HttpFields::find(std::string_view name) const {
    const char* const text = textStart();
    for (const Place* place = places(), *end = place + mCount; place < end; ++place)
        if (fieldsSameName(std::string_view(text + place->nameAt, place->nameSize), name))
            return std::string_view(text + place->valueAt, place->valueSize);
    return std::nullopt;
}

}  // namespace gw::server
