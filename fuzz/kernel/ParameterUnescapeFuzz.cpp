// Percent-escaped parameter text from outside, and the NeXTSTEP conversions of the text it gives.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/TextCodec.h"
#include "sdk/kernel/GWStringUtility.h"
#include "sdk/kernel/NextStepEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto plain = gw::GWStringUtility::convertFromValidParameter(text)) {
        if (!gw::TextCodec::isValidUtf8(*plain)) std::abort();
        // Escaping what came out and unescaping it again gives the same text.
        auto again = gw::GWStringUtility::convertFromValidParameter(gw::GWStringUtility::convertToValidParameter(*plain));
        if (!again || *again != *plain) std::abort();
    }
    if (auto encoded = gw::utf8ToNextStep(text)) {
        auto back = gw::nextStepToUtf8(*encoded);
        if (!back || *back != text) std::abort();
    }
    (void)gw::nextStepToUtf8(text);
    return 0;
}
