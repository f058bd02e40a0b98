/*
 * Decodes a request front to back from one cursor, and computes the checksum of a request's bytes.
 * The fixed-width reads rest on take(), which checks that the bytes are there and otherwise sets a
 * lasting failure; u32() and u64() are put together from the narrower reads. options() first reads
 * the presence bytes with bitField(), then the values in byte and bit order, using the request's
 * slot table to learn each value's shape. The tables at the end must therefore match the request
 * being read, as the bytes carry no types of their own.
 */
#include "server/multiplayer/WireReader.h"

namespace gw::server {

// No byte is needed for a result: empty input gives 0xFFFFFFFF, the complement of the starting 0.
uint32_t requestChecksum(std::span<const uint8_t> bytes) {
    uint32_t crc = 0;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ ((crc & 1u) ? 0x04C11DB7u : 0u);
    }
    return ~crc;
}

// Only checks and never advances; the caller moves mPos after reading. mPos never passes the size,
// so the subtraction cannot wrap, while mPos + count could overflow with a huge count.
bool WireReader::take(size_t count) {
    if (mFailed || mBytes.size() - mPos < count) {
        mFailed = true;
        return false;
    }
    return true;
}

uint8_t WireReader::u8() {
    if (!take(1)) return 0;
    return mBytes[mPos++];
}

uint16_t WireReader::u16() {
    if (!take(2)) return 0;
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
    uint16_t v = static_cast<uint16_t>(mBytes[mPos] | (mBytes[mPos + 1] << 8));
    mPos += 2;
    return v;
}

uint32_t WireReader::u32() {
    // Two statements fix the order of the reads; within one expression the compiler could call the
    // second u16() first and swap the halves.
    uint32_t low = u16();
    uint32_t high = u16();
    return low | (high << 16);
}

uint64_t WireReader::u64() {
    uint64_t low = u32();
    uint64_t high = u32();
    return low | (high << 32);
}

std::string WireReader::bytes(size_t count) {
    if (!take(count)) return {};
    std::string out(reinterpret_cast<const char*>(mBytes.data() + mPos), count);
    mPos += count;
    return out;
}

std::optional<std::string> WireReader::str() {
    uint16_t length = u16();
    // No value can mean an empty string, which is no failure, or a failed read; callers tell them
    // apart by mFailed.
    if (mFailed || length == 0) return std::nullopt;
    std::string text = bytes(length);
    if (mFailed) return std::nullopt;
    return text;
}

std::vector<uint8_t> WireReader::bitField() {
    std::vector<uint8_t> presence;
    do {
        // Seven bits of each byte name options and 0x80 says that another byte follows. A failed
        // u8() still pushes a 0, so back() always has an element.
        presence.push_back(u8());
    } while (!mFailed && (presence.back() & 0x80) && presence.size() < 4);
    if (presence.back() & 0x80) mFailed = true;  // a fifth presence byte has no place
    return presence;
}

// With the create table, presence bytes 0x81 0x01 announce config (byte 0, bit 0) and firstPlayer
// (byte 1, bit 0): a string follows, then one byte. On a failure the options read so far are still
// returned, so failed() must be checked before they are used.
OptionValues WireReader::options(std::span<const OptionSlot> table) {
    OptionValues values;
    std::vector<uint8_t> presence = bitField();
    for (size_t byte = 0; byte < presence.size() && !mFailed; ++byte) {
        for (uint8_t bit = 0; bit < 7 && !mFailed; ++bit) {
            if (!(presence[byte] & (1u << bit))) continue;
            const OptionSlot* slot = nullptr;
            for (const auto& s : table)
                if (s.byte == byte && s.bit == bit) slot = &s;
            // Without a slot the length of the value is unknown, so nothing after it could be read
            // in step.
            if (!slot) {
                mFailed = true;
                break;
            }
            OptionValue value;
            value.kind = slot->kind;
            switch (slot->kind) {
            case OptionValue::Kind::String:
                // The continue goes on with the next bit of the loop: an option sent as an empty
                // string is left out of the result.
                if (auto text = str()) value.text = *text; else continue;
                break;
            case OptionValue::Kind::Number:
                value.number = slot->wide ? u32() : u8();
                break;
            case OptionValue::Kind::Flag:
                break;
            case OptionValue::Kind::Strings: {
                uint8_t count = u8();
                if (count > 127) mFailed = true;
                for (uint8_t i = 0; i < count && !mFailed; ++i) {
                    auto text = str();
                    // Within a list an empty string fails the reader, unlike a single string
                    // option.
                    if (!text) mFailed = true; else value.texts.push_back(*text);
                }
                break;
            }
            case OptionValue::Kind::Numbers: {
                uint8_t count = u8();
                if (count > 127) mFailed = true;
                for (uint8_t i = 0; i < count && !mFailed; ++i) value.numbers.push_back(u32());
                break;
            }
            }
            if (!mFailed) values[slot->key] = std::move(value);
        }
    }
    return values;
}

namespace {
using K = OptionValue::Kind;
constexpr OptionSlot kCreate[] = {{"config", 0, 0, K::String},     {"turnTime", 0, 1, K::Number, true},
                                  {"minPlayers", 0, 2, K::Number}, {"maxPlayers", 0, 3, K::Number},
                                  {"challengeGWUserIds", 0, 4, K::Strings}, {"simultaneous", 0, 6, K::Flag},
                                  {"firstPlayer", 1, 0, K::Number}};
constexpr OptionSlot kFind[] = {{"turnTimeFilter", 0, 5, K::Numbers}};
constexpr OptionSlot kFindOrCreate[] = {{"config", 0, 0, K::String},     {"turnTime", 0, 1, K::Number, true},
                                        {"minPlayers", 0, 2, K::Number}, {"maxPlayers", 0, 3, K::Number},
                                        {"turnTimeFilter", 0, 5, K::Numbers}, {"simultaneous", 0, 6, K::Flag},
                                        {"firstPlayer", 1, 0, K::Number}};
// Bits mean different things by request: bit 4 of byte 0 is one string here but a list of strings
// in kCreate, and bit 5 is a flag here but a list of numbers in kFind.
constexpr OptionSlot kGameResponse[] = {{"config", 0, 0, K::String}, {"challengerGWUserId", 0, 4, K::String},
                                        {"presence", 0, 5, K::Flag}, {"simultaneous", 0, 6, K::Flag},
                                        {"firstPlayer", 1, 0, K::Number}};
constexpr OptionSlot kSendMovesSlots[] = {{"message", 0, 0, K::String}};
constexpr OptionSlot kLoginSlots[] = {{"version", 0, 0, K::String}};
}  // namespace

std::span<const OptionSlot> createGameOptionSlots() { return kCreate; }
std::span<const OptionSlot> findGameOptionSlots() { return kFind; }
std::span<const OptionSlot> findOrCreateGameOptionSlots() { return kFindOrCreate; }
std::span<const OptionSlot> gameResponseOptionSlots() { return kGameResponse; }
std::span<const OptionSlot> sendMovesOptionSlots() { return kSendMovesSlots; }
std::span<const OptionSlot> loginOptionSlots() { return kLoginSlots; }

}  // namespace gw::server
