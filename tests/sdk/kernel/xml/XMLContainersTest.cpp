// The parser's containers: their contracts at the edges the parser relies on.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "sdk/kernel/xml/XMLHTable.h"
#include "sdk/kernel/xml/XMLPool.h"
#include "sdk/kernel/xml/XMLStringbuf.h"
#include "sdk/kernel/xml/XMLVector.h"

namespace gw {
namespace {

// Each test drives one container directly, without a parser, and owns all it creates, so no state
// passes from one test to the next. The usual path is to create the container, push it past a size
// step, check contents and counters, then free it. The string buffer depends on a pool, so the
// pool is created first and freed last. The hash table is tried in two modes, one that copies keys
// and hands back values, and one that borrows keys and hands back the slot holding the value.
TEST(XMLVector, AppendGetRemoveResize) {
    LPXMLVECTOR v = nullptr;
    ASSERT_NE(XMLVector_Create(&v, 0, sizeof(int)), nullptr);
    EXPECT_EQ(v->capacityIncrement, 6);
    // Capacity grows in steps of six: 6, 12, then 18 for the thirteenth item.
    for (int i = 0; i < 13; ++i) ASSERT_NE(XMLVector_Append(v, &i), nullptr);
    EXPECT_EQ(v->length, 13);
    EXPECT_EQ(v->capacity, 18);
    EXPECT_EQ(*static_cast<int*>(XMLVector_Get(v, 12)), 12);
    EXPECT_EQ(XMLVector_Get(v, 13), nullptr);
    EXPECT_EQ(XMLVector_Get(v, -1), nullptr);
    EXPECT_EQ(*static_cast<int*>(XMLVector_Append(v, nullptr)), 0);  // reserved slots are zeroed
    // Removal closes the gap, so the item that was at index 1, with value 1, is now at index 0.
    ASSERT_EQ(XMLVector_Remove(v, 0), 1);
    EXPECT_EQ(*static_cast<int*>(XMLVector_Get(v, 0)), 1);
    EXPECT_EQ(XMLVector_Remove(v, 99), 0);
    // Resizing to zero empties the vector but keeps room for one increment of six.
    ASSERT_EQ(XMLVector_Resize(v, 0), 1);
    EXPECT_EQ(v->length, 0);
    EXPECT_EQ(v->capacity, 6);
    XMLVector_Free(v);
    XMLVector_Free(nullptr);
}

TEST(XMLPool, ReusesFreedBlocksAndAlignsThem) {
    // Items of 3 bytes are widened to the size of a pointer. With four items a block, the nine
    // allocations below need three blocks: 4 + 4 + 1.
    LPXMLPOOL pool = XMLPool_Create(3, 4);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->itemSize, static_cast<int>(sizeof(void*)));
    std::set<void*> blocks;
    for (int i = 0; i < 9; ++i) {
        void* b = XMLPool_Alloc(pool);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(void*), 0u);
        blocks.insert(b);
    }
    // A set drops duplicates, so nine entries prove that no address was handed out twice.
    EXPECT_EQ(blocks.size(), 9u);
    EXPECT_EQ(pool->blocksAllocated, 3);
    void* freed = *blocks.begin();
    XMLPool_Free(pool, freed);
    EXPECT_EQ(XMLPool_Alloc(pool), freed);
    XMLPool_FreePool(pool);
}

TEST(XMLStringbuf, MovesOutOfThePoolWhenItOutgrowsTheBlock) {
    LPXMLPOOL pool = XMLPool_Create(16, 2);
    XMLSTRINGBUF s;
    ASSERT_NE(XMLStringbuf_InitUsePool(&s, pool), nullptr);
    EXPECT_EQ(s.usePool, 1);
    const std::string text = "a fairly long string that outgrows sixteen bytes";
    // The text is 48 bytes and the pool's items are 16, so this single append has to leave the
    // pool.
    ASSERT_NE(XMLStringbuf_Append(&s, text.data(), static_cast<int>(text.size())), nullptr);
    EXPECT_EQ(s.usePool, 0);
    ASSERT_NE(XMLStringbuf_AppendCh(&s, '!'), nullptr);
    EXPECT_STREQ(XMLStringbuf_ToString(&s), (text + "!").c_str());
    EXPECT_EQ(XMLStringbuf_SetLength(&s, 1), 1);
    // SetLength only shortens: asking for 5 when the length is 1 returns 0 and leaves the text as
    // it was.
    EXPECT_EQ(XMLStringbuf_SetLength(&s, 5), 0);
    EXPECT_STREQ(XMLStringbuf_ToString(&s), "a");
    XMLStringbuf_Free(&s);
    XMLPool_FreePool(pool);
}

TEST(XMLHTable, InsertReplaceLookupRemoveEnumerate) {
    for (size_t buckets : {size_t(7), size_t(255), size_t(1000)}) {
        LPXMLHTABLE t = XMLHTable_Create(buckets, 0);
        ASSERT_NE(t, nullptr);
        int one = 1, two = 2;
        char key[] = "key";
        EXPECT_EQ(XMLHTable_Insert(t, key, &one), &one);
        key[0] = 'X';  // keys are copied
        EXPECT_EQ(XMLHTable_Lookup(t, "key"), &one);
        EXPECT_EQ(XMLHTable_Insert(t, "key", &two), &one);  // replaced: the old value comes back
        EXPECT_EQ(XMLHTable_Lookup(t, "key"), &two);
        for (int i = 0; i < 500; ++i) XMLHTable_Insert(t, std::to_string(i).c_str(), &one);
        // 500 numbers plus "key", which counts once although it was inserted twice.
        EXPECT_EQ(t->count, 501);
        int seen = 0;
        XMLHTable_Enumerate(t, [](char*, void*, void* n) { ++*static_cast<int*>(n); return 0; }, &seen);
        EXPECT_EQ(seen, 501);
        seen = 0;
        // The callback answers 7 at the third entry, and that nonzero answer becomes the result of
        // the enumeration.
        EXPECT_EQ(XMLHTable_Enumerate(t, [](char*, void*, void* n) { return ++*static_cast<int*>(n) == 3 ? 7 : 0; }, &seen), 7);
        EXPECT_EQ(XMLHTable_Remove(t, "key"), &two);
        EXPECT_EQ(XMLHTable_Lookup(t, "key"), nullptr);
        EXPECT_EQ(XMLHTable_Remove(t, "key"), nullptr);
        EXPECT_LT(XMLHTable_Hash("anything", buckets), buckets);
        XMLHTable_Destroy(t, nullptr, nullptr);
    }
}

TEST(XMLHTable, ValueSlotModeAndBorrowedKeys) {
    LPXMLHTABLE t = XMLHTable_Create(64, XMLHTABLE_VALUESLOT | XMLHTABLE_BORROWKEYS);
    static const char key[] = "k";
    int a = 1, b = 2;
    auto** slot = static_cast<void**>(XMLHTable_Insert(t, key, &a));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, &a);
    auto** again = static_cast<void**>(XMLHTable_Insert(t, key, &b));
    EXPECT_EQ(again, slot);
    EXPECT_EQ(*again, &a);  // an existing value stays
    EXPECT_EQ(XMLHTable_Lookup(t, "k"), slot);
    // The table grows as entries come, in steps or at once; a value slot stays where it was.
    std::vector<std::string> more;
    // The table borrows these keys, so every string must be in place before the first insert: a
    // later push_back could reallocate the vector and move the characters the table points to.
    for (int i = 0; i < 3000; ++i) more.push_back("key-" + std::to_string(i));
    for (size_t i = 0; i < 1000; ++i) ASSERT_NE(XMLHTable_Insert(t, more[i].c_str(), &a), nullptr);
    // Room for all 3,000 keys and "k" is made at once, after the first thousand entries made the
    // table grow on its own.
    XMLHTable_Reserve(t, 3001);
    for (size_t i = 1000; i < more.size(); ++i) ASSERT_NE(XMLHTable_Insert(t, more[i].c_str(), &a), nullptr);
    EXPECT_GT(t->size, 1000u);
    EXPECT_EQ(XMLHTable_Lookup(t, "k"), slot);
    EXPECT_EQ(*static_cast<void**>(XMLHTable_Lookup(t, "key-2999")), &a);
    XMLHTable_Clear(t);
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(XMLHTable_Lookup(t, "key-5"), nullptr);
    EXPECT_EQ(XMLHTable_Lookup(t, "k"), nullptr);
    slot = static_cast<void**>(XMLHTable_Insert(t, key, &a));
    ASSERT_NE(slot, nullptr);
    int destroyed = 0;
    // Comparing addresses, not text, shows that the table kept the caller's own key pointer. After
    // the clear only this one entry is left to destroy.
    XMLHTable_Destroy(t, [](char* k, void*, void* n) { *static_cast<int*>(n) += k == key; return 0; }, &destroyed);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace gw
