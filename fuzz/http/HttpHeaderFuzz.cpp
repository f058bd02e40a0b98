// Reply header lines as a server sends them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http/HTTPURLResponse.h"

// Splits the input at newlines and offers each line first to the status-line parser, then, if that
// declines, to the header parser. Accepted fields gather in one header set, which a response then
// reads its charset from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    gw::HttpHeaders headers;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        // The newline stays in the line: for "A: b\n" at 0, end is 4 and the length 5.
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos + 1);
        if (auto code = gw::parseHttpStatusLine(line)) {
            if (*code < 100 || *code > 999) std::abort();
        } else if (auto field = gw::parseHttpHeaderLine(line)) {
            if (field->first.empty() || field->first.find(':') != std::string::npos) std::abort();
            headers.append(field->first, field->second);
        }
        // Must come before the step below, since npos + 1 wraps to 0 and would start the loop
        // over.
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    gw::HTTPURLResponse response("http://127.0.0.1/", 200, headers);
    std::string charset = response.textEncodingName();
    for (char c : charset)
        if (c >= 'A' && c <= 'Z') std::abort();
    (void)headers.values("Set-Cookie");
    return 0;
}
