#include "server/gameweave/HttpRequestFramer.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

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

}  // namespace

// Beast's parser with the framer's callbacks: the head rewritten for httplib, the body's data kept, and
// every byte of framing beyond a plain chunk size counted against the body's bound.
class HttpRequestFramer::Parser final : public beasthttp::basic_parser<true> {
public:
    Parser(size_t maxHeadBytes, size_t maxBodyBytes) : mMaxBodyBytes(maxBodyBytes) {
        header_limit(static_cast<std::uint32_t>(std::min<size_t>(maxHeadBytes, UINT32_MAX)));
        body_limit(static_cast<std::uint64_t>(maxBodyBytes));
        eager(true);
    }

    // Where the bytes handed to put() begin: a chunk's size digits are found before its extensions,
    // never before this.
    const char* window = nullptr;

    std::string head;  // the request line and the fields httplib gets, each with its line break
    std::vector<std::string> body;
    size_t bodyBytes = 0;
    std::string method, target;
    bool framedBody = false;  // by a Content-Length or by chunks
    bool expectsContinue = false;
    bool headerDone = false;
    int fault = 0;  // a status a callback chose

    // The memory the body takes.
    size_t bodyCapacity() const { return body.empty() ? 0 : (body.size() - 1) * kFramerBodyBlock + body.back().capacity(); }

private:
    using error_code = beast::error_code;
    using string_view = beast::string_view;

    void keep(string_view data) {
        bodyBytes += data.size();
        while (!data.empty()) {
            if (body.empty() || body.back().size() == kFramerBodyBlock) {
                body.emplace_back();
                // A small body takes what it needs; a large one whole blocks.
                if (body.size() > 1) body.back().reserve(kFramerBodyBlock);
            }
            std::string& block = body.back();
            const size_t n = std::min(data.size(), kFramerBodyBlock - block.size());
            block.append(data.data(), n);
            data.remove_prefix(n);
        }
    }

    // Adds `bytes` of body data or framing overhead; past the body's bound the request fails with 413.
    void count(uint64_t bytes, error_code& ec) {
        mCounted += bytes;
        if (mCounted > mMaxBodyBytes) {
            fault = 413;
            ec = beasthttp::error::body_limit;
        }
    }

    void on_request_impl(beasthttp::verb, string_view methodText, string_view targetText, int version, error_code&) override {
        method.assign(methodText.data(), methodText.size());
        target.assign(targetText.data(), targetText.size());
        head.append(method).append(" ").append(target).append(" HTTP/");
        head.append(std::to_string(version / 10)).append(".").append(std::to_string(version % 10)).append("\r\n");
    }

    void on_response_impl(int, string_view, int, error_code& ec) override { ec = beasthttp::error::bad_method; }

    void on_field_impl(beasthttp::field name, string_view nameText, string_view value, error_code& ec) override {
        if (headerDone) {
            // A trailer: taken, counted and left out (httplib reads none).
            count(nameText.size() + value.size() + 4, ec);
            return;
        }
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

    void on_header_impl(error_code&) override { headerDone = true; }
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}

    size_t on_body_impl(string_view data, error_code&) override {
        keep(data);
        return data.size();
    }

    void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override {
        // The size digits stand right before the extensions.
        size_t digits = 0;
        for (const char* at = extensions.data(); at > window && std::isxdigit(static_cast<unsigned char>(at[-1])); --at) ++digits;
        count(size + extensions.size() + (digits > kFramerPlainSizeDigits ? digits - kFramerPlainSizeDigits : 0), ec);
    }

    size_t on_chunk_body_impl(std::uint64_t, string_view data, error_code&) override {
        keep(data);
        return data.size();
    }

    void on_finish_impl(error_code&) override {}

    size_t mMaxBodyBytes;
    uint64_t mCounted = 0;  // body data and framing overhead so far
};

HttpRequestFramer::HttpRequestFramer(size_t maxHeadBytes, size_t maxBodyBytes)
    : mMaxHeadBytes(std::max<size_t>(maxHeadBytes, 64)),
      mMaxBodyBytes(maxBodyBytes),
      mParser(std::make_unique<Parser>(mMaxHeadBytes, mMaxBodyBytes)) {}

HttpRequestFramer::~HttpRequestFramer() = default;
HttpRequestFramer::HttpRequestFramer(HttpRequestFramer&&) noexcept = default;
HttpRequestFramer& HttpRequestFramer::operator=(HttpRequestFramer&&) noexcept = default;

size_t HttpRequestFramer::heldBytes() const {
    return mPending.capacity() + mParser->head.capacity() + mParser->bodyCapacity() + mParser->method.capacity() +
           mParser->target.capacity();
}

bool HttpRequestFramer::headEnds(std::string_view head) {
    // Reads on from where the last call stopped, a line at a time.
    const size_t bound = std::min(head.size(), mMaxHeadBytes);
    while (mHeadScanned < bound) {
        const void* found = std::memchr(head.data() + mHeadScanned, '\n', bound - mHeadScanned);
        if (!found) {
            mHeadScanned = bound;
            break;
        }
        const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(found) - head.data());
        mHeadScanned = lineEnd + 1;
        if (head[lineEnd - 1] != '\r') {
            mFault = 400;  // a line break without its carriage return
            return false;
        }
        if (lineEnd >= 3 && head.substr(lineEnd - 3, 4) == "\r\n\r\n") {
            mHeadScanned = 0;
            return true;
        }
    }
    if (mHeadScanned >= mMaxHeadBytes) mFault = 431;
    return false;
}

HttpRequestFramer::Result HttpRequestFramer::feed(std::string_view bytes, size_t& taken) {
    Result result;
    taken = 0;
    if (mFault) {
        result.kind = Result::Kind::Fault;
        result.status = mFault;
        return result;
    }
    // The parser reads the caller's bytes in place while it keeps none from before; otherwise the
    // new ones join those it keeps.
    const bool inPlace = mPending.empty();
    if (!inPlace) mPending.append(bytes);
    const std::string_view source = inPlace ? bytes : std::string_view(mPending);
    size_t at = 0;
    if (!mBegun) {
        // Blank lines before a request line are left over from an earlier request: skipped.
        while (at < source.size() && (source[at] == '\r' || source[at] == '\n')) ++at;
        mBegun = at < source.size();
    }

    // The parser gets the head only once it is whole (its blank line has come), so that a malformed
    // head is found so at the same byte however the bytes were split.
    const bool headWhole = !mBegun || mParser->headerDone || headEnds(source.substr(at));
    if (mFault) at = source.size();

    // The parser reads at most a head's bound at once: a framing unit that does not end within it
    // is too long, whether its bytes came whole or in pieces.
    beast::error_code ec;
    while (headWhole && mBegun && !mFault && at < source.size() && !mParser->is_done()) {
        const size_t window = std::min(source.size() - at, mMaxHeadBytes);
        mParser->window = source.data() + at;
        const size_t used = mParser->put(boost::asio::const_buffer(source.data() + at, window), ec);
        at += used;
        if (ec == beasthttp::error::need_more) {
            ec = {};
            // A whole head that leaves the parser wanting more (a request line cut short before its
            // version) is malformed.
            if (!mParser->is_header_done()) mFault = 400;
            if (used > 0 || mFault) continue;
            if (window == mMaxHeadBytes) mFault = 431;
            break;
        }
        if (ec) {
            mFault = mParser->fault              ? mParser->fault
                     : ec == beasthttp::error::header_limit ? 431
                     : ec == beasthttp::error::body_limit   ? 413
                                                            : 400;
            break;
        }
        if (used == 0) break;
    }

    if (mFault) {
        taken = bytes.size();
        std::string().swap(mPending);
        result.kind = Result::Kind::Fault;
        result.status = mFault;
        return result;
    }
    if (!mParser->is_done()) {
        // Waiting: the framer keeps what the parser has not read yet.
        if (inPlace)
            mPending.assign(source.substr(at));
        else
            mPending.erase(0, at);
        if (mPending.empty()) std::string().swap(mPending);
        taken = bytes.size();
        result.sendContinue = mParser->headerDone && mParser->expectsContinue && !mContinueSent;
        mContinueSent |= result.sendContinue;
        return result;
    }

    // Whole: the request as httplib reads it.
    Parser& parser = *mParser;
    result.kind = Result::Kind::Whole;
    result.method = std::move(parser.method);
    result.target = std::move(parser.target);
    result.request.reserve(parser.head.size() + 32 + parser.bodyBytes);
    result.request.append(parser.head);
    if (parser.framedBody) result.request.append("Content-Length: ").append(std::to_string(parser.bodyBytes)).append("\r\n");
    result.request.append("\r\n");
    for (const std::string& block : parser.body) result.request.append(block);
    // What came after the request belongs to the next one.
    if (inPlace) {
        taken = at;
    } else {
        mPending.erase(0, at);
        if (mPending.empty()) std::string().swap(mPending);
        taken = bytes.size();
    }
    mParser = std::make_unique<Parser>(mMaxHeadBytes, mMaxBodyBytes);
    mBegun = false;
    mContinueSent = false;
    return result;
}

}  // namespace gw::server
