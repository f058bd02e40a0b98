#pragma once
// The text a JSON writer builds: each token put down with plain stores after one test for room, in
// blocks that stay with the thread, and handed over at the end as one std::string of its exact size.
//
// Grown in place as it is written, a std::string costs a large text far more than the writing: each
// doubling fills the new room with zeros and copies everything into fresh pages, each page a fault.
// Here the first 64 KiB go into a block the thread keeps; beyond them, into runs of huge pages (the
// thread keeps one, the others are mapped for the write), so that a text of many megabytes is one
// copy into its string after a handful of faults.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class MQJsonText {
public:
    MQJsonText();
    ~MQJsonText();
    MQJsonText(const MQJsonText&) = delete;
    MQJsonText& operator=(const MQJsonText&) = delete;

    // Room for `n` more bytes from the answered position; commit() the position past what was written.
    char* room(size_t n) {
        if (static_cast<size_t>(end_ - at_) < n) nextBlock(n);
        return at_;
    }
    void commit(char* p) { at_ = p; }
    void put(char ch) {
        room(1);
        *at_++ = ch;
    }
    void put(const char* s, size_t n) {
        char* p = room(n);
        std::memcpy(p, s, n);
        at_ = p + n;
    }
    // `s` between quotes, as it is. A short string (a key, most often) is moved in two words that
    // may overlap, without a call.
    void putQuoted(std::string_view s) {
        const size_t n = s.size();
        char* p = room(n + 2);
        *p = '"';
        if (n >= 8 && n <= 16) {
            uint64_t head, tail;
            std::memcpy(&head, s.data(), 8);
            std::memcpy(&tail, s.data() + n - 8, 8);
            std::memcpy(p + 1, &head, 8);
            std::memcpy(p + 1 + n - 8, &tail, 8);
        } else {
            std::memcpy(p + 1, s.data(), n);
        }
        p[n + 1] = '"';
        at_ = p + n + 2;
    }
    // Takes back the last byte written (which lies in the current block: nothing was put after it).
    void drop() { --at_; }

    // The text written, as one string.
    std::string take() const;

private:
    // A block of the text: its start, what was written into it, its size, and where it came from.
    struct Block {
        char* start;
        size_t used;
        size_t size;
        enum class Source { Kept, Heap, Mapped, KeptRun } source;
    };

    // Closes the current block and opens one with room for `n` bytes.
    void nextBlock(size_t n);
    Block& current() { return blocks_.back(); }

    std::vector<Block> blocks_;  // the current one last
    char* at_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace gw
