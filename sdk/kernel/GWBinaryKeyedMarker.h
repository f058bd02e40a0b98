#pragma once
// The marker bytes of the keyed binary stream, shared by its writer and its reader: a scope opens
// ("$"), a value follows ("&"), a scope closes ("*").

namespace gw {

struct GWBinaryKeyedMarker {
    static constexpr char kScopeOpen = 0x24;
    static constexpr char kValue = 0x26;
    static constexpr char kScopeClose = 0x2A;
};

}  // namespace gw
