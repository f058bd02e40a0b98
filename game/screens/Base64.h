#pragma once
// The game's Base64 (standard alphabet, "=" filling the last group), used for the configuration option
// of an online game. The decoder is lenient: it skips characters outside the alphabet and stops at the
// first "=", so a text that another client padded or spaced oddly still gives its bytes.

namespace gw::base64 {

// Writes the text of the bytes [begin, end) to `out`: 4 characters for each group of 3 bytes, a last
// group of 1 or 2 bytes as 2 or 3 characters followed by "=" up to 4. No terminator is written. `out`
// must hold GetByteLengthEncoded(end - begin) characters. Answers the end of what was written.
unsigned char* encode(const unsigned char* begin, const unsigned char* end, unsigned char* out);

// Writes the bytes of the text [begin, end) to `out`, reading until the end or the first "=" and
// skipping characters outside the alphabet: every 4 characters give 3 bytes, a last group of 2 or 3
// characters 1 or 2 bytes, a single one nothing. `out` must hold GetByteLengthDecoded(end - begin)
// bytes. Answers the number of bytes written.
int decode(const char* begin, const char* end, unsigned char* out);

// 4 × (bytes ÷ 3 + 1): room enough for the text of `bytes` bytes (exactly its length for 2 bytes).
int GetByteLengthEncoded(int bytes);
// 3 × ⌈characters ÷ 4⌉: room enough for the bytes of a text of `characters` characters.
int GetByteLengthDecoded(int characters);

}  // namespace gw::base64
