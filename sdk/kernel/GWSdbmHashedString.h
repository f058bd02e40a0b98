#pragma once
// A 32-bit SDBM hash of a text. Serializers write it in place of key texts and type names, and the
// SQL wrapper and type registry look names up by it. Serialized under the name GWHashedString.

#include <cstdint>
#include <string_view>

namespace gw {

class GWSdbmHashedString {
public:
    // The hash of the empty text and of a null text.
    static constexpr uint32_t sNullHash = 0;

    // h = c + h * 65599 (mod 2^32) over the bytes up to the terminator; null hashes to 0.
    static constexpr uint32_t Hash(const char* text) noexcept {
        uint32_t h = 0;
        if (!text) return h;
        for (; *text; ++text) h = static_cast<unsigned char>(*text) + h * 65599u;
        return h;
    }
    // The same over every byte of `text` (embedded zeros included).
    static constexpr uint32_t Hash(std::string_view text) noexcept {
        uint32_t h = 0;
        for (char c : text) h = static_cast<unsigned char>(c) + h * 65599u;
        return h;
    }

    constexpr GWSdbmHashedString() noexcept = default;
    // Hashes `text`, which may be null; the text need not outlive this value.
    constexpr explicit GWSdbmHashedString(const char* text) noexcept : mHash(Hash(text)) {}
    constexpr explicit GWSdbmHashedString(std::string_view text) noexcept : mHash(Hash(text)) {}
    // A value from a hash read back from a stream.
    static constexpr GWSdbmHashedString FromHash(uint32_t hash) noexcept {
        GWSdbmHashedString s;
        s.mHash = hash;
        return s;
    }

    constexpr uint32_t getHash() const noexcept { return mHash; }
    // Gives serializers a place to read into; see GWISerializer::io(name, GWHashedString&).
    uint32_t& hashRef() noexcept { return mHash; }

    friend constexpr bool operator==(GWSdbmHashedString a, GWSdbmHashedString b) noexcept {
        return a.mHash == b.mHash;
    }
    friend constexpr bool operator<(GWSdbmHashedString a, GWSdbmHashedString b) noexcept {
        return a.mHash < b.mHash;
    }

private:
    uint32_t mHash = sNullHash;
};

using GWHashedString = GWSdbmHashedString;

}  // namespace gw
