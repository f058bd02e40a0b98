// The query-string reader on arbitrary bytes (the queries of command URLs that pages navigate to):
// it must never fault, must answer only UTF-8 strings, and what it read must be written and read
// back to the same dictionary. URL encoding must undo itself on any UTF-8 text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/json/MQUtf8.h"
#include "promo/util/MQStringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gw;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Value query = MQStringUtil::dictionaryWithQueryString(text);
    if (!query.isDictionary()) std::abort();
    bool keysSurviveWriting = true;
    for (const auto& [key, value] : query.dictRef()) {
        if (!value.isString() || !mqIsValidUtf8(key) || !mqIsValidUtf8(value.stringView())) std::abort();
        // Keys are written as they stand, so only plain keys come back unchanged.
        if (key.view().find_first_of("&;=%") != std::string_view::npos) keysSurviveWriting = false;
    }
    if (keysSurviveWriting && MQStringUtil::dictionaryWithQueryString(MQStringUtil::stringWithQuery(query)) != query)
        std::abort();

    if (mqIsValidUtf8(text)) {
        const std::string encoded = MQStringUtil::stringByUrlEncodingString(text);
        if (MQStringUtil::stringByUrlDecodingString(encoded) != text) std::abort();
    }
    return 0;
}
