#pragma once
// A chained hash table keyed by zero-terminated strings: the parser's duplicate-attribute check and
// its namespace scopes. It starts with the bucket count given at creation and grows as entries come
// (a bucket holds two on average at most, up to kXMLHTableMostBuckets buckets); its nodes never move,
// so a value slot stays where it is. Keys are copied unless the table borrows them (then each key
// must outlive its entry).
//
// Why it grows: the duplicate check puts every attribute of a tag, up to the parser's bound of
// 16,384, in one table created with 255 buckets. Kept at that count, each name was compared with a
// chain of about n/255 others, so a tag of many attributes took time quadratic in their number
// (some half a million name comparisons for a tag at the bound, again for each such tag of a reply).
// Growing, and reserving ahead of a tag's attributes (XMLHTable_Reserve), keeps the check near linear.

#include <cstddef>

namespace gw {

struct XMLHTABLENODE;

// The most buckets a table grows to.
constexpr size_t kXMLHTableMostBuckets = 65536;

enum {
    XMLHTABLE_BORROWKEYS = 1,  // store the caller's key pointers instead of copies
    XMLHTABLE_VALUESLOT = 2,   // Insert and Lookup answer the entry's value slot (void**)
};

struct XMLHTABLE {
    size_t size;             // bucket count
    int flags;               // XMLHTABLE_* bits
    int count;               // entries
    XMLHTABLENODE** table;   // the buckets
    void* nodePages;         // chain of node pages
    XMLHTABLENODE* freeNodes;  // nodes to reuse
    void* userdata;          // free for the owner's use
};
using LPXMLHTABLE = XMLHTABLE*;

// Called per entry by Enumerate and Destroy; a non-zero result stops Enumerate.
using XMLHTABLE_ENUMFUNC = int (*)(char* key, void* data, void* userData);

// A table of `size` buckets (at least 1) with XMLHTABLE_* `flags`; null when memory runs out.
LPXMLHTABLE XMLHTable_Create(size_t size, int flags);
// Stores `data` under `key`. A new entry: returns `data`. An existing key: replaces the value and
// returns the old one. With XMLHTABLE_VALUESLOT it returns the entry's value slot instead and leaves
// an existing value in place. Null when memory runs out.
void* XMLHTable_Insert(LPXMLHTABLE table, const char* key, void* data);
// The value stored under `key` (its slot with XMLHTABLE_VALUESLOT), null when absent.
void* XMLHTable_Lookup(LPXMLHTABLE table, const char* key);
// Removes `key`; returns its value, null when absent.
void* XMLHTable_Remove(LPXMLHTABLE table, const char* key);
// Grows the buckets at once to what `count` entries would grow them to (a bucket for two), if they
// are fewer. A table that cannot grow stays as it is.
void XMLHTable_Reserve(LPXMLHTABLE table, size_t count);
// Removes every entry, in time proportional to the bucket count (keeps the buckets).
void XMLHTable_Clear(LPXMLHTABLE table);
// Calls `fn` for every entry until it returns non-zero; returns that value, or 0.
int XMLHTable_Enumerate(LPXMLHTABLE table, XMLHTABLE_ENUMFUNC fn, void* userData);
// Calls `fn` (may be null) for every entry, then frees the table. Null is allowed.
void XMLHTable_Destroy(LPXMLHTABLE table, XMLHTABLE_ENUMFUNC fn, void* userData);

// The bucket a key falls into in a table of `size` buckets (Pearson hashing: 8 bits below 256 buckets,
// two passes combined to 16 bits from 256 on).
size_t XMLHTable_Hash(const char* key, size_t size);

}  // namespace gw
