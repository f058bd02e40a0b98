#pragma once
// The text a JSON writer builds: each token put down with plain stores after one test for room, and
// handed over at the end as one std::string.
//
// The first bytes go into a room of the text's own, which its writer has on its stack: a reply of a
// few kilobytes, the first write of a process above all, touches no fresh page until its string is
// made. Up to 64 KiB, the text goes on in a head of the C heap's, grown in place where the heap can.
// Beyond them, a std::string grown in place would cost a large text far more than the writing: each
// doubling fills the new room with zeros and copies everything into fresh pages, each page a fault.
// So the rest goes into runs of huge pages, which the thread keeps for its next large text (up to
// 64 MiB, lazily freed between texts). The text is copied into its string once, at the end, whose
// pages are faulted in at once before the copy.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The JSON write's hot functions: in a section of their own, which programs link after the read's hot
// code (cmake/HotText.ld), so that a read touches the same few pages of code whether the program
// writes or not, and a write's code lies in one run after them.
#define MQ_JSON_WRITE_HOT gnu::hot, gnu::section(".text.hot.write")

namespace gw {

class MQJsonText {
public:
    MQJsonText();
    ~MQJsonText();
    MQJsonText(const MQJsonText&) = delete;
    MQJsonText& operator=(const MQJsonText&) = delete;

    // Room for `n` more bytes from the answered position; commit() the position past what was written.
    [[gnu::always_inline]] char* room(size_t n) {
        if (static_cast<size_t>(end_ - at_) < n) nextBlock(n);
        return at_;
    }
    void commit(char* p) { at_ = p; }
    [[gnu::always_inline]] void put(char ch) {
        room(1);
        *at_++ = ch;
    }
    [[gnu::always_inline]] void put(const char* s, size_t n) {
        char* p = room(n);
        std::memcpy(p, s, n);
        at_ = p + n;
    }
    // `s` between quotes, as it is. A short string (a key, most often) is moved in two words that
    // may overlap, without a call.
    [[gnu::always_inline]] void putQuoted(std::string_view s) {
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

    // The text written, as one string (the text is left empty).
    std::string take();

private:
    // A run of the text past the head: its start, what was written into it, and its size.
    struct Run {
        char* start;
        size_t used;
        size_t size;
    };

    // Makes room for `n` bytes: the head grown while it stays within its most, else a run.
    void nextBlock(size_t n);

    static constexpr size_t kRoomBytes = 4 * 1024;

    char* at_ = nullptr;
    char* end_ = nullptr;
    // The first bytes: in room_, then in a block of the C heap's of headSize_ bytes.
    char* head_ = nullptr;
    size_t headSize_ = 0;
    size_t headUsed_ = 0;     // once the runs have begun
    std::vector<Run> runs_;   // the current one last, if any
    bool borrowed_ = false;   // whether this text has the thread's kept runs
    char room_[kRoomBytes];
};

}  // namespace gw
