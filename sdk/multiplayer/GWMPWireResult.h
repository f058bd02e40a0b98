#pragma once
// What went wrong while writing a multiplayer request or reading a reply. Wire code never throws: every
// encoder and decoder answers one of these, with the offset where reading or writing stopped.

#include <cstddef>
#include <cstdint>
#include <string>

namespace gw {

enum class GWMPWireError : uint8_t {
    None,
    Truncated,              // the bytes end inside a field
    Oversized,              // the reply exceeds the size bound
    LyingLength,            // a count or length asks for more entries than the bytes left could hold
    BadChecksum,            // the CRC-32 trailer does not match
    InvalidOptionType,      // an option bit with no registered option, or a type outside 0 to 5
    NullInStringArray,      // an empty string inside a string array
    UnknownOptionData,      // an option value of a kind its type cannot write
    TooLong,                // a string, byte block or list too long for its length field
    BufferFull,             // the request does not fit its buffer
    InvalidValue,           // a field the wire cannot carry (an unknown lobby action, a player index
                            // beyond the game's players)
    MissingGameDefinition,  // a create without a game definition id (the caller's fault)
};

struct GWMPWireResult {
    GWMPWireError error = GWMPWireError::None;
    size_t offset = 0;  // where in the bytes the fault was found

    bool ok() const { return error == GWMPWireError::None; }
    // A readable line for logs: "truncated reply at byte 17".
    std::string message() const;
};

// The short text of an error: "truncated", "Invalid option serializer type", ...
const char* GWMPWireErrorText(GWMPWireError error);

}  // namespace gw
