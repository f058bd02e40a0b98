// The block pool: the main thread's first blocks, blocks of every size, and of several of its regions,
// keep what is written into them apart from each other; blocks taken one after another lie together in address order whatever order
// the blocks before them were freed in; blocks freed on another thread come back to the thread that
// took them; values built on one thread are read and freed on another, also after the building
// thread ended.
#include "platform/foundation/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

// The main thread's first blocks, of sizes taken in turn, freed some there and some on another
// thread, then taken again among new ones: what is written into each live block stays its own. (In
// a process that runs this suite first, these come from the main heap's starter, where blocks of
// every size are cut one after another.)
TEST(BlockPoolTest, FirstBlocksOfTheMainThreadFreedAnywhereStayApart) {
    struct Taken {
        unsigned char* block;
        size_t size;
        unsigned char mark;
    };
    std::vector<Taken> taken;
    unsigned char mark = 0;
    auto take = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const size_t size = 16 * (1 + i % 5) - (i % 3);
            auto* block = static_cast<unsigned char*>(BlockPool::allocate(size));
            std::memset(block, ++mark, size);
            taken.push_back({block, size, mark});
        }
    };
    auto check = [&] {
        for (const Taken& t : taken)
            for (size_t k = 0; k < t.size; ++k) ASSERT_EQ(t.block[k], t.mark) << t.size;
    };
    take(600);
    std::vector<Taken> elsewhere;
    for (size_t i = 0; i < taken.size(); ++i) {  // of each size: one elsewhere, one here, one kept
        const size_t turn = i / 5 % 3;
        if (turn == 0) elsewhere.push_back(taken[i]);
        if (turn == 1) BlockPool::deallocate(taken[i].block, taken[i].size);
        if (turn != 2) taken[i].block = nullptr;
    }
    std::erase_if(taken, [](const Taken& t) { return t.block == nullptr; });
    std::thread([&elsewhere] {
        for (const Taken& t : elsewhere) BlockPool::deallocate(t.block, t.size);
    }).join();
    check();
    take(1200);
    check();
    std::set<unsigned char*> distinct;
    for (const Taken& t : taken) distinct.insert(t.block);
    EXPECT_EQ(distinct.size(), taken.size());
    for (const Taken& t : taken) BlockPool::deallocate(t.block, t.size);
}

TEST(BlockPoolTest, BlocksOfEverySizeAreAlignedAndApart) {
    struct Taken {
        unsigned char* block;
        size_t size;
    };
    std::vector<Taken> taken;
    for (int round = 0; round < 3; ++round) {
        for (size_t size = 1; size <= BlockPool::kLargestBlock + 40; size += round + 1) {
            auto* block = static_cast<unsigned char*>(BlockPool::allocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
            std::memset(block, static_cast<int>(size & 0xFF), size);
            taken.push_back({block, size});
        }
        // Give back every other block, so that the next round gets reused blocks among new ones.
        for (size_t i = 0; i < taken.size(); i += 2) {
            for (size_t k = 0; k < taken[i].size; ++k) ASSERT_EQ(taken[i].block[k], taken[i].size & 0xFF);
            BlockPool::deallocate(taken[i].block, taken[i].size);
            taken[i].block = nullptr;
        }
        std::erase_if(taken, [](const Taken& t) { return t.block == nullptr; });
    }
    for (const Taken& t : taken) {
        for (size_t k = 0; k < t.size; ++k) ASSERT_EQ(t.block[k], t.size & 0xFF);
        BlockPool::deallocate(t.block, t.size);
    }
    BlockPool::deallocate(nullptr, 16);
}

// More blocks than one of the pool's regions holds (2 MiB): blocks cut from several regions keep
// what is written into them apart, and come back for the next use.
TEST(BlockPoolTest, BlocksFromSeveralRegionsAreApart) {
    constexpr size_t kSize = BlockPool::kLargestBlock, kCount = 5 * 1024 * 1024 / kSize;
    for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t*> taken;
        for (uint32_t i = 0; i < kCount; ++i) {
            auto* block = static_cast<uint32_t*>(BlockPool::allocate(kSize));
            std::fill(block, block + kSize / sizeof(uint32_t), i);
            taken.push_back(block);
        }
        for (uint32_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(taken[i][0], i);
            ASSERT_EQ(taken[i][kSize / sizeof(uint32_t) - 1], i);
            BlockPool::deallocate(taken[i], kSize);
        }
    }
}

// The blocks a tree takes do not depend on what was freed before it: after blocks freed in shuffled
// order, a run of blocks of their size is taken in ascending addresses, a slab (32 KiB) after
// another, as from a fresh pool. (A list of free blocks hands them back strewn as they were freed.)
TEST(BlockPoolTest, BlocksTakenInARowLieTogetherWhateverWasFreedBefore) {
#ifdef GW_BLOCK_POOL_OFF
    GTEST_SKIP() << "the blocks come from the C heap in this build";
#endif
    std::thread([] {
        std::mt19937 rng(3);
        for (size_t size : {48u, 32u, 200u}) {
            std::vector<void*> taken(20000);
            for (void*& block : taken) block = BlockPool::allocate(size);
            std::shuffle(taken.begin(), taken.end(), rng);
            for (void* block : taken) BlockPool::deallocate(block, size);
            // A run taken now, of the blocks freed: each slab in one stretch, in ascending addresses
            // (but once, where the blocks the thread held at hand come first).
            std::vector<uintptr_t> run(3000);
            for (uintptr_t& at : run) at = reinterpret_cast<uintptr_t>(BlockPool::allocate(size));
            std::set<uintptr_t> slabs;
            size_t stretches = 0, descents = 0;
            for (size_t i = 0; i < run.size(); ++i) {
                const uintptr_t slab = run[i] / (32 * 1024);
                slabs.insert(slab);
                if (i == 0 || slab != run[i - 1] / (32 * 1024))
                    ++stretches;
                else
                    descents += run[i] < run[i - 1];
            }
            EXPECT_EQ(stretches, slabs.size()) << size;
            EXPECT_LE(descents, 1u) << size;
            for (uintptr_t at : run) BlockPool::deallocate(reinterpret_cast<void*>(at), size);
        }
    }).join();
}

// Blocks freed on another thread go back to the thread that took them: taken again there, they come
// from the slabs they came from (no new memory), and what is written into them stays apart. So on the
// main thread, whose heap lasts as long as the process, as on a thread of its own.
TEST(BlockPoolTest, BlocksFreedOnAnotherThreadComeBackToTheirOwn) {
#ifdef GW_BLOCK_POOL_OFF
    GTEST_SKIP() << "the blocks come from the C heap in this build";
#endif
    auto takeFreeElsewhereTakeAgain = [] {
        constexpr size_t kSize = 64, kCount = 5000;
        std::vector<uint64_t*> taken(kCount);
        for (uint64_t*& block : taken) block = static_cast<uint64_t*>(BlockPool::allocate(kSize));
        auto slabsOf = [](const std::vector<uint64_t*>& blocks) {
            std::set<uintptr_t> slabs;
            for (uint64_t* block : blocks) slabs.insert(reinterpret_cast<uintptr_t>(block) / (32 * 1024));
            return slabs;
        };
        const std::set<uintptr_t> first = slabsOf(taken);
        std::thread([&taken] {
            for (uint64_t* block : taken) BlockPool::deallocate(block, kSize);
        }).join();
        for (size_t i = 0; i < kCount; ++i) {
            taken[i] = static_cast<uint64_t*>(BlockPool::allocate(kSize));
            std::fill(taken[i], taken[i] + kSize / sizeof(uint64_t), i);
        }
        EXPECT_EQ(slabsOf(taken), first);
        EXPECT_EQ(std::set<uint64_t*>(taken.begin(), taken.end()).size(), kCount);
        for (size_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(taken[i][0], i);
            ASSERT_EQ(taken[i][kSize / sizeof(uint64_t) - 1], i);
            BlockPool::deallocate(taken[i], kSize);
        }
    };
    // The main thread's first 32 KiB of blocks come from its heap's starter, which is cut once and
    // keeps no block freed on another thread: past it first.
    std::vector<void*> pastStarter(32 * 1024 / 16);
    for (void*& block : pastStarter) block = BlockPool::allocate(16);
    takeFreeElsewhereTakeAgain();
    for (void* block : pastStarter) BlockPool::deallocate(block, 16);
    std::thread(takeFreeElsewhereTakeAgain).join();
}

Value document(int tag) {
    Value::Array items;
    for (int i = 0; i < 2000; ++i)
        items.push_back(Value::dict({{"id", i + tag}, {"name", "a name longer than fourteen bytes " + std::to_string(i)}}));
    return Value(std::move(items));
}

void expectDocument(const Value& v, int tag) {
    ASSERT_EQ(v.size(), 2000u);
    for (int i = 0; i < 2000; i += 97) {
        EXPECT_EQ(v[i]["id"].asInt(), i + tag);
        EXPECT_EQ(v[i]["name"].asString(), "a name longer than fourteen bytes " + std::to_string(i));
    }
}

TEST(BlockPoolTest, ValuesOutliveTheThreadThatBuiltThem) {
    // Built on threads that end before the values are read, copied and freed here.
    std::vector<Value> built(4);
    std::vector<std::thread> builders;
    for (int t = 0; t < 4; ++t) builders.emplace_back([&built, t] { built[static_cast<size_t>(t)] = document(t * 10000); });
    for (auto& b : builders) b.join();
    for (int t = 0; t < 4; ++t) expectDocument(built[static_cast<size_t>(t)], t * 10000);

    // Freed on other threads while this one builds anew from the blocks the ended threads handed back.
    std::vector<std::thread> freers;
    for (auto& v : built) freers.emplace_back([v = std::move(v)]() mutable { v = Value(); });
    const Value mine = document(7);
    for (auto& f : freers) f.join();
    expectDocument(mine, 7);
    const Value again = document(8);
    expectDocument(again, 8);
    expectDocument(mine, 7);
}

}  // namespace
}  // namespace gw
