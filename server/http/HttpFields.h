#pragma once
// The fields of a request's head as read, in the order sent: each a name as sent and a value (without
// the blanks around it). They are kept in one block of memory: where each name and value lies, then
// the text they lie in (the head as it came), so that a head of any number of fields costs one
// allocation, not a string or two for each field. (A value read apart from the head, as one folded
// over lines, is added to the text.)

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

namespace gw::server {

class HttpFields {
public:
    struct Field {
        std::string_view name, value;
    };

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Field;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Field;

        Iterator() = default;
        Iterator(const HttpFields* fields, size_t index) : mFields(fields), mIndex(index) {}
        Field operator*() const { return (*mFields)[mIndex]; }
        Iterator& operator++() {
            ++mIndex;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++mIndex;
            return was;
        }
        bool operator==(const Iterator& other) const { return mIndex == other.mIndex; }

    private:
        const HttpFields* mFields = nullptr;
        size_t mIndex = 0;
    };

    HttpFields() = default;
    HttpFields(const HttpFields& other);
    HttpFields& operator=(const HttpFields& other);
    HttpFields(HttpFields&& other) noexcept;
    HttpFields& operator=(HttpFields&& other) noexcept;
    ~HttpFields() = default;

    // Adds a field after the others.
    void add(std::string_view name, std::string_view value);

    size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    Field operator[](size_t index) const {
        const Place& place = places()[index];
        const char* const text = textStart();
        return {std::string_view(text + place.nameAt, place.nameSize), std::string_view(text + place.valueAt, place.valueSize)};
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, mCount}; }
    // The value of the first field named `name` (in any case); nothing when there is none.
    std::optional<std::string_view> find(std::string_view name) const;
    // The memory they hold.
    size_t heldBytes() const { return mBlockBytes; }

private:
    // The request framer reads a head into the text, and places each field where it lies there.
    friend class HttpRequestFramer;
    struct Place {
        uint32_t nameAt, nameSize, valueAt, valueSize;
    };

    // Holds `head` as the text, with room for the places of `fields` fields, none placed yet.
    void hold(std::string_view head, size_t fields);
    // The text the fields lie in.
    std::string_view text() const { return {textStart(), mTextSize}; }
    // Places a field whose name and value lie in the text; within the room held.
    void place(std::string_view name, std::string_view value) {
        places()[mCount++] = {offset(name), static_cast<uint32_t>(name.size()), offset(value), static_cast<uint32_t>(value.size())};
    }
    // Gives field `index` the value `value`, added to the text.
    void setValue(size_t index, std::string_view value);
    // Makes room for `fields` places and `text` bytes of text in all, keeping what is held.
    void reserve(size_t fields, size_t text);

    Place* places() const { return reinterpret_cast<Place*>(mBlock.get()); }
    char* textStart() const { return mBlock.get() + mRoom * sizeof(Place); }
    uint32_t offset(std::string_view part) const { return static_cast<uint32_t>(part.data() - textStart()); }

    std::unique_ptr<char[]> mBlock;  // room for mRoom places, then the text
    size_t mBlockBytes = 0;
    uint32_t mCount = 0, mRoom = 0;
    uint32_t mTextSize = 0;
};

}  // namespace gw::server
