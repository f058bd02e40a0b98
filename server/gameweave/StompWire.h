#pragma once
// STOMP frames as the server's end of the presence connection writes and reads them: a command line,
// "name:value" header lines, an empty line and the body up to a NUL (or exactly "content-length" bytes
// when that header is present). A session of STOMP 1.1 or later escapes header names and values
// (backslash c for ':', backslash n and r for line breaks, two backslashes for one); 1.0 carries them as
// they are. Written here apart from the client's code, so that the two ends check each other against
// the broker.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gw::server {

struct StompFrame {
    std::string command;
    std::vector<std::pair<std::string, std::string>> headers;  // in order
    std::string body;

    // The first header named `name`; nothing when absent.
    std::optional<std::string> header(std::string_view name) const;
};

// The bytes of `frame` with a "content-length" header added, so a body may hold NULs; headers escaped
// when `escapeHeaders`. Nothing when the command is empty or holds a line break, or (not escaping) a
// header holds a line break or its name a ':'.
std::optional<std::string> encodeStompFrame(const StompFrame& frame, bool escapeHeaders = false);

// Cuts a byte stream into frames. Line breaks between frames (heart-beats) are skipped. A frame that
// breaks the grammar or grows past the limit makes the reader fail for good: the stream cannot be
// resynchronised, so its connection must be closed.
class StompFrameReader {
public:
    explicit StompFrameReader(size_t maxFrameBytes = 4 * 1024 * 1024) : mMaxFrameBytes(maxFrameBytes) {}
    // Reads escaped headers from now on (a session of 1.1 or later); an undefined escape fails.
    void setHeadersEscaped(bool escaped) { mEscaped = escaped; }
    void feed(std::string_view bytes);
    // The next whole frame; nothing until one is complete or after a failure.
    std::optional<StompFrame> next();
    bool failed() const { return !mError.empty(); }
    const std::string& error() const { return mError; }

private:
    std::string mBuffer;
    size_t mMaxFrameBytes;
    bool mEscaped = false;
    std::string mError;
};

}  // namespace gw::server
