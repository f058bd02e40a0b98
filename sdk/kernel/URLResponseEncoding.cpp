#include "sdk/kernel/URLResponseEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "platform/foundation/TextCodec.h"
#include "platform/http/HTTPURLResponse.h"

namespace gw {

namespace {

struct ReplyConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

std::optional<std::string> replyTextAsUtf8(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!TextCodec::isValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> URLResponseEncoding::decode(const std::vector<uint8_t>& bytes, const std::string& charset) {
    if (charset.empty()) return replyTextAsUtf8(bytes);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ReplyConverterClose> converter(ucnv_open(charset.c_str(), &status));
    // An unknown name: the reply is read as UTF-8.
    if (U_FAILURE(status) || !converter) return replyTextAsUtf8(bytes);
    if (ucnv_getType(converter.get()) == UCNV_UTF8) return replyTextAsUtf8(bytes);
    // A byte the set does not have stops the conversion rather than becoming a replacement character.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (bytes.empty()) return std::string();
    if (bytes.size() > size_t(INT32_MAX / 4)) return std::nullopt;
    const char* source = reinterpret_cast<const char*>(bytes.data());
    int32_t length = ucnv_toUChars(converter.get(), nullptr, 0, source, int32_t(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string units(size_t(length), u'\0');
    status = U_ZERO_ERROR;
    ucnv_reset(converter.get());
    ucnv_toUChars(converter.get(), units.data(), length, source, int32_t(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    int32_t utf8Length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &utf8Length, units.data(), length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::string text(size_t(utf8Length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(text.data(), utf8Length, nullptr, units.data(), length, &status);
    // A lone surrogate (UTF-16 cut in half) is no text.
    if (U_FAILURE(status)) return std::nullopt;
    return text;
}

std::string URLResponseEncoding::encoding(const HTTPURLResponse* response) {
    const std::string named = response ? response->textEncodingName() : std::string();
    if (named.empty()) return "UTF-8";
    UErrorCode status = U_ZERO_ERROR;
    const char* canonical = ucnv_getCanonicalName(named.c_str(), "IANA", &status);
    if (U_SUCCESS(status) && canonical) return canonical;
    // Not an IANA name: kept when the converters know it by another (an alias of theirs), else UTF-8.
    status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ReplyConverterClose> converter(ucnv_open(named.c_str(), &status));
    return U_SUCCESS(status) && converter ? named : std::string("UTF-8");
}

}  // namespace gw
