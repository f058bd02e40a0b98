/*
 * Turns a wire error into text for logs: a fixed phrase for each error code, to which message()
 * adds the byte offset unless the result is ok.
 */
#include "sdk/multiplayer/GWMPWireResult.h"

namespace gw {

const char* GWMPWireErrorText(GWMPWireError error) {
    switch (error) {
        case GWMPWireError::None: return "no error";
        case GWMPWireError::Truncated: return "the bytes end inside a field";
        case GWMPWireError::Oversized: return "the reply is over the size bound";
        case GWMPWireError::LyingLength: return "a count or length beyond the bytes left";
        case GWMPWireError::BadChecksum: return "CRC-32 trailer does not match";
        case GWMPWireError::InvalidOptionType: return "Invalid option serializer type";
        case GWMPWireError::NullInStringArray: return "CharStringArrays cannot contain null values";
        case GWMPWireError::UnknownOptionData: return "Unknown type of data for option serializer";
        case GWMPWireError::TooLong: return "too long for its length field";
        case GWMPWireError::BufferFull: return "the request does not fit its buffer";
        case GWMPWireError::InvalidValue: return "a value the wire cannot carry";
        case GWMPWireError::MissingGameDefinition: return "slot.gameDefinitionId";
    }
    // Reached only by a number outside the enumerators, such as a cast one. The switch has no
    // default, so compilers can warn when a new error lacks its text.
    return "unknown error";
}

std::string GWMPWireResult::message() const {
    if (ok()) return GWMPWireErrorText(error);
    // BufferFull with offset 17 reads "the request does not fit its buffer at byte 17".
    return std::string(GWMPWireErrorText(error)) + " at byte " + std::to_string(offset);
}

}  // namespace gw
