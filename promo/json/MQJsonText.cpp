#include "promo/json/MQJsonText.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/HugePages.h"

namespace gw {
namespace {

constexpr size_t kFirstBlockBytes = 64 * 1024;

// What a thread keeps from one text to the next: its first block and one run of huge pages.
struct MQJsonTextKept {
    std::unique_ptr<char[]> first;
    char* run = nullptr;
    bool firstLent = false;
    bool runLent = false;

    ~MQJsonTextKept() { HugePages::unmap(run, HugePages::kBytes); }
};
thread_local MQJsonTextKept tMQJsonTextKept;

}  // namespace

MQJsonText::MQJsonText() {
    MQJsonTextKept& kept = tMQJsonTextKept;
    blocks_.reserve(4);
    if (!kept.firstLent) {
        // (A text written while another is, on the same thread, has blocks of its own.)
        if (!kept.first) kept.first.reset(new char[kFirstBlockBytes]);
        kept.firstLent = true;
        blocks_.push_back({kept.first.get(), 0, kFirstBlockBytes, Block::Source::Kept});
    } else {
        blocks_.push_back({new char[kFirstBlockBytes], 0, kFirstBlockBytes, Block::Source::Heap});
    }
    at_ = blocks_.back().start;
    end_ = at_ + kFirstBlockBytes;
}

MQJsonText::~MQJsonText() {
    MQJsonTextKept& kept = tMQJsonTextKept;
    for (const Block& block : blocks_) {
        switch (block.source) {
            case Block::Source::Kept: kept.firstLent = false; break;
            case Block::Source::Heap: delete[] block.start; break;
            case Block::Source::Mapped: HugePages::unmap(block.start, block.size); break;
            case Block::Source::KeptRun: kept.runLent = false; break;
        }
    }
}

void MQJsonText::nextBlock(size_t n) {
    current().used = static_cast<size_t>(at_ - current().start);
    MQJsonTextKept& kept = tMQJsonTextKept;
    const size_t runs = std::max<size_t>(1, (n + HugePages::kBytes - 1) / HugePages::kBytes);
    if (runs == 1 && !kept.runLent) {
        if (!kept.run) kept.run = static_cast<char*>(HugePages::map(HugePages::kBytes));
        kept.runLent = true;
        blocks_.push_back({kept.run, 0, HugePages::kBytes, Block::Source::KeptRun});
    } else {
        const size_t bytes = runs * HugePages::kBytes;
        blocks_.push_back({static_cast<char*>(HugePages::map(bytes)), 0, bytes, Block::Source::Mapped});
    }
    at_ = current().start;
    end_ = at_ + current().size;
}

std::string MQJsonText::take() const {
    const size_t last = static_cast<size_t>(at_ - blocks_.back().start);
    size_t total = last;
    for (size_t i = 0; i + 1 < blocks_.size(); ++i) total += blocks_[i].used;
    std::string text;
    text.reserve(total);
    for (size_t i = 0; i + 1 < blocks_.size(); ++i) text.append(blocks_[i].start, blocks_[i].used);
    text.append(blocks_.back().start, last);
    return text;
}

}  // namespace gw
