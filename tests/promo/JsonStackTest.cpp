// The reader's scratch stack against std::vector: the same pushes, pops and cuts leave the same
// items, in its room, grown out of it, and after its block is handed to another stack.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "promo/json/MQ_JsonStack.h"

namespace gw {
namespace {

// Long strings, so that every item holds a block that a wrong move would free twice or lose.
Value stackItem(uint32_t n) { return Value("an item long enough to live in a block of its own, " + std::to_string(n)); }

TEST(JsonStack, DoesWhatAVectorDoesThroughGrowthAndHandOver) {
    std::mt19937 random(7);
    MQ_JsonStack<Value, 4> stack;
    std::vector<Value> expected;
    auto same = [&] {
        ASSERT_EQ(stack.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(stack[i], expected[i]) << i;
        }
        if (!expected.empty()) {
            ASSERT_EQ(stack.back(), expected.back());
        }
    };
    uint32_t next = 0;
    for (int round = 0; round < 4; ++round) {
        for (int step = 0; step < 3000; ++step) {
            const uint32_t choice = random() % 20;
            if (choice < 12) {
                expected.push_back(stackItem(next));
                stack.emplace_back(stackItem(next++));
            } else if (choice < 15) {
                Value v = stackItem(next++);
                expected.push_back(v);
                stack.push_back(std::move(v));
            } else if (choice < 19 && !expected.empty()) {
                expected.pop_back();
                stack.pop_back();
            } else if (!expected.empty()) {
                const size_t keep = expected.size() / 2 + random() % (expected.size() / 2 + 1);
                expected.resize(keep);
                stack.resize(keep);
            }
            same();
        }
        same();
        // Emptied and its block handed to another stack, which goes on from it.
        stack.clear();
        expected.clear();
        MQ_JsonStack<Value, 4> other;
        const size_t capacity = stack.capacity();
        other.adoptBlock(stack.takeBlock());
        EXPECT_EQ(stack.capacity(), 4u);
        EXPECT_EQ(other.capacity(), capacity);
        for (uint32_t i = 0; i < 100; ++i) other.emplace_back(stackItem(i));
        EXPECT_EQ(other[99], stackItem(99));
        other.clear();
        stack.adoptBlock(other.takeBlock());
    }
    stack.clear();
    MQ_JsonStack<Value, 4>::freeBlock(stack.takeBlock());
    EXPECT_EQ((MQ_JsonStack<Value, 4>().takeBlock().items), nullptr) << "a stack in its room hands over nothing";
}

}  // namespace
}  // namespace gw
