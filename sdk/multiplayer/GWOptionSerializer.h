#pragma once
// The option block of the multiplayer protocol: presence bytes telling which options follow, then the
// values of the present options in (byte, bit) order. A serializer is one table of registered
// options (the service keeps one table for each command that carries options, GWMPOptionTables.h).
//
// Values live in a dictionary Value keyed by option key: strings as strings, numbers as integers,
// string and number arrays as arrays, a flag as any value: its key being there sets it, whatever the
// value (false included), and it reads back as "".
//
// A serializer is a plain value; reading and writing never change it, so one table may serve any
// number of streams one after the other.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/multiplayer/GWMPWireResult.h"
#include "sdk/multiplayer/GWOptionSerializerOption.h"
#include "sdk/multiplayer/wn_stream.h"

namespace gw {

class GWOptionSerializer {
public:
    static constexpr unsigned kPresenceBytes = 4;
    static constexpr unsigned kBitsPerByte = 7;
    // Array counts are read as signed bytes, so no array on the wire holds more entries than this.
    static constexpr size_t kMaxArrayCount = 127;

    // Registers `key` at presence byte `byte` (0 to 3), bit `bit` (0 to 6), with `type`. A key already
    // registered is replaced. Answers false, changing nothing, for a position or type out of range or
    // a position that another key holds (two values under one bit could not be read back).
    bool addOptionKey(std::string key, unsigned byte, unsigned bit, GWOptionType type);

    // Writes the option block of `values` (a dictionary; any other kind counts as empty): the presence
    // bytes of the keys that have a registered option (other keys are skipped), then their values in
    // (byte, bit) order. With no option present the block is the single byte 0x00. A value the type
    // cannot write (a number option given a non-number, an array option given a non-array or an entry
    // of the wrong kind), an array of more than kMaxArrayCount entries, an empty string inside a
    // string array and a string over 65,535 bytes are refused with an error; the stream then holds a
    // partial block and must not be sent. A string option whose value is not a string writes length 0.
    GWMPWireResult writeOptions(const Value& values, _wn_stream_t* stream) const;

    // Writes the presence bytes of every registered option, with no values: the options the client can
    // take in a reply.
    void writeBitFieldToStream(_wn_stream_t* stream) const;

    // Reads one option block into `out` (a new dictionary; on error, what was read before the fault).
    // A set bit with no registered option, an array count above kMaxArrayCount, an empty string inside
    // a string array and bytes ending inside the block are errors: the value's width is then unknown,
    // so the rest of the stream cannot be read.
    GWMPWireResult readOptionsFromStream(_wn_stream_t* stream, Value& out) const;

    // The option registered at (byte, bit), or null. The pointer is valid until the next addOptionKey.
    const GWOptionSerializerOption* getOptionWithByte(unsigned byte, unsigned bit) const;

    // The registered options in wire order.
    const std::vector<GWOptionSerializerOption>& options() const { return mOptions; }

    // A self-test: registers one option of every type, writes a values dictionary and reads it back.
    // Answers whether the values came back as written. Nothing in the system calls it.
    static bool tests();

private:
    std::vector<GWOptionSerializerOption> mOptions;  // kept sorted by (byte, bit): the order of values
};

}  // namespace gw
