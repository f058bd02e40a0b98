/*
 * Packs a dictionary of options into a compact binary block and reads it back, driven by a table
 * that gives each key a presence byte, a bit and a type. A block starts with the presence bytes,
 * whose bits say which keys follow; the values come after them without keys or type tags, so
 * writer and reader need the same table. Keys are registered first, and the table is kept in byte
 * and bit order, which is the order both directions walk. Errors come back with a stream position,
 * while running off the end of the buffer is noted in the stream's failed flag and checked after
 * the fact.
 */
#include "sdk/multiplayer/GWOptionSerializer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "sdk/multiplayer/wn_stream_mfile.h"

namespace gw {
namespace {

using Presence = std::array<uint8_t, GWOptionSerializer::kPresenceBytes>;

// Presence bytes 0 to the highest used, each but the last with the continuation bit 0x80.
void writePresence(_wn_stream_t* s, const Presence& presence, unsigned highest) {
    // With bits 0 to 4 of byte 0 and bit 0 of byte 1 set, this gives 0x9F 0x01. With nothing set,
    // highest is 0 and a single zero byte still goes out, which the reader needs as its end mark.
    for (unsigned i = 0; i <= highest; ++i) wn_stream_ou8(s, static_cast<uint8_t>(presence[i] | (i < highest ? 0x80 : 0)));
}

GWMPWireResult fault(GWMPWireError error, const _wn_stream_t* s) { return {error, s->position}; }

// Checks the value against its option's type before writing any of it, so a refused value adds no
// bytes of its own. The presence bytes and earlier values are already in the stream by then, so
// after an error the block is incomplete.
GWMPWireResult writeValue(const GWOptionSerializerOption& option, const Value& v, _wn_stream_t* s) {
    switch (option.type) {
        case GWOptionType::String:
            // Anything but a string is written empty.
            if (v.stringView().size() > 0xFFFF) return fault(GWMPWireError::TooLong, s);
            wn_stream_ostr(s, v.stringView());
            return {};
        case GWOptionType::UInt8:
            if (!v.isNumber()) return fault(GWMPWireError::UnknownOptionData, s);
            wn_stream_ou8(s, static_cast<uint8_t>(v.asInt()));
            return {};
        case GWOptionType::UInt32:
            if (!v.isNumber()) return fault(GWMPWireError::UnknownOptionData, s);
            wn_stream_ou32(s, static_cast<uint32_t>(v.asInt()));
            return {};
        case GWOptionType::StringArray: {
            if (!v.isArray()) return fault(GWMPWireError::UnknownOptionData, s);
            const auto& items = v.arrayRef();
            if (items.size() > GWOptionSerializer::kMaxArrayCount) return fault(GWMPWireError::TooLong, s);
            // The whole array is checked before its count is written; a bad entry found later
            // would leave a count with too few entries behind it.
            for (const auto& item : items) {
                if (!item.isString()) return fault(GWMPWireError::UnknownOptionData, s);
                if (item.stringView().empty()) return fault(GWMPWireError::NullInStringArray, s);
                if (item.stringView().size() > 0xFFFF) return fault(GWMPWireError::TooLong, s);
            }
            wn_stream_ou8(s, static_cast<uint8_t>(items.size()));
            for (const auto& item : items) wn_stream_ostr(s, item.stringView());
            return {};
        }
        // The presence bit carries all there is to a flag, so no value bytes follow.
        case GWOptionType::Flag:
            return {};
        case GWOptionType::UInt32Array: {
            if (!v.isArray()) return fault(GWMPWireError::UnknownOptionData, s);
            const auto& items = v.arrayRef();
            if (items.size() > GWOptionSerializer::kMaxArrayCount) return fault(GWMPWireError::TooLong, s);
            for (const auto& item : items)
                if (!item.isNumber()) return fault(GWMPWireError::UnknownOptionData, s);
            wn_stream_ou8(s, static_cast<uint8_t>(items.size()));
            for (const auto& item : items) wn_stream_ou32(s, static_cast<uint32_t>(item.asInt()));
            return {};
        }
    }
    return fault(GWMPWireError::UnknownOptionData, s);
}

// An array count: a signed byte on the wire, so 128 and above is no count at all.
GWMPWireResult readCount(_wn_stream_t* s, size_t bytesPerEntry, size_t& count) {
    const size_t at = s->position;
    count = wn_stream_iu8(s);
    if (s->failed) return {GWMPWireError::Truncated, at};
    if (count > GWOptionSerializer::kMaxArrayCount) return {GWMPWireError::LyingLength, at};
    // Checked before the callers reserve memory or read entries: a count of 10 with 4 bytes each
    // needs 40 bytes, so with 39 left it is refused. For strings the size per entry is only a
    // minimum.
    if (count * bytesPerEntry > wn_stream_remaining(s)) return {GWMPWireError::LyingLength, at};
    return {};
}

// A string of an option block; nothing for a missing one.
std::optional<std::string> readOptionString(_wn_stream_t* s) {
    size_t length = 0;
    char* raw = wn_stream_istr(s, &length);
    std::optional<std::string> text;
    if (raw) text.emplace(raw, length);
    // The text has been copied with its explicit length, so the raw buffer can be released here;
    // this line also runs when there was none.
    wn_cstr_free(raw);
    return text;
}

// Reads one value by its option's type and stores it under the option's key. The stream can fail
// partway, so out may already hold a value for this key when Truncated is returned.
GWMPWireResult readValue(const GWOptionSerializerOption& option, _wn_stream_t* s, Value& out) {
    const size_t at = s->position;
    switch (option.type) {
        case GWOptionType::String: {
            auto text = readOptionString(s);
            // A missing string that is no stream failure leaves the key out of the result and
            // still counts as success.
            if (text && !s->failed) out.set(option.key, Value(std::move(*text)));
            break;
        }
        case GWOptionType::UInt8:
            out.set(option.key, Value(wn_stream_iu8(s)));
            break;
        case GWOptionType::UInt32:
            out.set(option.key, Value(wn_stream_iu32(s)));
            break;
        case GWOptionType::StringArray: {
            size_t count = 0;
            if (auto r = readCount(s, 2, count); !r.ok()) return r;
            Value::Array items;
            items.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                const size_t itemAt = s->position;
                auto text = readOptionString(s);
                // Tested before the missing entry, so that a stream that ran out is told as
                // Truncated and not as a null string.
                if (s->failed) return {GWMPWireError::Truncated, itemAt};
                if (!text) return {GWMPWireError::NullInStringArray, itemAt};
                items.emplace_back(std::move(*text));
            }
            out.set(option.key, Value(std::move(items)));
            break;
        }
        case GWOptionType::Flag:
            // Storing the key is what matters: writeOptions looks only for its presence when it
            // sets the bit again.
            out.set(option.key, Value(""));
            break;
        case GWOptionType::UInt32Array: {
            size_t count = 0;
            if (auto r = readCount(s, 4, count); !r.ok()) return r;
            Value::Array items;
            items.reserve(count);
            // No check per entry is needed, as readCount has made sure that four bytes for each
            // are left.
            for (size_t i = 0; i < count; ++i) items.emplace_back(wn_stream_iu32(s));
            out.set(option.key, Value(std::move(items)));
            break;
        }
        default:
            return {GWMPWireError::InvalidOptionType, at};
    }
    if (s->failed) return {GWMPWireError::Truncated, at};
    return {};
}

}  // namespace

// Registers a key, or moves and retypes one already registered. A place held by another key is
// refused, and every refusal comes before the table is touched, so a failed move leaves the key
// where it was.
bool GWOptionSerializer::addOptionKey(std::string key, unsigned byte, unsigned bit, GWOptionType type) {
    if (byte >= kPresenceBytes || bit >= kBitsPerByte || static_cast<unsigned>(type) > 5) return false;
    const auto* held = getOptionWithByte(byte, bit);
    if (held && held->key != key) return false;
    // Erasing shifts the entries, so held must not be used from here on.
    std::erase_if(mOptions, [&](const GWOptionSerializerOption& o) { return o.key == key; });
    GWOptionSerializerOption option{std::move(key), static_cast<uint8_t>(byte), static_cast<uint8_t>(bit), type};
    auto at = std::upper_bound(mOptions.begin(), mOptions.end(), option,
                               [](const auto& a, const auto& b) { return a.sortMethod(b) < 0; });
    mOptions.insert(at, std::move(option));
    return true;
}

// The pointer goes into mOptions and holds only until the next addOptionKey changes the table.
const GWOptionSerializerOption* GWOptionSerializer::getOptionWithByte(unsigned byte, unsigned bit) const {
    for (const auto& o : mOptions)
        if (o.byte == byte && o.bit == bit) return &o;
    return nullptr;
}

GWMPWireResult GWOptionSerializer::writeOptions(const Value& values, _wn_stream_t* stream) const {
    Presence presence{};
    unsigned highest = 0;
    for (const auto& o : mOptions) {
        if (!values.contains(o.key)) continue;
        presence[o.byte] |= static_cast<uint8_t>(1u << o.bit);
        highest = std::max<unsigned>(highest, o.byte);
    }
    writePresence(stream, presence, highest);
    // mOptions is in wire order, so the values come out sorted by byte and bit.
    for (const auto& o : mOptions) {
        // Must skip exactly the keys the first pass skipped, or the values would no longer match
        // the presence bits.
        if (!values.contains(o.key)) continue;
        if (auto r = writeValue(o, values[o.key], stream); !r.ok()) return r;
    }
    // Single writes are not checked, so a full buffer shows up only here, unless a value was
    // refused first.
    if (stream->failed) return fault(GWMPWireError::BufferFull, stream);
    return {};
}

// Writes the presence bytes as if every registered option were given, with no values after them.
void GWOptionSerializer::writeBitFieldToStream(_wn_stream_t* stream) const {
    Presence presence{};
    unsigned highest = 0;
    for (const auto& o : mOptions) {
        presence[o.byte] |= static_cast<uint8_t>(1u << o.bit);
        highest = std::max<unsigned>(highest, o.byte);
    }
    writePresence(stream, presence, highest);
}

// Replaces out with a fresh dictionary; after an error it keeps the values read up to that point.
GWMPWireResult GWOptionSerializer::readOptionsFromStream(_wn_stream_t* stream, Value& out) const {
    out = Value(Value::Dictionary{});
    const size_t start = stream->position;
    Presence presence{};
    unsigned used = 0;
    // Ends at the first byte without 0x80, or after kPresenceBytes, so a run of continuation bits
    // cannot index past the array.
    do {
        presence[used] = wn_stream_iu8(stream);
    } while ((presence[used++] & 0x80) && used < kPresenceBytes);
    if (stream->failed) return {GWMPWireError::Truncated, start};
    for (unsigned byte = 0; byte < used; ++byte) {
        for (unsigned bit = 0; bit < kBitsPerByte; ++bit) {
            if (!(presence[byte] & (1u << bit))) continue;
            const auto* option = getOptionWithByte(byte, bit);
            // A bit that is not in the table ends the read: the length of its value is unknown, so
            // nothing after it could be located.
            if (!option) return {GWMPWireError::InvalidOptionType, start};
            if (auto r = readValue(*option, stream, out); !r.ok()) return r;
        }
    }
    return {};
}

// Round trip over all six types, with a second presence byte in use.
bool GWOptionSerializer::tests() {
    GWOptionSerializer serializer;
    serializer.addOptionKey("name", 0, 0, GWOptionType::String);
    serializer.addOptionKey("seats", 0, 1, GWOptionType::UInt8);
    serializer.addOptionKey("seconds", 0, 2, GWOptionType::UInt32);
    serializer.addOptionKey("players", 0, 3, GWOptionType::StringArray);
    serializer.addOptionKey("ranked", 0, 4, GWOptionType::Flag);
    serializer.addOptionKey("scores", 1, 0, GWOptionType::UInt32Array);
    const Value values = Value::dict({{"name", Value("tafl")},
                                      {"seats", Value(2)},
                                      {"seconds", Value(86400)},
                                      {"players", Value::array({Value("ann"), Value("bob")})},
                                      {"ranked", Value("")},
                                      {"scores", Value::array({Value(3), Value(4000000000LL)})}});
    std::array<uint8_t, 256> buffer{};
    _wn_stream_t out;
    wn_stream_mfile_open(&out, buffer.data(), buffer.size(), WN_STREAM_MODE_WRITE, false);
    if (!serializer.writeOptions(values, &out).ok()) return false;
    _wn_stream_t in;
    wn_stream_mfile_open_read(&in, buffer.data(), out.position, false);
    Value read;
    if (!serializer.readOptionsFromStream(&in, read).ok()) return false;
    // Equal positions show that the reader consumed exactly the bytes the writer produced.
    return read == values && in.position == out.position;
}

}  // namespace gw
