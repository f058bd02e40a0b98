#pragma once
// Base64 (RFC 4648, standard alphabet, "=" padding) over caller-owned buffers, with no allocation: the
// names the OAuth signature uses for the platform's codec (TextCodec) in its line-breaking form.
// Inline, so that a call on a few bytes costs no more than the codec's own.
//
// The encoder breaks its output into lines of 72 characters, each followed by CR LF (also after the
// last group when it completes a line); a shorter last line has no line end. The decoder accepts that
// form and the unbroken one.

#include <cstddef>
#include <cstdint>

#include "platform/foundation/TextCodec.h"

namespace gw {

inline constexpr TextCodec::Base64Options kBase64SignatureLines{.lineBreaks = true};

// Exactly the number of characters Base64EncodeData writes for `length` input bytes: with g groups
// of three (rounded up), (g mod 18) * 4 + (g div 18) * 74.
inline size_t EstimateBas64EncodedDataSize(size_t length) {
    return TextCodec::base64EncodedSize(length, kBase64SignatureLines);
}

// Encodes `length` bytes into `output`, which holds `*outputSize` characters. When that is less than
// the estimate, answers false and writes nothing; otherwise sets `*outputSize` to the estimate,
// writes that many characters (no terminator) and answers true.
inline bool Base64EncodeData(const void* data, size_t length, char* output, size_t* outputSize) {
    return TextCodec::base64Encode(data, length, output, outputSize, kBase64SignatureLines);
}

// An upper bound of the bytes Base64DecodeData writes for `length` characters.
inline size_t EstimateBase64DecodedDataSize(size_t length) { return TextCodec::base64DecodedSizeBound(length); }

// Decodes `length` characters into `output`, which holds `*outputSize` bytes. Line breaks, spaces
// and tabs are skipped; padding may be left out of the last group. Answers false, with `*outputSize`
// unchanged, when the text is not Base64 (a character outside the alphabet, data after padding, a
// lone last character) or the output is too small; otherwise sets `*outputSize` to the number of
// bytes written and answers true. The output may be written to in part before a failure is found.
inline bool Base64DecodeData(const char* text, size_t length, uint8_t* output, size_t* outputSize) {
    return TextCodec::base64Decode(text, length, output, outputSize);
}

}  // namespace gw
