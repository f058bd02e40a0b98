#pragma once
// One of the JSON reader's scratch stacks: the elements of the open arrays, or the members of the
// open objects. Its first room, for N items, is part of the stack itself (of the reader, which its
// caller most often has on its own stack), so that reading a small document touches no memory for
// it; past that it grows into blocks of the pool, each twice as large, which the reader's thread may
// keep between reads (takeBlock, adoptBlock). Items are moved by their bytes, as a Value is: T must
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
    [[gnu::noinline]] void grow() {
        const size_t count = size();
        const size_t capacity = 2 * this->capacity();
        auto* const grown = static_cast<T*>(BlockPool::allocate(capacity * sizeof(T)));
        std::memcpy(static_cast<void*>(grown), static_cast<const void*>(begin_), count * sizeof(T));
        if (!inRoom()) BlockPool::deallocate(begin_, this->capacity() * sizeof(T));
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
