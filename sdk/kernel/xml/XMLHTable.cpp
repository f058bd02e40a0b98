/*
 * Maps zero-terminated strings to data pointers with chained buckets. Insert, lookup and removal
 * all go through findSlot, which hands back the link to read or change. Nodes are cut from pages
 * and recycled through a free list; the pages themselves are freed only when the table is
 * destroyed. Growing relinks the nodes without moving them, so the address of a node's data stays
 * good until that entry is removed or cleared.
 */
#include "sdk/kernel/xml/XMLHTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "sdk/kernel/xml/XMLMemory.h"

namespace gw {

// A node is either in a bucket's chain or on the free list, and next serves both. The key belongs
// to the node unless the table has XMLHTABLE_BORROWKEYS.
struct XMLHTABLENODE {
    char* key;
    void* data;
    XMLHTABLENODE* next;
};

namespace {

// A fixed permutation of the 256 byte values, shuffled once at compile time.
constexpr std::array<uint8_t, 256> makePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    uint32_t state = 0x9E3779B9u;
    // Each step swaps entry i with one at 0 to i, so every byte value stays in the table exactly
    // once. The starting state is a constant, so hashes are the same in every run.
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // The shift drops the generator's lowest bits, which repeat with short periods.
        const int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
        const uint8_t t = p[static_cast<size_t>(i)];
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(j)];
        p[static_cast<size_t>(j)] = t;
    }
    return p;
}
constexpr std::array<uint8_t, 256> kPermutation = makePermutation();

// Since the table is a permutation, two keys of equal length that differ in a single byte never
// get the same result from one pass. An empty key gives the seed itself.
uint8_t pearson(const unsigned char* key, uint8_t seed) {
    uint8_t h = seed;
    for (; *key; ++key) h = kPermutation[static_cast<uint8_t>(h ^ *key)];
    return h;
}

// Returns the address of the link that points to the matching node, or of the null link at the
// chain's end. Writing through it appends or unlinks without tracking the previous node. A resize
// frees the bucket array, so a slot must not be kept across one.
XMLHTABLENODE** findSlot(LPXMLHTABLE t, const char* key) {
    XMLHTABLENODE** slot = &t->table[XMLHTable_Hash(key, t->size)];
    while (*slot && std::strcmp((*slot)->key, key) != 0) slot = &(*slot)->next;
    return slot;
}

// Takes a node off the free list, refilling it first when empty; the caller must set key, data and
// next. A table of 100 buckets gets 25 nodes to a page, one of 3 buckets gets 1.
XMLHTABLENODE* newNode(LPXMLHTABLE t) {
    if (!t->freeNodes) {
        // Nodes come a page at a time, a quarter of the bucket count to a page.
        const size_t perPage = t->size / 4 > 0 ? t->size / 4 : 1;
        auto* page = static_cast<unsigned char*>(
            XMLMemory_Alloc(sizeof(XMLHTABLENODE) + perPage * sizeof(XMLHTABLENODE)));
        if (!page) return nullptr;
        // The first node-sized cell links the pages.
        *reinterpret_cast<void**>(page) = t->nodePages;
        t->nodePages = page;
        auto* nodes = reinterpret_cast<XMLHTABLENODE*>(page) + 1;
        for (size_t i = 0; i < perPage; ++i) {
            nodes[i].next = t->freeNodes;
            t->freeNodes = &nodes[i];
        }
    }
    XMLHTABLENODE* node = t->freeNodes;
    t->freeNodes = node->next;
    return node;
}

// `size` buckets, each node linked into its new one; false (the table as it was) when memory runs out.
bool resizeTable(LPXMLHTABLE t, size_t size) {
    // The new array is obtained before anything is touched, so a failure leaves the table usable.
    auto** table = static_cast<XMLHTABLENODE**>(XMLMemory_Alloc(size * sizeof(XMLHTABLENODE*)));
    if (!table) return false;
    std::memset(table, 0, size * sizeof(XMLHTABLENODE*));
    for (size_t i = 0; i < t->size; ++i) {
        for (XMLHTABLENODE* node = t->table[i]; node;) {
            XMLHTABLENODE* next = node->next;
            // The bucket is computed afresh from the key, because the hash itself changes form at
            // 256 buckets, not just its remainder.
            XMLHTABLENODE** slot = &table[XMLHTable_Hash(node->key, size)];
            node->next = *slot;
            *slot = node;
            node = next;
        }
    }
    XMLMemory_Free(t->table);
    t->table = table;
    t->size = size;
    return true;
}

// Recycles a node that the caller has unlinked or is about to; the bucket link and the count are
// the caller's to mend. The data is not freed.
void dropNode(LPXMLHTABLE t, XMLHTABLENODE* node) {
    if (!(t->flags & XMLHTABLE_BORROWKEYS)) XMLMemory_Free(node->key);
    node->next = t->freeNodes;
    t->freeNodes = node;
}

}  // namespace

size_t XMLHTable_Hash(const char* key, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key);
    size_t h = pearson(bytes, 0);
    // Large tables combine a second, differently seeded pass into a 16-bit hash.
    if (size >= 256) h = (h << 8) | pearson(bytes, 1);
    return h % size;
}

LPXMLHTABLE XMLHTable_Create(size_t size, int flags) {
    auto* t = static_cast<LPXMLHTABLE>(XMLMemory_Alloc(sizeof(XMLHTABLE)));
    if (!t) return nullptr;
    // At least one bucket, since the hash is taken modulo the size.
    t->size = size > 0 ? size : 1;
    t->flags = flags;
    t->count = 0;
    t->nodePages = nullptr;
    t->freeNodes = nullptr;
    t->userdata = nullptr;
    t->table = static_cast<XMLHTABLENODE**>(XMLMemory_Alloc(t->size * sizeof(XMLHTABLENODE*)));
    if (!t->table) {
        XMLMemory_Free(t);
        return nullptr;
    }
    std::memset(t->table, 0, t->size * sizeof(XMLHTABLENODE*));
    return t;
}

// For a new key this returns data, for a known one the data it replaced. With XMLHTABLE_VALUESLOT
// it returns the address of the node's value instead. Null is returned when memory for the node or
// its key runs out.
void* XMLHTable_Insert(LPXMLHTABLE t, const char* key, void* data) {
    // A table too full grows first (a fixed bucket count made a tag's duplicate check quadratic in its
    // attributes, see the header); one that cannot grow keeps its buckets, longer chains and all.
    if (static_cast<size_t>(t->count) >= 2 * t->size && t->size < kXMLHTableMostBuckets)
        resizeTable(t, std::min(t->size * 4, kXMLHTableMostBuckets));
    // Looked up only after the growth above, which would have left the slot pointing into the
    // freed array. With 16 buckets that growth comes when 32 entries are present, and makes 64.
    XMLHTABLENODE** slot = findSlot(t, key);
    if (*slot) {
        // The value already there is kept and the data argument ignored; the caller changes it
        // through the address.
        if (t->flags & XMLHTABLE_VALUESLOT) return &(*slot)->data;
        void* old = (*slot)->data;
        (*slot)->data = data;
        return old;
    }
    XMLHTABLENODE* node = newNode(t);
    if (!node) return nullptr;
    if (t->flags & XMLHTABLE_BORROWKEYS) {
        // The caller's string must stay alive and unchanged while the entry exists, as later
        // searches and resizes read it.
        node->key = const_cast<char*>(key);
    } else {
        const size_t len = std::strlen(key) + 1;
        node->key = static_cast<char*>(XMLMemory_Alloc(len));
        if (!node->key) {
            // The unused node goes back on the free list; it was never linked into a bucket or
            // counted.
            node->next = t->freeNodes;
            t->freeNodes = node;
            return nullptr;
        }
        std::memcpy(node->key, key, len);
    }
    node->data = data;
    node->next = nullptr;
    *slot = node;
    ++t->count;
    return (t->flags & XMLHTABLE_VALUESLOT) ? static_cast<void*>(&node->data) : data;
}

// Without XMLHTABLE_VALUESLOT, a stored null can't be told from a missing key.
void* XMLHTable_Lookup(LPXMLHTABLE t, const char* key) {
    XMLHTABLENODE* node = *findSlot(t, key);
    if (!node) return nullptr;
    return (t->flags & XMLHTABLE_VALUESLOT) ? static_cast<void*>(&node->data) : node->data;
}

// Returns the data itself even with XMLHTABLE_VALUESLOT, because the node, and any address into
// it, is up for reuse.
void* XMLHTable_Remove(LPXMLHTABLE t, const char* key) {
    XMLHTABLENODE** slot = findSlot(t, key);
    XMLHTABLENODE* node = *slot;
    if (!node) return nullptr;
    void* data = node->data;
    *slot = node->next;
    dropNode(t, node);
    --t->count;
    return data;
}

void XMLHTable_Reserve(LPXMLHTABLE t, size_t count) {
    // For 1000 entries this asks for 501 buckets; Insert grows such a table only at 1002, so
    // filling it causes no further resize. If memory runs out the table merely keeps longer
    // chains.
    const size_t size = std::min(count / 2 + 1, kXMLHTableMostBuckets);
    if (size > t->size) resizeTable(t, size);
}

// Keeps the buckets and pages for reuse. The data pointers are dropped without a callback, so
// whatever they own must be released beforehand.
void XMLHTable_Clear(LPXMLHTABLE t) {
    for (size_t i = 0; i < t->size; ++i) {
        for (XMLHTABLENODE* node = t->table[i]; node;) {
            XMLHTABLENODE* next = node->next;
            dropNode(t, node);
            node = next;
        }
        t->table[i] = nullptr;
    }
    t->count = 0;
}

// Visits entries in bucket order, not insertion order, and returns the first nonzero result of fn.
// The callback must not add or remove entries, as the node's next link is read after it returns.
int XMLHTable_Enumerate(LPXMLHTABLE t, XMLHTABLE_ENUMFUNC fn, void* userData) {
    for (size_t i = 0; i < t->size; ++i)
        for (XMLHTABLENODE* node = t->table[i]; node; node = node->next)
            if (int stop = fn(node->key, node->data, userData)) return stop;
    return 0;
}

void XMLHTable_Destroy(LPXMLHTABLE t, XMLHTABLE_ENUMFUNC fn, void* userData) {
    if (!t) return;
    for (size_t i = 0; i < t->size; ++i) {
        XMLHTABLENODE* node = t->table[i];
        while (node) {
            XMLHTABLENODE* next = node->next;
            // The key is still valid during the call, and the result is ignored, so fn can't stop
            // the walk.
            if (fn) fn(node->key, node->data, userData);
            if (!(t->flags & XMLHTABLE_BORROWKEYS)) XMLMemory_Free(node->key);
            node = next;
        }
    }
    // The nodes live inside these pages, so they go only after the chains have been walked. Each
    // page's link is read before the page is freed.
    void* page = t->nodePages;
    while (page) {
        void* previous = *static_cast<void**>(page);
        XMLMemory_Free(page);
        page = previous;
    }
    XMLMemory_Free(t->table);
    XMLMemory_Free(t);
}

}  // namespace gw
