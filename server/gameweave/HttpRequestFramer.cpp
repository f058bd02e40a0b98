#include "server/gameweave/HttpRequestFramer.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace gw::server {
namespace {

namespace beast = boost::beast;
namespace beasthttp = boost::beast::http;

// Size digits a chunk needs at most (a 64-bit length); more (leading zeros) are padding and count.
constexpr size_t kFramerPlainSizeDigits = 16;
// A body is kept in blocks of this size: it grows without copying what it has, and is copied once,
// into the request handed over.
constexpr size_t kFramerBodyBlock = 64 * 1024;

bool framerSameText(beast::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A control character other than a tab: never within a line of a chunked body's framing.
bool framerControl(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f; }

// A character of a field's name (RFC 9110's token).
bool framerTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

}  // namespace

// Beast's parser reading a request's head: the request line and the fields, rewritten for httplib. The
// body is the framer's to read (Beast would leave a chunk's extensions and the trailers unbounded).
class HttpRequestFramer::Parser final : public beasthttp::basic_parser<true> {
public:
    Parser(size_t maxHeadBytes, size_t maxBodyBytes) {
        header_limit(static_cast<std::uint32_t>(std::min<size_t>(maxHeadBytes, UINT32_MAX)));
        body_limit(static_cast<std::uint64_t>(maxBodyBytes));
        eager(false);  // put() stops after the head
    }

    std::string head;  // the request line and the fields httplib gets, each with its line break
    std::string method, target;
    bool framedBody = false;  // by a Content-Length or by chunks
    bool expectsContinue = false;
    int fault = 0;  // a status a callback chose

private:
    using error_code = beast::error_code;
    using string_view = beast::string_view;

    void on_request_impl(beasthttp::verb, string_view methodText, string_view targetText, int version, error_code&) override {
        method.assign(methodText.data(), methodText.size());
        target.assign(targetText.data(), targetText.size());
        head.append(method).append(" ").append(target).append(" HTTP/");
        head.append(std::to_string(version / 10)).append(".").append(std::to_string(version % 10)).append("\r\n");
    }

    void on_response_impl(int, string_view, int, error_code& ec) override { ec = beasthttp::error::bad_method; }

    void on_field_impl(beasthttp::field name, string_view nameText, string_view value, error_code& ec) override {
        if (name == beasthttp::field::expect) {
            // The caller answers it while the body is awaited; httplib would ask again once it has come.
            expectsContinue = framerSameText(value, "100-continue");
            return;
        }
        if (name == beasthttp::field::transfer_encoding) {
            if (!framerSameText(value, "chunked")) {
                fault = 501;
                ec = beasthttp::error::bad_transfer_encoding;
            }
            framedBody = true;
            return;
        }
        if (name == beasthttp::field::content_length) {
            framedBody = true;
            return;  // written again with the body's length
        }
        head.append(nameText.data(), nameText.size()).append(": ").append(value.data(), value.size()).append("\r\n");
    }

    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    size_t on_body_impl(string_view, error_code&) override { return 0; }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    size_t on_chunk_body_impl(std::uint64_t, string_view, error_code&) override { return 0; }
    void on_finish_impl(error_code&) override {}
};

HttpRequestFramer::HttpRequestFramer(size_t maxHeadBytes, size_t maxBodyBytes)
    : mMaxHeadBytes(std::max<size_t>(maxHeadBytes, 64)),
      mMaxBodyBytes(maxBodyBytes),
      mParser(std::make_unique<Parser>(mMaxHeadBytes, mMaxBodyBytes)) {}

HttpRequestFramer::~HttpRequestFramer() = default;
HttpRequestFramer::HttpRequestFramer(HttpRequestFramer&&) noexcept = default;
HttpRequestFramer& HttpRequestFramer::operator=(HttpRequestFramer&&) noexcept = default;

size_t HttpRequestFramer::heldBytes() const {
    const size_t body = mBody.empty() ? 0 : (mBody.size() - 1) * kFramerBodyBlock + mBody.back().capacity();
    return mPending.capacity() + mLine.capacity() + body + mParser->head.capacity() + mParser->method.capacity() +
           mParser->target.capacity();
}

bool HttpRequestFramer::headEnds() {
    // Reads on from where the last call stopped, a line at a time.
    const std::string_view head = mPending;
    const size_t bound = std::min(head.size(), mMaxHeadBytes);
    while (mHeadScanned < bound) {
        const void* found = std::memchr(head.data() + mHeadScanned, '\n', bound - mHeadScanned);
        if (!found) {
            mHeadScanned = bound;
            break;
        }
        const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(found) - head.data());
        mHeadScanned = lineEnd + 1;
        if (lineEnd == 0 || head[lineEnd - 1] != '\r') {
            mFault = 400;  // a line break without its carriage return
            return false;
        }
        if (lineEnd >= 3 && head.substr(lineEnd - 3, 4) == "\r\n\r\n") return true;
    }
    if (mHeadScanned >= mMaxHeadBytes) mFault = 431;
    return false;
}

void HttpRequestFramer::keep(std::string_view data) {
    mBodyBytes += data.size();
    while (!data.empty()) {
        if (mBody.empty() || mBody.back().size() == kFramerBodyBlock) {
            mBody.emplace_back();
            // A small body takes what it needs; a large one whole blocks.
            if (mBody.size() > 1) mBody.back().reserve(kFramerBodyBlock);
        }
        std::string& block = mBody.back();
        const size_t n = std::min(data.size(), kFramerBodyBlock - block.size());
        block.append(data.data(), n);
        data.remove_prefix(n);
    }
}

void HttpRequestFramer::count(uint64_t bytes) {
    mCounted += bytes;
    if (mCounted > mMaxBodyBytes) mFault = 413;
}

void HttpRequestFramer::endLine(std::string_view whole) {
    // `whole` is one line of a chunked body's framing, its line break included.
    if (whole.size() < 2 || whole[whole.size() - 2] != '\r') {
        mFault = 400;
        return;
    }
    const std::string_view line = whole.substr(0, whole.size() - 2);
    if (std::any_of(line.begin(), line.end(), framerControl)) {
        mFault = 400;
        return;
    }
    if (mBodyState == BodyState::Trailers) {
        // A trailer: read, counted and left out (httplib takes none). The blank line ends the body.
        if (line.empty()) {
            mBodyState = BodyState::Done;
        } else {
            const size_t colon = line.find(':');
            if (colon == 0 || colon == std::string_view::npos || !std::all_of(line.begin(), line.begin() + colon, framerTokenChar))
                mFault = 400;
            else
                count(whole.size());
        }
        return;
    }
    // A chunk's size in hexadecimal digits, then extensions (read and left out).
    size_t digits = 0;
    uint64_t size = 0;
    while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits]))) {
        const char c = line[digits++];
        size = size * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        if (size > mMaxBodyBytes) {
            mFault = 413;
            return;
        }
    }
    const std::string_view extensions = line.substr(digits);
    if (digits == 0 || (!extensions.empty() && extensions.front() != ';' && extensions.front() != ' ' && extensions.front() != '\t')) {
        mFault = 400;
        return;
    }
    count(size + extensions.size() + (digits > kFramerPlainSizeDigits ? digits - kFramerPlainSizeDigits : 0));
    mChunkLeft = size;
    mBodyState = size == 0 ? BodyState::Trailers : BodyState::Data;
}

size_t HttpRequestFramer::readBody(std::string_view bytes) {
    size_t at = 0;
    while (!mFault && mBodyState != BodyState::Done && at < bytes.size()) {
        switch (mBodyState) {
            case BodyState::Length:
            case BodyState::Data: {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(mChunkLeft, bytes.size() - at));
                keep(bytes.substr(at, n));
                at += n;
                mChunkLeft -= n;
                if (mChunkLeft == 0) mBodyState = mBodyState == BodyState::Length ? BodyState::Done : BodyState::DataEnd;
                break;
            }
            case BodyState::DataEnd:
                // The line break after a chunk's data.
                if (bytes[at] != (mLine.empty() ? '\r' : '\n')) {
                    mFault = 400;
                    break;
                }
                mLine.push_back(bytes[at++]);
                if (mLine.size() == 2) {
                    mLine.clear();
                    mBodyState = BodyState::Size;
                }
                break;
            case BodyState::Size:
            case BodyState::Trailers: {
                // A line, up to its line feed; a line, and the trailers all together, within the
                // head's bound.
                const void* found = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
                const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 1 : bytes.size();
                // A line that came whole in these bytes is read where it is.
                const bool inPlace = mLine.empty() && found;
                if (!inPlace) mLine.append(bytes.substr(at, end - at));
                const std::string_view line = inPlace ? bytes.substr(at, end - at) : std::string_view(mLine);
                at = end;
                if (line.size() > mMaxHeadBytes || (mBodyState == BodyState::Trailers && mTrailerBytes + line.size() > mMaxHeadBytes)) {
                    mFault = 431;
                    break;
                }
                if (found) {
                    if (mBodyState == BodyState::Trailers) mTrailerBytes += line.size();
                    endLine(line);
                    mLine.clear();
                }
                break;
            }
            case BodyState::Head:
            case BodyState::Done:
                return at;
        }
    }
    return at;
}

HttpRequestFramer::Result HttpRequestFramer::feed(std::string_view bytes, size_t& taken) {
    Result result;
    taken = 0;
    size_t at = 0;
    if (!mFault && !mParser->is_header_done()) {
        if (mPending.empty()) {
            // Blank lines before a request line are left over from an earlier request: skipped.
            while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n')) ++at;
        }
        // The head is kept until its blank line has come, and only then read by the parser, so that a
        // malformed head is found alike however its bytes were split.
        const size_t kept = mPending.size();
        mPending.append(bytes.substr(at));
        if (headEnds()) {
            at += mHeadScanned - kept;  // the rest belongs to the body
            mPending.resize(mHeadScanned);
            beast::error_code ec;
            const size_t used = mParser->put(boost::asio::const_buffer(mPending.data(), mPending.size()), ec);
            if (!ec && (used != mPending.size() || !mParser->is_header_done())) ec = beasthttp::error::bad_line_ending;
            if (ec) {
                mFault = mParser->fault                           ? mParser->fault
                         : ec == beasthttp::error::header_limit ? 431
                         : ec == beasthttp::error::body_limit   ? 413
                                                                : 400;
            } else if (mParser->chunked()) {
                mBodyState = BodyState::Size;
            } else if (auto length = mParser->content_length(); length && *length > 0) {
                mBodyState = BodyState::Length;
                mChunkLeft = *length;
            } else {
                mBodyState = BodyState::Done;
            }
            std::string().swap(mPending);
            mHeadScanned = 0;
        } else {
            at = bytes.size();
        }
    }
    if (!mFault && mParser->is_header_done()) at += readBody(bytes.substr(at));

    taken = bytes.size();
    if (mFault) {
        result.kind = Result::Kind::Fault;
        result.status = mFault;
        return result;
    }
    if (mBodyState != BodyState::Done) {
        result.sendContinue = mParser->is_header_done() && mParser->expectsContinue && !mContinueSent;
        mContinueSent |= result.sendContinue;
        return result;
    }

    // Whole: the request as httplib reads it; what came after it belongs to the next one.
    taken = at;
    Parser& parser = *mParser;
    result.kind = Result::Kind::Whole;
    result.method = std::move(parser.method);
    result.target = std::move(parser.target);
    result.request.reserve(parser.head.size() + 32 + mBodyBytes);
    result.request.append(parser.head);
    if (parser.framedBody) result.request.append("Content-Length: ").append(std::to_string(mBodyBytes)).append("\r\n");
    result.request.append("\r\n");
    for (const std::string& block : mBody) result.request.append(block);
    *this = HttpRequestFramer(mMaxHeadBytes, mMaxBodyBytes);
    return result;
}

}  // namespace gw::server
