/*
 * Turns STOMP frames into bytes and a received byte stream back into frames. Encoding gives a
 * whole frame or nothing. Reading is split: feed() appends to a buffer and next() tries to cut one
 * frame from its front, so a caller feeds what arrived, calls next() until it gives nothing, and
 * asks failed() to tell a wait for more bytes from a broken stream. While a frame's body is
 * incomplete it stays in the buffer, and its headers are parsed anew at the next attempt.
 */
#include "server/gameweave/StompWire.h"

#include "server/http/FormParameters.h"

namespace gw::server {

std::optional<std::string> StompFrame::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return std::nullopt;
}

namespace {

// Works in one pass over the input, so a backslash added here is not escaped again: a:b becomes
// a\cb.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case ':': out += "\\c"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has no letter to go with it, so the text is refused.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'c': out += ':'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> encodeStompFrame(const StompFrame& frame, bool escapeHeaders) {
    auto hasBreak = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    if (frame.command.empty() || hasBreak(frame.command)) return std::nullopt;
    std::string out = frame.command + "\n";
    for (const auto& [name, value] : frame.headers) {
        // The length is written below from the body's real size, so a caller's own header is
        // refused. A frame from next() keeps its content-length among its headers and has to lose
        // it before it is encoded here.
        if (name.empty() || name == "content-length") return std::nullopt;
        if (escapeHeaders) {
            out += escaped(name) + ":" + escaped(value) + "\n";
            continue;
        }
        if (hasBreak(name) || hasBreak(value) || name.find(':') != std::string::npos) return std::nullopt;
        out += name + ":" + value + "\n";
    }
    out += "content-length:" + std::to_string(frame.body.size()) + "\n\n";
    out += frame.body;
    out += '\0';
    return out;
}

void StompFrameReader::feed(std::string_view bytes) {
    if (!failed()) mBuffer.append(bytes);
}

std::optional<StompFrame> StompFrameReader::next() {
    if (failed()) return std::nullopt;
    size_t start = mBuffer.find_first_not_of("\r\n");
    if (start == std::string::npos) {
        mBuffer.clear();
        return std::nullopt;
    }
    mBuffer.erase(0, start);
    auto fail = [this](std::string why) -> std::optional<StompFrame> {
        // The reason doubles as the failure flag that failed() reads, so it must not be empty.
        mError = std::move(why);
        mBuffer.clear();
        return std::nullopt;
    };
    size_t headEnd = mBuffer.find("\n\n");
    size_t bodyStart = headEnd == std::string::npos ? std::string::npos : headEnd + 2;
    // Whichever kind of empty line comes first ends the headers; the other kind may stand later,
    // inside the body. The comparison also holds when no plain one was found, since npos is the
    // largest size_t.
    if (size_t crlf = mBuffer.find("\r\n\r\n"); crlf != std::string::npos && crlf < headEnd) {
        headEnd = crlf;
        bodyStart = crlf + 4;
    }
    if (headEnd == std::string::npos) {
        if (mBuffer.size() > mMaxFrameBytes) return fail("a frame's headers never end");
        return std::nullopt;
    }

    StompFrame frame;
    std::string_view head(mBuffer.data(), headEnd);
    size_t lineEnd = head.find('\n');
    frame.command = std::string(head.substr(0, lineEnd));
    if (!frame.command.empty() && frame.command.back() == '\r') frame.command.pop_back();
    if (frame.command.empty() || frame.command.find('\0') != std::string::npos) return fail("a frame without its command");
    std::optional<size_t> length;
    while (lineEnd != std::string_view::npos) {
        size_t from = lineEnd + 1;
        lineEnd = head.find('\n', from);
        std::string_view line = head.substr(from, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return fail("a header line without its name");
        std::string name(line.substr(0, colon));
        std::string value(line.substr(colon + 1));
        // Unescaping follows the split at the colon, because a colon within an escaped name
        // arrives as \c and must not be taken for the separator.
        if (mEscaped) {
            auto plainName = unescaped(name), plainValue = unescaped(value);
            if (!plainName || !plainValue) return fail("a header with an escape STOMP does not define");
            name = std::move(*plainName);
            value = std::move(*plainValue);
        }
        if (name == "content-length") {
            auto parsed = parseInteger(value);
            if (!parsed || *parsed < 0 || static_cast<unsigned long long>(*parsed) > mMaxFrameBytes)
                return fail("a frame's content-length is no size it may have");
            length = static_cast<size_t>(*parsed);
        }
        frame.headers.emplace_back(std::move(name), std::move(value));
    }

    size_t bodyEnd;
    if (length) {
        // The one byte more is the closing NUL. For SEND with the headers a:b and content-length:2
        // and the body hi, the empty line is found at 25, the body starts at 27 and 30 bytes are
        // needed.
        if (mBuffer.size() < bodyStart + *length + 1) return std::nullopt;
        bodyEnd = bodyStart + *length;
        if (mBuffer[bodyEnd] != '\0') return fail("a frame's body runs past its content-length");
    } else {
        bodyEnd = mBuffer.find('\0', bodyStart);
        if (bodyEnd == std::string::npos) {
            if (mBuffer.size() - bodyStart > mMaxFrameBytes) return fail("a frame larger than allowed");
            return std::nullopt;
        }
    }
    frame.body = mBuffer.substr(bodyStart, bodyEnd - bodyStart);
    mBuffer.erase(0, bodyEnd + 1);
    return frame;
}

}  // namespace gw::server
