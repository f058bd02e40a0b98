/*
 * Turns a request body into text that a STOMP frame can carry. Valid UTF-8 passes untouched;
 * otherwise the first line decides whether the body is split at its boundaries or reduced to a
 * size note.
 */
#include "sdk/presence/GWPresencePipeBody.h"

#include <string_view>

#include "platform/foundation/TextCodec.h"
#include "sdk/presence/GWStompFrame.h"

namespace gw {
namespace {

std::string sizeNote(size_t bytes) { return "<<" + std::to_string(bytes) + " bytes>>"; }

bool isUtf8(std::string_view text) {
    return TextCodec::isValidUtf8(text);
}

}  // namespace

std::string presencePipeBodyText(const std::vector<uint8_t>& body) {
    const std::string original(body.begin(), body.end());
    if (original.empty() || isUtf8(original)) return original;

    // A copy with every NUL and non-ASCII byte replaced, so that boundaries and headers can be found.
    std::string plain = original;
    // One byte replaces one byte, so offsets found in this copy also fit the original.
    for (char& c : plain)
        if (c == '\0' || static_cast<uint8_t>(c) >= 0x80) c = '_';
    const std::string boundary = plain.substr(0, plain.find("\r\n"));
    // Past this check the boundary holds at least two characters, so each round of the loop moves
    // forward.
    if (boundary.rfind("--", 0) != 0) return sizeNote(original.size());

    std::string text;
    size_t start = 0;
    while (true) {
        size_t end = plain.find(boundary, start);
        size_t length = (end == std::string::npos ? plain.size() : end) - start;
        std::string_view part(original.data() + start, length);
        if (isUtf8(part)) {
            text += part;
        } else {
            // The header comes from the cleaned copy, which keeps the result plain text.
            std::string_view header(plain.data() + start, length);
            size_t headerEnd = header.find("\r\n\r\n");
            size_t headerLength = headerEnd == std::string::npos ? 0 : headerEnd;
            // The 4 is the blank line's "\r\n\r\n": a 100-byte part with its header ending at 40
            // reports 56 bytes, including the line break before the next boundary.
            size_t rest = headerEnd == std::string::npos ? length : length - headerEnd - 4;
            text += "\r" + std::string(header.substr(0, headerLength)) + "\r" + sizeNote(rest) + "\r";
        }
        if (end == std::string::npos) break;
        text += boundary;
        start = end + boundary.size();
    }
    return text;
}

}  // namespace gw
