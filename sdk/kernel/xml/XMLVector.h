#pragma once
// A growable array of fixed-size items, the parser's tag stack and attribute list. Items are stored
// by value and move when the array grows: a pointer to an item stays valid only until the next
// append or resize.

namespace gw {

struct XMLVECTOR {
    int length;             // items in use
    int capacity;           // items allocated
    int capacityIncrement;  // growth step in items (an append grows by half the capacity when that is more)
    int itemSize;           // bytes an item
    unsigned char* array;   // `capacity` items; null while empty
};
using LPXMLVECTOR = XMLVECTOR*;

// Makes an empty vector of items of `itemSize` bytes growing by `capacityIncrement` items (0: 6).
// Stores it in *vector and returns it; null (and *vector null) when memory runs out.
LPXMLVECTOR XMLVector_Create(LPXMLVECTOR* vector, int capacityIncrement, int itemSize);
// Copies `item` (or, when null, a zero-filled item) to the end; returns its slot, null when memory
// runs out (the vector is unchanged then).
void* XMLVector_Append(LPXMLVECTOR vector, const void* item);
// Adds an item at the end and returns its slot, its bytes unset (the caller fills it); null when
// memory runs out (the vector is unchanged then).
void* XMLVector_AppendUnset(LPXMLVECTOR vector);
// The slot at `index`, null when out of range.
void* XMLVector_Get(LPXMLVECTOR vector, int index);
// Removes the item at `index`, moving later items down. Returns 1, or 0 when out of range.
int XMLVector_Remove(LPXMLVECTOR vector, int index);
// Sets the count to `newLength` (new items zero-filled); the capacity becomes the next multiple of the
// growth step (one step for 0). Returns 1, or 0 when memory runs out (unchanged then).
int XMLVector_Resize(LPXMLVECTOR vector, int newLength);
// Empties the vector, keeping its room for the items to come.
void XMLVector_Clear(LPXMLVECTOR vector);
// Frees the vector and its items; null is allowed.
void XMLVector_Free(LPXMLVECTOR vector);

}  // namespace gw
