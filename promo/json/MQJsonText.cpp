#include "promo/json/MQJsonText.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/foundation/HugePages.h"
#include "platform/foundation/RunLoop.h"

namespace gw {
namespace {

constexpr size_t kHeadMostBytes = 64 * 1024;

// The runs of huge pages a thread keeps from one text to the next (up to kKeptMost, 64 MiB), and
// whether a text has them now (a text written while another is, on the same thread, maps runs of its
// own). A run handed back is lazily freed: the kernel takes its pages back only when it runs short, so
// the next large text of the thread writes into pages already there instead of fresh ones.
// Plain data, so that a thread's first text registers nothing to be done at the thread's end: only a
// thread other than the main one, which ends, lets its runs go then (the main thread's last as long as
// the process).
constexpr size_t kKeptMost = 32;
struct MQJsonTextKept {
    char* runs[kKeptMost];
    size_t count;
    bool lent;
};
constinit thread_local MQJsonTextKept tMQJsonTextKept{{}, 0, false};

struct MQJsonTextKeptEnd {
    ~MQJsonTextKeptEnd() {
        for (size_t i = 0; i < tMQJsonTextKept.count; ++i) HugePages::unmap(tMQJsonTextKept.runs[i], HugePages::kBytes);
        tMQJsonTextKept.count = 0;
    }
};
thread_local MQJsonTextKeptEnd tMQJsonTextKeptEnd;

}  // namespace

[[MQ_JSON_WRITE_HOT]] MQJsonText::MQJsonText() : head_(room_), headSize_(kRoomBytes) {
    at_ = head_;
    end_ = at_ + headSize_;
}

[[MQ_JSON_WRITE_HOT]] MQJsonText::~MQJsonText() {
    if (head_ != room_) std::free(head_);
    MQJsonTextKept& kept = tMQJsonTextKept;
    // Handed back last first, so that the next text's first run is this one's first: a text of one
    // run keeps writing into the same pages, which stay as they are; the others are lazily freed.
    for (size_t i = runs_.size(); i-- > 0;) {
        const Run& run = runs_[i];
        if (borrowed_ && run.size == HugePages::kBytes && kept.count < kKeptMost) {
            if (i > 0) HugePages::lazyFree(run.start, run.size);
            kept.runs[kept.count++] = run.start;
        } else {
            HugePages::unmap(run.start, run.size);
        }
    }
    if (borrowed_) kept.lent = false;
}

[[MQ_JSON_WRITE_HOT]] void MQJsonText::nextBlock(size_t n) {
    if (runs_.empty()) {
        const auto used = static_cast<size_t>(at_ - head_);
        if (used + n <= kHeadMostBytes) {
            // Grown in place where the C heap can (the head is often its last block).
            const size_t size = std::max(2 * headSize_, used + n);
            char* const grown = static_cast<char*>(std::realloc(head_ != room_ ? head_ : nullptr, size));
            if (!grown) throw std::bad_alloc();
            if (head_ == room_) std::memcpy(grown, room_, used);
            head_ = grown;
            headSize_ = size;
            at_ = head_ + used;
            end_ = head_ + size;
            return;
        }
        headUsed_ = used;
    } else {
        runs_.back().used = static_cast<size_t>(at_ - runs_.back().start);
    }
    MQJsonTextKept& kept = tMQJsonTextKept;
    if (runs_.empty() && !kept.lent) {
        // The first text of a thread to need runs borrows the kept ones and hands its own back.
        kept.lent = true;
        borrowed_ = true;
        if (!RunLoop::isMainThread()) static_cast<void>(&tMQJsonTextKeptEnd);
    }
    const size_t runs = std::max<size_t>(1, (n + HugePages::kBytes - 1) / HugePages::kBytes);
    if (runs == 1 && borrowed_ && kept.count > 0) {
        runs_.push_back({kept.runs[--kept.count], 0, HugePages::kBytes});
    } else {
        const size_t bytes = runs * HugePages::kBytes;
        runs_.push_back({static_cast<char*>(HugePages::map(bytes)), 0, bytes});
    }
    at_ = runs_.back().start;
    end_ = at_ + runs_.back().size;
}

[[MQ_JSON_WRITE_HOT]] std::string MQJsonText::take() {
    if (runs_.empty()) return std::string(head_, static_cast<size_t>(at_ - head_));
    runs_.back().used = static_cast<size_t>(at_ - runs_.back().start);
    size_t total = headUsed_;
    for (const Run& run : runs_) total += run.used;
    std::string text;
    text.reserve(total);
    // A text past a run is a large one, which glibc maps afresh for its string: its pages are
    // faulted in at once, in huge pages where the kernel has them, before the copy fills them.
    if (total >= HugePages::kBytes) HugePages::prefault(text.data(), total);
    text.append(head_, headUsed_);
    for (const Run& run : runs_) text.append(run.start, run.used);
    return text;
}

}  // namespace gw
