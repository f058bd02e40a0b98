#pragma once
// One of the JSON reader's scratch stacks: the elements of the open arrays, or the members of the
// open objects. Its first room, for N items, is part of the stack itself (of the reader, which its
// caller most often has on its own stack), so that reading a small document touches no memory for
// it; past that it grows into a block of the pool, twice as large each time, which the reader's
// thread may keep between reads (takeBlock, adoptBlock). Items are moved by their bytes, as a Value is: T must
// be a Value or hold Values only.

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "platform/foundation/BlockPool.h"

namespace gw {

template <typename T, size_t N>
class MQ_JsonStack {
public:
    // A grown stack's storage, or none.
    struct Block {
        T* items = nullptr;
        size_t capacity = 0;
    };

    MQ_JsonStack() noexcept = default;
    ~MQ_JsonStack() {
        clear();
        if (!inRoom()) BlockPool::deallocate(begin_, capacity() * sizeof(T));
    }
    MQ_JsonStack(const MQ_JsonStack&) = delete;
    MQ_JsonStack& operator=(const MQ_JsonStack&) = delete;

    size_t size() const noexcept { return static_cast<size_t>(end_ - begin_); }
    size_t capacity() const noexcept { return static_cast<size_t>(cap_ - begin_); }
    T* data() noexcept { return begin_; }
    T& operator[](size_t i) noexcept { return begin_[i]; }
    T& back() noexcept { return end_[-1]; }

    template <typename... Args>
    [[gnu::always_inline]] T& emplace_back(Args&&... args) {
        if (end_ == cap_) [[unlikely]]
            grow();
        T* const item = ::new (static_cast<void*>(end_)) T(std::forward<Args>(args)...);
        ++end_;
        return *item;
    }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void pop_back() noexcept { (--end_)->~T(); }
    // Leaves the first `count` items (at most size()).
    void resize(size_t count) noexcept {
        for (T* const to = begin_ + count; end_ != to;) (--end_)->~T();
    }
    void clear() noexcept { resize(0); }

    // Whether the items are in a grown block rather than the first room.
    bool grown() const noexcept { return !inRoom(); }
    // Hands over the grown block with the items from `from` on, moved to its start and the block cut
    // to their size where the pool can: answers it and its capacity (in items). The items before
    // `from` stay on the stack, in its room or a block of their own. The stack must be grown.
    Block handOver(size_t from) {
        const size_t count = size() - from;
        T* kept = room();
        size_t keptCapacity = N;
        if (from > N) {
            keptCapacity = 2 * from;
            kept = static_cast<T*>(BlockPool::allocate(keptCapacity * sizeof(T)));
        }
        std::memcpy(static_cast<void*>(kept), static_cast<const void*>(begin_), from * sizeof(T));
        std::memmove(static_cast<void*>(begin_), static_cast<const void*>(begin_ + from), count * sizeof(T));
        Block block{begin_, capacity()};
        try {
            block.items = static_cast<T*>(BlockPool::reallocate(block.items, block.capacity * sizeof(T), count * sizeof(T)));
            block.capacity = count;
        } catch (const std::bad_alloc&) {
            // The block keeps its room.
        }
        begin_ = kept;
        end_ = kept + from;
        cap_ = kept + keptCapacity;
        return block;
    }
    // An empty stack's grown storage, handed over (none if it is in its room); the stack is left
    // empty in its room.
    Block takeBlock() noexcept {
        if (inRoom()) return {};
        const Block block{begin_, capacity()};
        begin_ = end_ = room();
        cap_ = begin_ + N;
        return block;
    }
    // Takes `block` as the storage of this empty stack, which is in its room.
    void adoptBlock(Block block) noexcept {
        begin_ = end_ = block.items;
        cap_ = block.items + block.capacity;
    }
    static void freeBlock(Block block) noexcept { BlockPool::deallocate(block.items, block.capacity * sizeof(T)); }

private:
    T* room() noexcept { return reinterpret_cast<T*>(room_); }
    bool inRoom() const noexcept { return begin_ == reinterpret_cast<const T*>(room_); }
    // A grown block grows in place where it can (a large one by its pages, not its bytes: a stack of
    // hundreds of megabytes grows without a copy of itself alive meanwhile).
    [[gnu::noinline]] void grow() {
        const size_t count = size();
        const size_t capacity = 2 * this->capacity();
        T* grown;
        if (inRoom()) {
            grown = static_cast<T*>(BlockPool::allocate(capacity * sizeof(T)));
            std::memcpy(static_cast<void*>(grown), static_cast<const void*>(begin_), count * sizeof(T));
        } else {
            grown = static_cast<T*>(BlockPool::reallocate(begin_, this->capacity() * sizeof(T), capacity * sizeof(T)));
        }
        begin_ = grown;
        end_ = grown + count;
        cap_ = grown + capacity;
    }

    alignas(T) unsigned char room_[N * sizeof(T)];
    T* begin_ = room();
    T* end_ = begin_;
    T* cap_ = begin_ + N;
};

}  // namespace gw
