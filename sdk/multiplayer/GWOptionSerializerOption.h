#pragma once
// One registered option of an option block: where its presence bit lies and how its value is written.

#include <cstdint>
#include <string>

namespace gw {

// How an option's value travels. The numbers are the wire protocol's type codes.
enum class GWOptionType : uint8_t {
    String = 0,       // u16 length + bytes; a string in memory (length 0 = absent)
    UInt8 = 1,        // u8; a number
    UInt32 = 2,       // u32; a number
    StringArray = 3,  // u8 count, then that many strings; an array of strings
    Flag = 4,         // nothing: the presence bit is the value; reads back as ""
    UInt32Array = 5,  // u8 count, then that many u32; an array of numbers
};

struct GWOptionSerializerOption {
    std::string key;  // the key of the value in a values dictionary
    uint8_t byte = 0; // presence byte index, 0 to 3
    uint8_t bit = 0;  // bit within that byte, 0 to 6 (bit 7 says another presence byte follows)
    GWOptionType type = GWOptionType::String;

    // The order of values on the wire: -1 when this option lies before `other` (lower byte, or same
    // byte and lower bit), else 1.
    int sortMethod(const GWOptionSerializerOption& other) const {
        return byte < other.byte || (byte == other.byte && bit < other.bit) ? -1 : 1;
    }
};

}  // namespace gw
