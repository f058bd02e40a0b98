#pragma once
// The text of a resource's plain fields as the server sends them and as the writer stores them, and
// the typed values that resource classes keep. Reading is strict: a value that is not entirely of
// its type (surrounding whitespace aside) is refused, so a malformed reply never turns into a wrong
// number, flag or date. Main thread only (dates share one formatter).
//
//   text          taken as it stands, "" included
//   integers      optional '-' (signed types only) and decimal digits that fit the type
//   double        decimal or exponent notation; "inf", "nan" and hex forms are refused
//   bool          "true"/"false", "1"/"0", "yes"/"no", any case; written "true"/"false"
//   Date          "yyyy-MM-dd'T'HH:mm:ss'Z'" (GMT), the server's date-time form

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
    static std::optional<std::string> fromText(std::string_view text) { return std::string(text); }
    static std::string toText(const std::string& value) { return value; }
};

#define GW_RESOURCE_FIELD_CODEC(T)                                  \
    template <>                                                     \
    struct GWResourceFieldCodec<T> {                                \
        /* The value `text` stands for; nullopt when malformed. */  \
        static std::optional<T> fromText(std::string_view text);    \
        /* The text fromText reads back as `value`. */              \
        static std::string toText(const T& value);                  \
    };

GW_RESOURCE_FIELD_CODEC(bool)
GW_RESOURCE_FIELD_CODEC(int32_t)
GW_RESOURCE_FIELD_CODEC(int64_t)
GW_RESOURCE_FIELD_CODEC(uint32_t)
GW_RESOURCE_FIELD_CODEC(uint64_t)
GW_RESOURCE_FIELD_CODEC(double)
GW_RESOURCE_FIELD_CODEC(Date)

#undef GW_RESOURCE_FIELD_CODEC

}  // namespace gw
