#include "promo/util/MQStringUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/foundation/Device.h"
#include "platform/foundation/TextCodec.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {
namespace {

// The text a query value is written as, before URL encoding.
std::string queryValueText(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::String:
        return v.asString();
    case Value::Kind::Bool:
        return v.asBool() ? "1" : "0";
    case Value::Kind::Integer:
        return std::to_string(v.asInt());
    default:
        // Other numbers as their exact decimals, arrays and dictionaries (a page's decoded
        // parameters) as their JSON text.
        return MQJsonUtil::encode(v).value_or(std::string());
    }
}

std::string joinQuery(const Value& query) {
    std::string out;
    for (const auto& [key, value] : query.dictRef()) {
        if (!out.empty()) out += '&';
        out += key;
        out += '=';
        out += MQStringUtil::stringByUrlEncodingString(queryValueText(value));
    }
    return out;
}

}  // namespace

Value::Bytes MQStringUtil::dataDigestForString(std::string_view text) {
    Value::Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1) size = 0;
    digest.resize(size);
    return digest;
}

std::string MQStringUtil::b64DigestForString(std::string_view text) {
    return base64EncodedStringForData(dataDigestForString(text));
}

std::string MQStringUtil::hexDigestForString(std::string_view text) {
    return hexEncodedStringForData(dataDigestForString(text));
}

std::string MQStringUtil::hexEncodedStringForData(const Value::Bytes& data) { return TextCodec::hexEncode(data); }

std::string MQStringUtil::base64EncodedStringForData(const Value::Bytes& data) {
    return TextCodec::base64Encode(data, {.urlSafe = true, .padding = false});
}

std::string MQStringUtil::uuid() { return b64DigestForString(Device::makeUUID()); }

std::string MQStringUtil::stringByUrlEncodingString(std::string_view text) { return TextCodec::percentEncode(text); }

std::optional<std::string> MQStringUtil::stringByUrlDecodingString(std::string_view text) {
    return TextCodec::percentDecode(text);
}

std::string MQStringUtil::stringWithQuery(const Value& query) { return joinQuery(query); }

std::string MQStringUtil::stringWithQueryQuirky(const Value& query) { return joinQuery(query); }

Value MQStringUtil::dictionaryWithQueryString(std::string_view text) {
    Value out = Value::dict();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("&;", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        const size_t eq = piece.find('=');
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
            std::optional<std::string> key = stringByUrlDecodingString(piece.substr(0, eq));
            std::optional<std::string> value = stringByUrlDecodingString(piece.substr(eq + 1));
            // A pair whose escapes are malformed or do not decode to UTF-8 has no text to store and is
            // dropped, the rest of the query kept. The query is a page's text: taking such a pair
            // anyway would store a value the page never sent (an empty one) or hand the commands bytes
            // that are not text, which the JSON of their results and callbacks refuses.
            if (key && value) out.set(std::move(*key), Value(std::move(*value)));
        }
        start = end + 1;
    }
    return out;
}

// A character beyond the 16-bit range becomes one numeric reference for the whole character: a
// reference to each half of its surrogate pair would show as two replacement characters.
std::string MQStringUtil::stringByHtmlEscapingString(std::string_view text) {
    return TextCodec::htmlEscape(text, TextCodec::HtmlEntities::All);
}

}  // namespace gw
