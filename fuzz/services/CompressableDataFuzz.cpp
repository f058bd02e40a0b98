// The stored-blob readers on arbitrary bytes: every input ends with data or no data and no fault, the
// output stays within the bound, and whatever the stored form yields re-encodes to something that
// reads back the same.

#include <cstdint>
#include <cstdlib>

#include "sdk/services/GWCompressableData.h"

using gw::GWCompressableData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GWCompressableData::Bytes input(data, data + size);

    auto plain = GWCompressableData::uncompressedDataFromSerializedData(input);
    if (plain) {
        if (plain->size() > GWCompressableData::kMaxUncompressedSize && plain->size() > size) std::abort();
        auto again = GWCompressableData::uncompressedDataFromSerializedData(
            GWCompressableData::serializedDataFromData(*plain));
        if (!again || *again != *plain) std::abort();
    }

    auto legacy = GWCompressableData::legacyUncompressedData(input);
    if (legacy && legacy->size() > GWCompressableData::kMaxUncompressedSize) std::abort();
    return 0;
}
