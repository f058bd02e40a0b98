/*
 * Writes an option block in the layout WireReader::options() reads: a first pass over the table
 * sets the presence bits, a second writes the values in byte and bit order, shaped by the slot's
 * kind and not the value's own.
 */
#include "server/multiplayer/WireWriter.h"

#include <algorithm>

namespace gw::server {

void WireWriter::options(std::span<const OptionSlot> table, const OptionValues& values) {
    uint8_t presence[4] = {0, 0, 0, 0};
    size_t highest = 0;
    for (const auto& slot : table) {
        if (!values.count(slot.key)) continue;
        presence[slot.byte] |= static_cast<uint8_t>(1u << slot.bit);
        if (slot.byte > highest) highest = slot.byte;
    }
    // Each byte but the last carries 0x80. firstPlayer alone gives 0x80 0x01; no options at all
    // give a single 0.
    for (size_t i = 0; i <= highest; ++i) u8(presence[i] | (i < highest ? 0x80 : 0));
    for (uint8_t byte = 0; byte <= highest; ++byte) {
        for (uint8_t bit = 0; bit < 7; ++bit) {
            for (const auto& slot : table) {
                if (slot.byte != byte || slot.bit != bit) continue;
                auto it = values.find(slot.key);
                if (it == values.end()) continue;
                const OptionValue& v = it->second;
                switch (slot.kind) {
                case OptionValue::Kind::String: str(v.text); break;
                case OptionValue::Kind::Number: if (slot.wide) u32(v.number); else u8(v.number); break;
                case OptionValue::Kind::Flag: break;
                case OptionValue::Kind::Strings:
                    // The reader fails on a count above 127, so longer lists are cut there, count
                    // and entries alike.
                    u8(static_cast<uint32_t>(std::min<size_t>(v.texts.size(), 127)));
                    for (size_t i = 0; i < v.texts.size() && i < 127; ++i) str(v.texts[i]);
                    break;
                case OptionValue::Kind::Numbers:
                    u8(static_cast<uint32_t>(std::min<size_t>(v.numbers.size(), 127)));
                    for (size_t i = 0; i < v.numbers.size() && i < 127; ++i) u32(v.numbers[i]);
                    break;
                }
            }
        }
    }
}

}  // namespace gw::server
