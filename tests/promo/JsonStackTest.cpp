// The reader's scratch stack against std::vector: the same pushes, pops and cuts leave the same
// items, in its room, grown out of it, and after its block is handed to another stack or to an array.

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

// The items from any point on handed over with the grown block as an array's storage: the array holds
// them, and the stack goes on with the items before that point, in its room or a block of their own.
TEST(JsonStack, HandsItsBlockOverToAnArray) {
    for (size_t from : {size_t{0}, size_t{3}, size_t{4}, size_t{5}, size_t{300}, size_t{999}}) {
        SCOPED_TRACE(from);
        MQ_JsonStack<Value, 4> stack;
        for (uint32_t i = 0; i < 1000; ++i) stack.emplace_back(stackItem(i));
        ASSERT_TRUE(stack.grown());
        const auto block = stack.handOver(from);
        ASSERT_EQ(stack.size(), from);
        EXPECT_GE(block.capacity, 1000 - from);
        Value array = Value::arrayTakingElements(block.items, 1000 - from, block.capacity);
        ASSERT_EQ(array.size(), 1000 - from);
        for (size_t i = 0; i < array.size(); ++i) ASSERT_EQ(array[i], stackItem(static_cast<uint32_t>(from + i))) << i;
        for (size_t i = 0; i < from; ++i) ASSERT_EQ(stack[i], stackItem(static_cast<uint32_t>(i))) << i;
        for (uint32_t i = 0; i < 50; ++i) stack.emplace_back(stackItem(5000 + i));
        EXPECT_EQ(stack.back(), stackItem(5049));
        array.append("one more");  // the array grows out of the block it took
        EXPECT_EQ(array.size(), 1001 - from);
        stack.clear();
        MQ_JsonStack<Value, 4>::freeBlock(stack.takeBlock());
    }
}

}  // namespace
}  // namespace gw
