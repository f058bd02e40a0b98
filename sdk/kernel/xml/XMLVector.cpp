/*
 * Keeps fixed-size items in one contiguous block, each slot found as index times itemSize. Both
 * appends grow through grownCapacity and setCapacity once length reaches capacity, while a resize
 * rounds the wanted length up to the step itself. Length changes only once the memory is there, so
 * a failed growth leaves the vector as it was.
 */
#include "sdk/kernel/xml/XMLVector.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "sdk/kernel/xml/XMLMemory.h"

namespace gw {
namespace {

// Adding step - 1 before the integer division rounds up: with a step of 6, 7 gives 12 and 12 stays
// 12. The answer -1 stands for a count too close to INT_MAX to round.
int roundUpToStep(int count, int step) {
    if (count <= 0) return step;
    if (count > INT_MAX - step) return -1;
    return ((count + step - 1) / step) * step;
}

int setCapacity(LPXMLVECTOR v, int capacity) {
    // A capacity of -1 from the helpers ends here as a failure, and the division keeps the byte
    // count from wrapping size_t.
    if (capacity < 0 || static_cast<size_t>(capacity) > SIZE_MAX / static_cast<size_t>(v->itemSize)) return 0;
    if (capacity == v->capacity) return 1;
    void* grown = XMLMemory_Realloc(v->array, static_cast<size_t>(capacity) * static_cast<size_t>(v->itemSize));
    if (!grown) return 0;
    v->array = static_cast<unsigned char*>(grown);
    v->capacity = capacity;
    return 1;
}

// The capacity for one more item: the next step, or half as much again when that is more, so that a
// long run of appends copies each item a bounded number of times.
int grownCapacity(LPXMLVECTOR v) {
    const int half = v->capacity / 2;
    // With a step of 6, appends take the capacity through 0, 6, 12, 18, 30: from 18, half as much
    // again is 27, rounded up to 30.
    const int wanted = v->capacity > INT_MAX - half ? -1 : std::max(v->length + 1, v->capacity + half);
    return wanted < 0 ? -1 : roundUpToStep(wanted, v->capacityIncrement);
}

}  // namespace

LPXMLVECTOR XMLVector_Create(LPXMLVECTOR* vector, int capacityIncrement, int itemSize) {
    auto* v = static_cast<LPXMLVECTOR>(XMLMemory_Alloc(sizeof(XMLVECTOR)));
    if (v) {
        v->length = 0;
        v->capacity = 0;
        // Step and item size must stay above zero, since roundUpToStep and setCapacity divide by
        // them.
        v->capacityIncrement = capacityIncrement > 0 ? capacityIncrement : 6;
        v->itemSize = itemSize > 0 ? itemSize : 1;
        v->array = nullptr;
    }
    if (vector) *vector = v;
    return v;
}

void* XMLVector_AppendUnset(LPXMLVECTOR v) {
    if (v->length == v->capacity && !setCapacity(v, grownCapacity(v))) return nullptr;
    return v->array + static_cast<size_t>(v->length++) * static_cast<size_t>(v->itemSize);
}

void* XMLVector_Append(LPXMLVECTOR v, const void* item) {
    if (v->length == v->capacity && !setCapacity(v, grownCapacity(v))) return nullptr;
    unsigned char* slot = v->array + static_cast<size_t>(v->length) * static_cast<size_t>(v->itemSize);
    if (item)
        std::memcpy(slot, item, static_cast<size_t>(v->itemSize));
    else
        std::memset(slot, 0, static_cast<size_t>(v->itemSize));
    ++v->length;
    return slot;
}

void* XMLVector_Get(LPXMLVECTOR v, int index) {
    if (index < 0 || index >= v->length) return nullptr;
    return v->array + static_cast<size_t>(index) * static_cast<size_t>(v->itemSize);
}

int XMLVector_Remove(LPXMLVECTOR v, int index) {
    if (index < 0 || index >= v->length) return 0;
    const size_t size = static_cast<size_t>(v->itemSize);
    unsigned char* slot = v->array + static_cast<size_t>(index) * size;
    // The ranges overlap, hence memmove. Removing index 1 of 5 moves 3 items; removing the last
    // moves 0 bytes.
    std::memmove(slot, slot + size, static_cast<size_t>(v->length - index - 1) * size);
    --v->length;
    return 1;
}

int XMLVector_Resize(LPXMLVECTOR v, int newLength) {
    if (newLength < 0) return 0;
    // Shrinking within the last step (a stack's pop) keeps the capacity as it is: nothing to do.
    if (newLength <= v->length && newLength > v->capacity - v->capacityIncrement) {
        // With capacity 12 and step 6, shrinking to 7 or more ends here, while 6 goes on to
        // reallocate.
        v->length = newLength;
        return 1;
    }
    if (!setCapacity(v, roundUpToStep(newLength, v->capacityIncrement))) return 0;
    if (newLength > v->length)
        std::memset(v->array + static_cast<size_t>(v->length) * static_cast<size_t>(v->itemSize), 0,
                    static_cast<size_t>(newLength - v->length) * static_cast<size_t>(v->itemSize));
    v->length = newLength;
    return 1;
}

void XMLVector_Clear(LPXMLVECTOR v) { v->length = 0; }

void XMLVector_Free(LPXMLVECTOR v) {
    if (!v) return;
    XMLMemory_Free(v->array);
    XMLMemory_Free(v);
}

}  // namespace gw
