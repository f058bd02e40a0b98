#pragma once
// What the text entries (TextField, TextView) share when the player types: which typed characters go
// in, and where the last character starts.

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

// The whole, valid characters of `utf8`, without control characters (line feeds kept when
// `keepLineFeeds`). Malformed bytes are dropped; a real U+FFFD stays.
std::string typedCharacters(std::string_view utf8, bool keepLineFeeds);
// The byte offset where the last character of `text` starts (0 for empty text).
size_t lastCharacterStart(const std::string& text);

}  // namespace gw
