#include "server/gameweave/HttpRequestFramer.h"

#include <event2/buffer.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "server/gameweave/FormParameters.h"

namespace gw::server {
namespace {

// The longest line of a chunked body's framing (a chunk's size, a trailer).
constexpr size_t kFramerChunkLineBytes = 4096;

bool framerSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view framerTrim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The end of the next line in `input` from `from` (past its line break) and the line's length;
// nothing while the line is not whole.
std::optional<std::pair<size_t, size_t>> framerLine(evbuffer* input, size_t from) {
    if (from >= evbuffer_get_length(input)) return std::nullopt;
    evbuffer_ptr start;
    if (evbuffer_ptr_set(input, &start, from, EVBUFFER_PTR_SET) != 0) return std::nullopt;
    size_t breakLength = 0;
    evbuffer_ptr end = evbuffer_search_eol(input, &start, &breakLength, EVBUFFER_EOL_CRLF);
    if (end.pos < 0) return std::nullopt;
    return std::pair(static_cast<size_t>(end.pos) + breakLength, static_cast<size_t>(end.pos) - from);
}

}  // namespace

HttpRequestFramer::Result HttpRequestFramer::next(evbuffer* input) {
    Result result;
    auto fault = [&](int status) {
        result.kind = Result::Kind::Fault;
        result.status = status;
        return result;
    };
    // The head: lines up to the first empty one.
    while (!mHead) {
        auto line = framerLine(input, mLineStart);
        if (!line) return evbuffer_get_length(input) > mMaxHeadBytes ? fault(431) : result;
        const auto [end, length] = *line;
        if (end > mMaxHeadBytes) return fault(431);
        if (length > 0) {
            mLineStart = end;
            continue;
        }
        if (mLineStart == 0) {
            // A blank line before a request line is left over from an earlier request: skipped.
            evbuffer_drain(input, end);
            continue;
        }
        int status = 0;
        mHead = readHead(input, end, status);
        if (!mHead) return fault(status);
        mChunkAt = mHead->bytes;
        mChunkBytes = 0;
        mInTrailers = false;
    }

    // The body.
    size_t whole = 0;
    if (mHead->chunked) {
        auto done = chunksWhole(input);
        if (!done) return fault(400);
        if (mChunkBytes > mMaxBodyBytes) return fault(413);
        if (*done) whole = mChunkAt;
    } else if (evbuffer_get_length(input) >= mHead->bytes + mHead->length) {
        whole = mHead->bytes + mHead->length;
    }
    if (whole == 0) {
        result.sendContinue = mHead->expectsContinue && !mContinueSent;
        mContinueSent |= result.sendContinue;
        return result;
    }
    result.kind = Result::Kind::Whole;
    result.request = std::move(mHead->text);
    const size_t body = whole - mHead->bytes;
    evbuffer_drain(input, mHead->bytes);
    result.request.resize(result.request.size() + body);
    evbuffer_remove(input, result.request.data() + result.request.size() - body, body);
    mHead.reset();
    mLineStart = 0;
    mContinueSent = false;
    return result;
}

std::optional<HttpRequestFramer::Head> HttpRequestFramer::readHead(evbuffer* input, size_t end, int& fault) const {
    Head head;
    head.bytes = end;
    std::string text(end, '\0');
    evbuffer_copyout(input, text.data(), end);
    size_t at = text.find('\n') + 1;  // past the request line
    head.text = text.substr(0, at);
    bool sawLength = false;
    while (at < text.size()) {
        size_t next = text.find('\n', at);
        next = next == std::string::npos ? text.size() : next + 1;
        const std::string_view line(text.data() + at, next - at);
        at = next;
        const size_t colon = line.find(':');
        const std::string_view name = colon == std::string_view::npos ? std::string_view() : framerTrim(line.substr(0, colon));
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : framerTrim(line.substr(colon + 1));
        if (framerSameName(name, "Expect")) {
            // The caller answers it as the body is awaited; httplib would ask again once it has come.
            head.expectsContinue = framerSameName(value, "100-continue");
            continue;
        }
        head.text.append(line);
        if (framerSameName(name, "Transfer-Encoding")) {
            head.chunked = framerSameName(value, "chunked");
            if (!head.chunked) {
                fault = 501;
                return std::nullopt;
            }
        } else if (framerSameName(name, "Content-Length")) {
            auto length = parseInteger(value);
            if (!length || *length < 0 || (sawLength && head.length != static_cast<size_t>(*length))) {
                fault = 400;
                return std::nullopt;
            }
            head.length = static_cast<size_t>(*length);
            sawLength = true;
        }
    }
    if (!head.chunked && head.length > mMaxBodyBytes) {
        fault = 413;
        return std::nullopt;
    }
    return head;
}

std::optional<bool> HttpRequestFramer::chunksWhole(evbuffer* input) {
    for (;;) {
        auto line = framerLine(input, mChunkAt);
        if (!line) {
            const size_t have = evbuffer_get_length(input);
            if (have > mChunkAt && have - mChunkAt > kFramerChunkLineBytes) return std::nullopt;
            return false;
        }
        const auto [end, length] = *line;
        if (length > kFramerChunkLineBytes) return std::nullopt;
        if (mInTrailers) {
            mChunkAt = end;
            if (length == 0) return true;  // the blank line after the trailers: the body is whole
            continue;
        }
        std::string sizeLine(length, '\0');
        evbuffer_ptr start;
        evbuffer_ptr_set(input, &start, mChunkAt, EVBUFFER_PTR_SET);
        evbuffer_copyout_from(input, &start, sizeLine.data(), length);
        const std::string_view digits = framerTrim(std::string_view(sizeLine).substr(0, sizeLine.find(';')));  // no extensions
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        size_t size = 0;
        for (char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            size = size * 16 + static_cast<size_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        }
        if (size == 0) {
            mInTrailers = true;
            mChunkAt = end;
            continue;
        }
        if (mChunkBytes + size > mMaxBodyBytes) {
            mChunkBytes += size;
            return false;
        }
        // The chunk's data and the line break after it.
        if (evbuffer_get_length(input) < end + size + 2) return false;
        mChunkBytes += size;
        mChunkAt = end + size + 2;
    }
}

}  // namespace gw::server
