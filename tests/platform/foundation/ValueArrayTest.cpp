// The array of a Value against std::vector doing the same operations: same elements in the same
// order, in and out of its Value's block, through copies on write, moves and assignments.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

using VectorReference = std::vector<Value>;

void expectSameElements(const ValueArray& a, const VectorReference& v) {
    ASSERT_EQ(a.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(a[i], v[i]) << i;
    EXPECT_EQ(a.empty(), v.empty());
}

// Scalars, strings on both sides of the inline limit, and containers, so that elements that own
// blocks change places.
Value randomElement(std::mt19937& rng, int step) {
    switch (rng() % 4) {
        case 0: return Value(step);
        case 1: return Value("s" + std::to_string(step));
        case 2: return Value("a string too long to be held inline " + std::to_string(step));
        default: return Value::array({step, Value::dict({{"k", step}})});
    }
}

// Random operations on `a` and on `v` alike.
void operateOnArrayAndVector(std::mt19937& rng, const std::function<ValueArray&()>& a, VectorReference& v, int steps) {
    for (int step = 0; step < steps; ++step) {
        ValueArray& t = a();
        const Value value = randomElement(rng, step);
        const size_t at = v.empty() ? 0 : rng() % v.size();
        switch (rng() % 8) {
            case 0: t.push_back(value); v.push_back(value); break;
            case 1: t.emplace_back(step); v.emplace_back(step); break;
            case 2: t.insert(t.begin() + at, value); v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), value); break;
            case 3:
                if (!v.empty()) {
                    t.erase(t.begin() + at);
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            case 4:
                if (!v.empty()) {
                    t.pop_back();
                    v.pop_back();
                }
                break;
            case 5: {
                // An element of the array itself, pushed as it grows.
                if (!v.empty()) {
                    t.push_back(t[at]);
                    v.push_back(Value(v[at]));
                }
                break;
            }
            case 6: {
                const size_t n = rng() % (v.size() + 3);
                t.resize(n);
                v.resize(n);
                break;
            }
            default:
                if (!v.empty()) {
                    t[at] = value;
                    v[at] = value;
                }
        }
    }
}

TEST(ValueArrayTest, BehavesAsAVectorUnderRandomOperations) {
    std::mt19937 rng(9);
    ValueArray a;
    VectorReference v;
    operateOnArrayAndVector(rng, [&]() -> ValueArray& { return a; }, v, 3000);
    expectSameElements(a, v);
    const ValueArray copy = a;
    const VectorReference vCopy = v;
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2));
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2));
    expectSameElements(a, v);
    ValueArray moved = std::move(a);
    expectSameElements(moved, v);
    expectSameElements(copy, vCopy);
    EXPECT_EQ(ValueArray(v.begin(), v.end()), moved);
    EXPECT_EQ(ValueArray(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end())), moved);
    moved.clear();
    EXPECT_TRUE(moved.empty());
}

// An array read into a Value starts with its elements in the Value's block: it must go on behaving
// as a vector as it outgrows them, when it is copied on write, and when it is moved out or assigned in.
TEST(ValueArrayTest, AValuesArrayBehavesAsAVectorInAndOutOfItsBlock) {
    std::mt19937 rng(3);
    for (size_t count : {0u, 1u, 3u, 9u, 40u}) {
        SCOPED_TRACE(count);
        std::vector<Value> elements;
        VectorReference v;
        for (size_t i = 0; i < count; ++i) {
            elements.push_back(randomElement(rng, static_cast<int>(i)));
            v.push_back(elements.back());
        }
        Value array = Value::arrayFromElements(elements.data(), elements.data() + elements.size());
        for (const Value& taken : elements) EXPECT_TRUE(taken.isNull()) << "taken elements are left null";
        expectSameElements(array.arrayRef(), v);

        const Value before = array;
        const VectorReference vBefore = v;
        operateOnArrayAndVector(rng, [&]() -> ValueArray& { return array.mutableArray(); }, v, 300);
        expectSameElements(array.arrayRef(), v);
        expectSameElements(before.arrayRef(), vBefore);

        Value copy = before;
        ValueArray taken = std::move(copy.mutableArray());
        expectSameElements(taken, vBefore);
        expectSameElements(copy.arrayRef(), {});
        copy.mutableArray() = array.arrayRef();
        expectSameElements(copy.arrayRef(), v);
        copy.mutableArray() = std::move(taken);
        expectSameElements(copy.arrayRef(), vBefore);
        expectSameElements(before.arrayRef(), vBefore);
    }
}

}  // namespace
}  // namespace gw
