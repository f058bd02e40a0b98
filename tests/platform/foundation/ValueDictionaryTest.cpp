// The sorted-vector dictionary against std::map doing the same operations: same entries, same order,
// same answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

using Reference = std::map<std::string, Value, std::less<>>;

void expectSame(const ValueDictionary& d, const Reference& m) {
    ASSERT_EQ(d.size(), m.size());
    auto it = m.begin();
    for (const auto& [key, value] : d) {
        EXPECT_EQ(key, it->first);
        EXPECT_EQ(value, it->second);
        ++it;
    }
}

// Keys that share prefixes and first bytes, include the empty key and bytes above 0x7f.
std::string randomKey(std::mt19937& rng) {
    using namespace std::string_literals;
    // Also keys whose first eight bytes agree, and keys that differ only in trailing zero bytes.
    static const std::vector<std::string> keys = {"", "a", "ab", "abc", "b", "B", "ba", "\xC3\xA9", "\xC3\xA9t", "z",
                                                  "zz", "id", "title", "url", "tags", "\x7F", "\x01", "ab\0"s,
                                                  "ab\0\0"s, "profile_", "profile_url", "profile_id", "profile\xFF",
                                                  // Keys too long to be held inline.
                                                  "profile_picture_url", "profile_picture_url_2x", "abcdefghijklmno"};
    return keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)];
}

TEST(ValueDictionaryTest, BehavesAsAnOrderedMapUnderRandomOperations) {
    std::mt19937 rng(7);
    ValueDictionary d;
    Reference m;
    for (int step = 0; step < 5000; ++step) {
        const std::string key = randomKey(rng);
        const Value value(step);
        switch (rng() % 6) {
            case 0: {
                auto [it, added] = d.emplace(key, value);
                EXPECT_EQ(added, m.emplace(key, value).second);
                EXPECT_EQ(it->first, key);
                break;
            }
            case 1: {
                auto [it, added] = d.insert_or_assign(key, value);
                EXPECT_EQ(added, m.insert_or_assign(key, value).second);
                EXPECT_EQ(it->second, value);
                break;
            }
            case 2: d[key] = value; m[key] = value; break;
            case 3: EXPECT_EQ(d.erase(key), m.erase(key)); break;
            case 4: {
                EXPECT_EQ(d.contains(key), m.contains(key));
                EXPECT_EQ(d.count(key), m.count(key));
                auto it = d.find(key);
                if (it != d.end()) {
                    EXPECT_EQ(it->second, m.find(key)->second);
                }
                break;
            }
            default: {
                auto it = d.lower_bound(key);
                auto expected = m.lower_bound(key);
                EXPECT_EQ(it == d.end(), expected == m.end());
                if (it != d.end() && expected != m.end()) {
                    EXPECT_EQ(it->first, expected->first);
                }
            }
        }
        if (step % 250 == 0) expectSame(d, m);
    }
    expectSame(d, m);
}

TEST(ValueDictionaryTest, FromEntriesSortsAndKeepsTheLastOfEqualKeys) {
    std::mt19937 rng(11);
    // Few entries (sorted in place) and many (merged), both with repeated keys.
    for (size_t count : {0u, 1u, 2u, 7u, 24u, 25u, 200u}) {
        ValueDictionary::Entries entries;
        Reference m;
        for (size_t i = 0; i < count; ++i) {
            std::string key = randomKey(rng) + std::to_string(rng() % (count / 2 + 1));
            entries.emplace_back(key, Value(static_cast<int64_t>(i)));
            m.insert_or_assign(key, Value(static_cast<int64_t>(i)));
        }
        SCOPED_TRACE(count);
        expectSame(ValueDictionary::fromEntries(std::move(entries)), m);
    }
}

// Many entries in shuffled order, whose keys share long starts, differ only in trailing zero bytes or
// in bytes above 0x7f, repeat, or share a start within groups only: sorted as a map sorts them, the
// last of equal keys kept, at sizes sorted by insertion, by radix in bytes and by radix in wider digits.
TEST(ValueDictionaryTest, FromEntriesSortsManyKeysHoweverAlike) {
    using namespace std::string_literals;
    using Make = std::string (*)(std::mt19937&, size_t);
    const std::vector<std::pair<const char*, Make>> shapes = {
        {"one long start", [](std::mt19937&, size_t i) { return "user-name-" + std::to_string(i); }},
        {"a long start in each of two groups",
         [](std::mt19937&, size_t i) {
             return (i % 2 ? "alpha-common-part-"s : "bravo-common-part-"s) + std::to_string(i);
         }},
        {"zero and 0xff bytes of any length, repeated",
         [](std::mt19937& rng, size_t) {
             std::string key(rng() % 20, '\0');
             for (char& c : key) c = rng() % 2 ? '\xFF' : '\0';
             return key;
         }},
        {"runs of one letter broken at any place",
         [](std::mt19937& rng, size_t) {
             std::string key(1 + rng() % 40, 'a');
             key[rng() % key.size()] = static_cast<char>('a' + 1 + rng() % 3);
             return key;
         }},
        {"few distinct keys", [](std::mt19937& rng, size_t) { return "key-"s + std::to_string(rng() % 5); }},
        {"random bytes", [](std::mt19937& rng, size_t) {
             std::string key(rng() % 24, '\0');
             for (char& c : key) c = static_cast<char>(rng());
             return key;
         }},
    };
    std::mt19937 rng(3);
    for (const auto& [name, make] : shapes) {
        for (size_t count : {40u, 300u, 5000u}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(count));
            std::vector<std::string> keys;
            for (size_t i = 0; i < count; ++i) keys.push_back(make(rng, i));
            std::shuffle(keys.begin(), keys.end(), rng);
            ValueDictionary::Entries entries;
            Reference m;
            for (size_t i = 0; i < count; ++i) {
                entries.emplace_back(keys[i], Value(static_cast<int64_t>(i)));
                m.insert_or_assign(keys[i], Value(static_cast<int64_t>(i)));
            }
            expectSame(ValueDictionary::fromEntries(std::move(entries)), m);
        }
    }
}

// Records of an array mostly bring the same keys in the same order, taken in the order found for the
// one before when their keys ascend in it: records of the same keys and count in that order, in
// another, with a key changed or repeated, between records of another count whose order is kept in
// the same place, in any succession, are each sorted as a map sorts them.
TEST(ValueDictionaryTest, FromEntriesOfRecordsAlikeOrNot) {
    std::mt19937 rng(17);
    for (size_t count : {12u, 13u, 64u, 200u, 256u, 257u}) {
        std::vector<std::string> fields, others;
        for (size_t i = 0; i < count; ++i) fields.push_back(randomKey(rng) + "_" + std::to_string(i));
        for (size_t i = 0; i < count + 4; ++i) others.push_back(randomKey(rng) + "-" + std::to_string(i));
        std::shuffle(fields.begin(), fields.end(), rng);
        for (int round = 0; round < 60; ++round) {
            std::vector<std::string> keys = round % 4 == 3 ? others : fields;
            const size_t size = keys.size();
            switch (rng() % 6) {
                case 0: std::shuffle(keys.begin(), keys.end(), rng); break;
                case 1: keys[rng() % size] = randomKey(rng); break;
                case 2: keys[rng() % size] = keys[rng() % size]; break;
                case 3: std::swap(keys[rng() % size], keys[rng() % size]); break;
                default: break;  // as the record before
            }
            ValueDictionary::Entries entries;
            Reference m;
            for (size_t i = 0; i < keys.size(); ++i) {
                entries.emplace_back(keys[i], Value(static_cast<int64_t>(i)));
                m.insert_or_assign(keys[i], Value(static_cast<int64_t>(i)));
            }
            SCOPED_TRACE(testing::Message() << size << " keys, round " << round);
            expectSame(ValueDictionary::fromEntries(std::move(entries)), m);
        }
    }
}

// Entries handed over in key order move in as they are; a repeated key next to itself, or keys that
// agree in their first bytes and differ in length, must not pass for that order.
TEST(ValueDictionaryTest, FromEntriesTellsKeysInOrderFromKeysThatOnlyLookSo) {
    const std::vector<std::vector<std::string>> cases = {
        {"a", "ab", "abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi"},
        {"id", "kind", "ok"},
        {"a", "a"},
        {"abcd", "abcd", "abce"},
        {"abcdefgh1", "abcdefgh0"},
        {"ab", "a"},
        {"abcdx", "abcd"},
        {std::string("a\0", 2), "a"},
        {"a", std::string("a\0", 2)},
        {"abcdefghijklmn", "abcdefghijklmno", "abcdefghijklmnop"},
        {"abcdefghijklmnop", "abcdefghijklmno"},
    };
    for (const auto& keys : cases) {
        ValueDictionary::Entries entries;
        Reference m;
        for (size_t i = 0; i < keys.size(); ++i) {
            entries.emplace_back(keys[i], Value(static_cast<int64_t>(i)));
            m.insert_or_assign(keys[i], Value(static_cast<int64_t>(i)));
        }
        SCOPED_TRACE(keys.front() + " .. " + keys.back());
        expectSame(ValueDictionary::fromEntries(std::move(entries)), m);
    }
}

// A dictionary read into a Value starts with its entries in the Value's block: it must go on behaving
// as a map as it outgrows them, when it is copied on write, and when it is moved out or assigned in.
TEST(ValueDictionaryTest, AValuesDictionaryBehavesAsAMapInAndOutOfItsBlock) {
    std::mt19937 rng(5);
    for (size_t count : {0u, 1u, 3u, 9u, 40u}) {
        SCOPED_TRACE(count);
        ValueDictionary::Entries entries;
        Reference m;
        for (size_t i = 0; i < count; ++i) {
            const std::string key = randomKey(rng) + std::to_string(rng() % (count / 2 + 1));
            entries.emplace_back(key, Value(static_cast<int64_t>(i)));
            m.insert_or_assign(key, Value(static_cast<int64_t>(i)));
        }
        Value v = Value::dictFromEntries(entries.data(), entries.data() + entries.size());
        expectSame(v.dictRef(), m);

        const Value before = v;
        const Reference mBefore = m;
        for (int step = 0; step < 300; ++step) {
            const std::string key = randomKey(rng) + std::to_string(rng() % 8);
            const Value value(step);
            switch (rng() % 4) {
                case 0: v.mutableDict()[key] = value; m[key] = value; break;
                case 1: v.mutableDict().insert_or_assign(key, value); m.insert_or_assign(key, value); break;
                case 2: v.mutableDict().emplace(key, value); m.emplace(key, value); break;
                default: EXPECT_EQ(v.remove(key), m.erase(key) == 1);
            }
        }
        expectSame(v.dictRef(), m);
        expectSame(before.dictRef(), mBefore);

        Value copy = before;
        ValueDictionary taken = std::move(copy.mutableDict());
        expectSame(taken, mBefore);
        expectSame(copy.dictRef(), {});
        copy.mutableDict() = v.dictRef();
        expectSame(copy.dictRef(), m);
        copy.mutableDict() = std::move(taken);
        expectSame(copy.dictRef(), mBefore);
        expectSame(before.dictRef(), mBefore);
    }
}

TEST(ValueDictionaryTest, ListConstructionKeepsTheFirstOfEqualKeysAsAMapDoes) {
    const ValueDictionary d{{"b", 1}, {"a", 2}, {"b", 3}};
    expectSame(d, Reference{{"b", 1}, {"a", 2}, {"b", 3}});
    EXPECT_EQ(Value::dict({{"b", 1}, {"a", 2}, {"b", 3}})["b"], Value(1));
}

}  // namespace
}  // namespace gw
