/*
 * Passes parameter escaping and unescaping on to TextCodec; only the choice of which characters
 * get escaped is made here.
 */
#include "sdk/kernel/GWStringUtility.h"

#include "platform/foundation/TextCodec.h"

namespace gw {

std::string GWStringUtility::convertToValidParameter(std::string_view text) {
    return TextCodec::percentEncode(text, TextCodec::PercentSet::Parameter);
}

GWNullableString GWStringUtility::convertFromValidParameter(std::string_view text) {
    return TextCodec::percentDecode(text);
}

}  // namespace gw
