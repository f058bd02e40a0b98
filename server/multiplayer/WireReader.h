#pragma once
// The server's own reader of the client's binary requests: little-endian integers, u16-length
// strings and option blocks, over bytes it does not own. It is written apart from the client's
// stream so that the two sides check each other.
//
// A read past the end, an option block it cannot read, or a string it cannot hold sets failed() and
// answers zero values from then on; the caller checks failed() once at the end of a request.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gw::server {

// The request checksum: CRC-32 shifted right a bit at a time with the constant 0x04C11DB7, start 0,
// the final value complemented. Computed bit by bit here, without a table.
uint32_t requestChecksum(std::span<const uint8_t> bytes);

// A lobby option's value as the server keeps it: a string, a number, a flag (present), or a list.
struct OptionValue {
    enum class Kind { String, Number, Flag, Strings, Numbers } kind = Kind::Flag;
    std::string text;
    uint32_t number = 0;
    std::vector<std::string> texts;
    std::vector<uint32_t> numbers;
};
using OptionValues = std::map<std::string, OptionValue>;

// One option a block may carry: its key, presence byte and bit, and kind.
struct OptionSlot {
    const char* key;
    uint8_t byte;
    uint8_t bit;
    OptionValue::Kind kind;
    bool wide = false;  // a number written as u32 (else u8)
};

class WireReader {
public:
    explicit WireReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    // A u16 length and that many bytes; length 0 gives nothing.
    std::optional<std::string> str();
    std::string bytes(size_t count);
    // An option block whose bits `table` names; an unnamed bit fails the reader.
    OptionValues options(std::span<const OptionSlot> table);
    // A bit-field alone (the options a client takes in replies): the presence bytes.
    std::vector<uint8_t> bitField();

    bool failed() const { return mFailed; }
    size_t left() const { return mFailed ? 0 : mBytes.size() - mPos; }

private:
    bool take(size_t count);

    std::span<const uint8_t> mBytes;  // not owned
    size_t mPos = 0;
    bool mFailed = false;
};

// The option tables of the requests, as the server reads them.
std::span<const OptionSlot> createGameOptionSlots();
std::span<const OptionSlot> findGameOptionSlots();
std::span<const OptionSlot> findOrCreateGameOptionSlots();
std::span<const OptionSlot> gameResponseOptionSlots();
std::span<const OptionSlot> sendMovesOptionSlots();
std::span<const OptionSlot> loginOptionSlots();

}  // namespace gw::server
