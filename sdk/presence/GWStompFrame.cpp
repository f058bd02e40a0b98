#include "sdk/presence/GWStompFrame.h"

#include <cstring>
#include <string_view>

#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

// Where the header lines begin and where the body begins (npos when there is no blank line).
struct Layout {
    size_t commandStart;
    size_t bodyStart;
};

Layout layoutOf(std::string_view text) {
    // Servers end frames with a newline after the NUL, and keep-alive beats are bare newlines: every
    // line break before the command belongs to no frame, and must not cost the frame that follows.
    size_t start = text.find_first_not_of("\r\n");
    if (start == std::string_view::npos) start = text.size();
    size_t commandEnd = text.find('\n', start);
    if (commandEnd == std::string_view::npos) return {start, std::string_view::npos};
    // The first empty line after the command ends the headers.
    size_t blank = text.find("\n\n", commandEnd);
    return {start, blank == std::string_view::npos ? std::string_view::npos : blank + 2};
}

}  // namespace

std::optional<GWStompFrame> GWStompFrame::parse(const uint8_t* data, size_t size) {
    if (size && !TextCodec::isValidUtf8(std::string_view(reinterpret_cast<const char*>(data), size))) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    GWStompFrame frame;
    Layout layout = layoutOf(text);
    size_t headEnd = layout.bodyStart == std::string_view::npos ? text.size() : layout.bodyStart - 1;
    std::string_view head = text.substr(layout.commandStart, headEnd - std::min(headEnd, layout.commandStart));

    size_t lineEnd = head.find('\n');
    frame.command = std::string(head.substr(0, lineEnd));
    while (lineEnd != std::string_view::npos) {
        size_t lineStart = lineEnd + 1;
        lineEnd = head.find('\n', lineStart);
        std::string_view line = head.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                                        : lineEnd - lineStart);
        if (line.empty()) continue;  // the blank line itself when the head ends with it
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            frame.headers.set(std::string(line), std::string());
        } else {
            frame.headers.set(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
        }
    }
    if (layout.bodyStart != std::string_view::npos) {
        frame.body.reserve(text.size() - layout.bodyStart + 1);
        frame.body.append(text.substr(layout.bodyStart));
        frame.body.push_back('\n');
    }
    return frame;
}

std::optional<size_t> GWStompFrame::missingBodyBytes(const uint8_t* data, size_t size, size_t limit) {
    if (size == 0 || data[size - 1] != 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Layout layout = layoutOf(text);
    if (layout.bodyStart == std::string_view::npos) return 0;
    std::string_view head = text.substr(layout.commandStart, layout.bodyStart - layout.commandStart);
    // The last content-length line counts, as a later header replaces an earlier one.
    std::string_view value;
    bool found = false;
    for (size_t pos = 0; (pos = head.find("\ncontent-length:", pos)) != std::string_view::npos; pos += 1) {
        size_t from = pos + 16;
        value = head.substr(from, head.find('\n', from) - from);
        found = true;
    }
    if (!found || value.empty() || value.size() > 19) return 0;
    size_t length = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    if (length > limit) return std::nullopt;
    size_t have = size - 1 - layout.bodyStart;  // body bytes before the NUL that ended the read
    return have < length ? length - have : 0;
}

std::optional<std::string> GWStompFrame::serialize(const std::string& command, const GWStompHeaders& headers,
                                                   const std::string* body) {
    auto clean = [](const std::string& s) { return s.find_first_of(std::string_view("\n\0", 2)) == std::string::npos; };
    if (!clean(command)) return std::nullopt;
    size_t size = command.size() + 4 + (body ? body->size() + 1 : 0);
    for (const auto& [key, value] : headers) {
        if (!clean(key) || !clean(value) || key.find(':') != std::string::npos) return std::nullopt;
        size += key.size() + value.size() + 2;
    }
    if (body && body->find('\0') != std::string::npos) return std::nullopt;
    std::string out;
    out.reserve(size);
    out += command;
    out += '\n';
    for (const auto& [key, value] : headers) {
        out += key;
        out += ':';
        out += value;
        out += '\n';
    }
    if (body) {
        out += '\n';
        out += *body;
    }
    out += '\n';
    out += '\0';
    return out;
}

}  // namespace gw
