#include "sdk/kernel/xml/GWXmlElementPool.h"

#include <mutex>
#include <new>
#include <vector>

#include "sdk/kernel/xml/GWXmlElement.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_XML_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_XML_POOL_OFF 1
#endif
#endif

namespace gw {
#ifndef GW_XML_POOL_OFF
namespace {

struct Block {
    Block* next;
};

constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kBlockSize = (sizeof(GWXmlElement) + kAlignment - 1) / kAlignment * kAlignment;
constexpr size_t kBlocksPerSlab = 256;

struct Shared {
    std::mutex mutex;
    Block* free = nullptr;     // blocks handed back by threads that ended
    std::vector<void*> slabs;  // every slab made, so that none is ever unreachable
};

// Never destroyed: elements may be freed while the process exits.
Shared& shared() {
    static Shared* s = new Shared;
    return *s;
}

// Trivially destructible, so it stays usable during the thread's other thread_local destructors.
struct Local {
    Block* free = nullptr;
    bool ended = false;  // the list went to the shared one; frees go there directly from now on
};
thread_local Local tLocal;

struct LocalEnd {
    ~LocalEnd() {
        Shared& s = shared();
        std::lock_guard lock(s.mutex);
        if (Block* head = tLocal.free) {
            Block* tail = head;
            while (tail->next) tail = tail->next;
            tail->next = s.free;
            s.free = head;
        }
        tLocal.free = nullptr;
        tLocal.ended = true;
    }
};
thread_local LocalEnd tLocalEnd;

// Blocks for a thread whose list is empty: the shared list when it has any, else a new slab.
Block* refill() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (Block* head = s.free) {
        s.free = nullptr;
        return head;
    }
    auto* slab = static_cast<unsigned char*>(::operator new(kBlockSize * kBlocksPerSlab));
    s.slabs.push_back(slab);
    for (size_t i = 0; i < kBlocksPerSlab; ++i)
        reinterpret_cast<Block*>(slab + i * kBlockSize)->next =
            i + 1 < kBlocksPerSlab ? reinterpret_cast<Block*>(slab + (i + 1) * kBlockSize) : nullptr;
    return reinterpret_cast<Block*>(slab);
}

}  // namespace
#endif

void* GWXmlElementPool::allocate(size_t size) {
#ifdef GW_XML_POOL_OFF
    return ::operator new(size);
#else
    if (size != sizeof(GWXmlElement)) return ::operator new(size);
    if (!tLocal.free) {
        if (tLocal.ended) {
            // The thread is ending: hand out one block and give the rest back at once.
            Block* head = refill();
            Block* rest = head->next;
            Shared& s = shared();
            std::lock_guard lock(s.mutex);
            for (Block* b = rest; b;) {
                Block* next = b->next;
                b->next = s.free;
                s.free = b;
                b = next;
            }
            return head;
        }
        static_cast<void>(&tLocalEnd);  // makes sure the list is handed back when the thread ends
        tLocal.free = refill();
    }
    Block* block = tLocal.free;
    tLocal.free = block->next;
    return block;
#endif
}

void GWXmlElementPool::deallocate(void* block, size_t size) noexcept {
#ifdef GW_XML_POOL_OFF
    static_cast<void>(size);
    ::operator delete(block);
#else
    if (!block) return;
    if (size != sizeof(GWXmlElement)) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<Block*>(block);
    if (tLocal.ended) {
        Shared& s = shared();
        std::lock_guard lock(s.mutex);
        b->next = s.free;
        s.free = b;
        return;
    }
    b->next = tLocal.free;
    tLocal.free = b;
#endif
}

}  // namespace gw
