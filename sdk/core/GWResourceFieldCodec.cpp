#include "sdk/core/GWResourceFieldCodec.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/Ascii.h"
#include "sdk/core/GWDateFormatter.h"

namespace gw {
namespace {

constexpr std::string_view kSpace = " \t\r\n";

// Servers that indent their replies put line breaks around values; they are not part of them.
template <typename T>
std::optional<T> integerFromText(std::string_view text) {
    text = Ascii::trimmed(text, kSpace);
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);  // no '+', no leading space, no hex
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

template <typename T>
std::string integerToText(T value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

GWDateFormatter& serverDates() {
    static Ref<GWDateFormatter> formatter = GWDateFormatter::railsFormatter();
    return *formatter;
}

}  // namespace

std::optional<bool> GWResourceFieldCodec<bool>::fromText(std::string_view text) {
    text = Ascii::trimmed(text, kSpace);
    for (std::string_view yes : {"true", "1", "yes"})
        if (Ascii::equalIgnoringCase(text, yes)) return true;
    for (std::string_view no : {"false", "0", "no"})
        if (Ascii::equalIgnoringCase(text, no)) return false;
    return std::nullopt;
}
std::string GWResourceFieldCodec<bool>::toText(const bool& value) { return value ? "true" : "false"; }

std::optional<int32_t> GWResourceFieldCodec<int32_t>::fromText(std::string_view t) { return integerFromText<int32_t>(t); }
std::string GWResourceFieldCodec<int32_t>::toText(const int32_t& v) { return integerToText(v); }
std::optional<int64_t> GWResourceFieldCodec<int64_t>::fromText(std::string_view t) { return integerFromText<int64_t>(t); }
std::string GWResourceFieldCodec<int64_t>::toText(const int64_t& v) { return integerToText(v); }
std::optional<uint32_t> GWResourceFieldCodec<uint32_t>::fromText(std::string_view t) {
    return integerFromText<uint32_t>(t);
}
std::string GWResourceFieldCodec<uint32_t>::toText(const uint32_t& v) { return integerToText(v); }
std::optional<uint64_t> GWResourceFieldCodec<uint64_t>::fromText(std::string_view t) {
    return integerFromText<uint64_t>(t);
}
std::string GWResourceFieldCodec<uint64_t>::toText(const uint64_t& v) { return integerToText(v); }

std::optional<double> GWResourceFieldCodec<double>::fromText(std::string_view text) {
    text = Ascii::trimmed(text, kSpace);
    if (!text.empty() && text.front() == '+') return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}
std::string GWResourceFieldCodec<double>::toText(const double& value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest text that reads back exactly
    (void)ec;
    return std::string(buffer, end);
}

std::optional<Date> GWResourceFieldCodec<Date>::fromText(std::string_view text) {
    return serverDates().dateFromString(Ascii::trimmed(text, kSpace));
}
std::string GWResourceFieldCodec<Date>::toText(const Date& value) { return serverDates().stringFromDate(value); }

}  // namespace gw
