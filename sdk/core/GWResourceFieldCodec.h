#pragma once
// The text of a resource's plain fields as the server sends them and as the writer stores them, and
// the typed values that resource classes keep. Text is read as the platform's strings read it: a
// number is the number the text begins with and a flag is told by its first letter, so every text
// gives a value and a server that adds a unit or a fraction to a number still gives the number.
// Main thread only (dates share one formatter).
//
//   text      taken as it stands, "" included
//   integers  after leading white space, an optional sign and the decimal digits that follow:
//             "12 points" is 12, "3.0" is 3, "+5" is 5; no digits is 0; a number beyond the type's
//             range is the nearest number it holds (a negative number in an unsigned field is 0)
//   double    the decimal number the text begins with, exponent included: "4.25e1" is 42.5, "4,5"
//             is 4; no number is 0 ("inf", "nan" and hex forms too); too large for a double, the
//             largest one of its sign
//   bool      true when the text, after leading white space, an optional sign and zeros, begins
//             with T, t, Y, y or a digit 1 to 9; written "true"/"false"
//   Date      "yyyy-MM-dd'T'HH:mm:ss'Z'" (GMT), the server's date-time form; nullopt (no date) for
//             any other text

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

template <typename T>
struct GWResourceFieldCodec;  // only the types below are field types

template <>
struct GWResourceFieldCodec<std::string> {
    static std::string fromText(std::string_view text) { return std::string(text); }
    static std::string toText(const std::string& value) { return value; }
};

#define GW_RESOURCE_FIELD_CODEC(T)                              \
    template <>                                                 \
    struct GWResourceFieldCodec<T> {                            \
        /* The value `text` stands for. */                      \
        static T fromText(std::string_view text);               \
        /* The text fromText reads back as `value`. */          \
        static std::string toText(const T& value);              \
    };

GW_RESOURCE_FIELD_CODEC(bool)
GW_RESOURCE_FIELD_CODEC(int32_t)
GW_RESOURCE_FIELD_CODEC(int64_t)
GW_RESOURCE_FIELD_CODEC(uint32_t)
GW_RESOURCE_FIELD_CODEC(uint64_t)
GW_RESOURCE_FIELD_CODEC(double)

#undef GW_RESOURCE_FIELD_CODEC

template <>
struct GWResourceFieldCodec<Date> {
    // The date `text` stands for; nullopt when it is not one.
    static std::optional<Date> fromText(std::string_view text);
    static std::string toText(const Date& value);
};

}  // namespace gw
