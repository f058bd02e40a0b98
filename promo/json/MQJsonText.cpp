#include "promo/json/MQJsonText.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/foundation/HugePages.h"
#include "platform/foundation/RunLoop.h"

namespace gw {
namespace {

constexpr size_t kHeadMostBytes = 64 * 1024;

// The run of huge pages a thread keeps from one text to the next, and whether a text has it now (a
// text written while another is, on the same thread, maps runs of its own). Plain data, so that a
// thread's first text registers nothing to be done at the thread's end: only a thread other than the
// main one, which ends, lets its run go then (the main thread's lasts as long as the process).
struct MQJsonTextKept {
    char* run;
    bool lent;
};
constinit thread_local MQJsonTextKept tMQJsonTextKept{nullptr, false};

struct MQJsonTextKeptEnd {
    ~MQJsonTextKeptEnd() {
        HugePages::unmap(tMQJsonTextKept.run, HugePages::kBytes);
        tMQJsonTextKept.run = nullptr;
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
    for (const Run& run : runs_) {
        if (run.kept)
            tMQJsonTextKept.lent = false;
        else
            HugePages::unmap(run.start, run.size);
    }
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
    const size_t runs = std::max<size_t>(1, (n + HugePages::kBytes - 1) / HugePages::kBytes);
    if (runs == 1 && !kept.lent) {
        if (!kept.run) {
            kept.run = static_cast<char*>(HugePages::map(HugePages::kBytes));
            if (!RunLoop::isMainThread()) static_cast<void>(&tMQJsonTextKeptEnd);
        }
        kept.lent = true;
        runs_.push_back({kept.run, 0, HugePages::kBytes, true});
    } else {
        const size_t bytes = runs * HugePages::kBytes;
        runs_.push_back({static_cast<char*>(HugePages::map(bytes)), 0, bytes, false});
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
    text.append(head_, headUsed_);
    for (const Run& run : runs_) text.append(run.start, run.used);
    return text;
}

}  // namespace gw
