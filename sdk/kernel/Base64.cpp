/*
 * Forwards Base64 calls to TextCodec, giving the encoder and its size estimate the same
 * line-breaking option so that they agree.
 */
#include "sdk/kernel/Base64.h"

#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

constexpr TextCodec::Base64Options kSignatureLines{.lineBreaks = true};

}  // namespace

// For example, 54 bytes make 18 groups, a full line of 72 characters plus CR LF: 74.
size_t EstimateBas64EncodedDataSize(size_t length) { return TextCodec::base64EncodedSize(length, kSignatureLines); }

bool Base64EncodeData(const void* data, size_t length, char* output, size_t* outputSize) {
    return TextCodec::base64Encode(data, length, output, outputSize, kSignatureLines);
}

size_t EstimateBase64DecodedDataSize(size_t length) { return TextCodec::base64DecodedSizeBound(length); }

bool Base64DecodeData(const char* text, size_t length, uint8_t* output, size_t* outputSize) {
    return TextCodec::base64Decode(text, length, output, outputSize);
}

}  // namespace gw
