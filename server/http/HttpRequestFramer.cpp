#include "server/http/HttpRequestFramer.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <bit>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gw::server {
namespace {

namespace beast = boost::beast;
namespace beasthttp = boost::beast::http;

// Size digits a chunk needs at most (a 64-bit length); more (leading zeros) count as framing.
constexpr size_t kFramerPlainSizeDigits = 16;
// A body is kept in blocks of this size until it is whole.
constexpr size_t kFramerBodyBlock = 64 * 1024;
// A buffer of a unit cut by a piece's end is kept for the next one up to this size.
constexpr size_t kFramerKeptPending = 4096;

bool framerSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view framerTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Whether a Content-Encoding value names a coding other than "identity".
bool framerEncoded(std::string_view value) {
    while (!value.empty()) {
        const size_t comma = value.find(',');
        const std::string_view coding = framerTrimmed(value.substr(0, comma));
        if (!coding.empty() && !framerSameText(coding, "identity")) return true;
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    return false;
}

// The value of each hexadecimal digit (either case); 0xFF for any other byte.
constexpr std::array<uint8_t, 256> kFramerHexDigits = [] {
    std::array<uint8_t, 256> t{};
    t.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
    return t;
}();

// The bytes a registered name may hold as they are (RFC 3986: unreserved and sub-delimiters), in
// ASCII whatever the locale.
constexpr std::array<bool, 256> kFramerNameBytes = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (const char c : std::string_view("-._~!$&'()*+,;=")) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

bool framerHexDigit(char c) { return kFramerHexDigits[static_cast<unsigned char>(c)] != 0xFF; }

// The bytes of a token (RFC 9110 tchar).
constexpr std::array<bool, 256> kFramerTokenBytes = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (const char c : std::string_view("!#$%&'*+-.^_`|~")) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Whether `ext`, what follows a chunk's size on its line (without the line break), is a list of
// extensions read as Beast reads them: *( BWS ";" BWS name [ BWS "=" BWS value ] ), a name a token,
// a value a token or a quoted string (any bytes but an unescaped quote); a carriage return is none of
// it (it would end the line early).
bool framerChunkExtensions(std::string_view ext) {
    if (ext.find('\r') != std::string_view::npos) return false;
    const char* at = ext.data();
    const char* const end = at + ext.size();
    auto spaces = [&at, end] {
        const char* const from = at;
        while (at < end && (*at == ' ' || *at == '\t')) ++at;
        return at != from;
    };
    auto token = [&at, end] {
        const char* const from = at;
        while (at < end && kFramerTokenBytes[static_cast<unsigned char>(*at)]) ++at;
        return at != from;
    };
    while (at < end) {
        spaces();
        if (at == end || *at != ';') return false;
        // One extension after another: a name, then another ';', the line's end, or '=' and a value.
        bool named = false;
        while (!named) {
            ++at;  // the ';'
            spaces();
            if (!token()) return false;
            const bool spaced = spaces();
            if (at == end) return !spaced;
            if (*at != ';') named = true;
        }
        if (*at != '=') return false;
        ++at;
        spaces();
        if (at == end) return false;
        if (*at != '"') {
            if (!token()) return false;
            continue;
        }
        for (++at;; ++at) {
            if (at == end) return false;
            if (*at == '"') break;
            if (*at == '\\' && ++at == end) return false;
        }
        ++at;
    }
    return true;
}

// How a chunk's size line (without its line break) reads: the size of a chunk that carries data, and
// what the line carries beyond a plain size (extensions, size digits past sixteen) as `framing`; or
// the last chunk's (a size of zeros; its extensions are read with its trailers); or a fault.
enum class FramerChunkLine { Data, Last, Malformed, TooLarge };

FramerChunkLine framerReadChunkLine(std::string_view line, uint64_t most, uint64_t& size, uint64_t& framing) {
    size_t digits = 0, significant = 0;
    size = 0;
    for (uint8_t digit; digits < line.size() && (digit = kFramerHexDigits[static_cast<unsigned char>(line[digits])]) != 0xFF; ++digits) {
        significant += significant > 0 || digit != 0;
        if (significant <= kFramerPlainSizeDigits) size = size << 4 | digit;
    }
    framing = line.size() - std::min(digits, kFramerPlainSizeDigits);
    if (digits == 0 || significant > kFramerPlainSizeDigits) return FramerChunkLine::Malformed;  // no size, or past 64 bits
    if (size == 0) return FramerChunkLine::Last;
    if (size > most) return FramerChunkLine::TooLarge;
    return framerChunkExtensions(line.substr(digits)) ? FramerChunkLine::Data : FramerChunkLine::Malformed;
}

// Whether `authority` is a Host field's value (RFC 9110): a host, an IP literal in brackets or a
// registered name of unreserved, percent-encoded and sub-delimiter characters, and an optional port of
// digits; or nothing.
bool framerHostValue(std::string_view authority) {
    const char* at = authority.data();
    const char* const end = at + authority.size();
    if (at < end && *at == '[') {
        const char* const close = static_cast<const char*>(std::memchr(at, ']', authority.size()));
        if (!close || close == at + 1) return false;
        for (++at; at < close; ++at)
            if (!framerHexDigit(*at) && *at != ':' && *at != '.' && *at != 'v' && *at != 'V') return false;
        ++at;
    } else {
        // Runs of name bytes (four at a time while they last), each escape between them checked.
        auto nameByte = [](char c) { return static_cast<unsigned>(kFramerNameBytes[static_cast<unsigned char>(c)]); };
        while (true) {
            while (end - at >= 4 && nameByte(at[0]) & nameByte(at[1]) & nameByte(at[2]) & nameByte(at[3])) at += 4;
            while (at < end && nameByte(*at)) ++at;
            if (at == end || *at != '%') break;
            if (end - at < 3 || !framerHexDigit(at[1]) || !framerHexDigit(at[2])) return false;
            at += 3;
        }
    }
    // The host ends the value, or a colon and a port of digits do.
    if (at == end) return true;
    if (*at != ':') return false;
    while (++at < end)
        if (*at < '0' || *at > '9') return false;
    return true;
}

// Most chunk lines are a size alone, of a few digits: the length of the line at `line` (`n` bytes in
// view) when it is one, whole, of a size from 1 to `most` (stored in `size`), else 0 for the general
// reading (extensions, the last chunk, a line cut by the end of the view, anything else).
inline size_t framerPlainSizeLine(const char* line, size_t n, uint64_t most, uint64_t& size) {
    const size_t bound = std::min<size_t>(n, kFramerPlainSizeDigits + 2);
    size_t digits = 0;
    uint64_t value = 0;
    for (uint8_t digit; digits < bound && (digit = kFramerHexDigits[static_cast<unsigned char>(line[digits])]) != 0xFF; ++digits)
        value = value << 4 | digit;
    if (digits == 0 || digits > kFramerPlainSizeDigits || value == 0 || value > most || digits + 2 > bound || line[digits] != '\r' ||
        line[digits + 1] != '\n')
        return 0;
    size = value;
    return digits + 2;
}

// A chunk's size line with extensions, whole within the `n` bytes at `line` and at most `longest`
// bytes long, of a chunk with data: its length (size and framing stored), else 0 for the general
// reading (which finds any fault).
size_t framerExtendedSizeLine(const char* line, size_t n, size_t longest, uint64_t most, uint64_t& size, uint64_t& framing) {
    const char* const feed = static_cast<const char*>(std::memchr(line, '\n', std::min(n, longest)));
    if (!feed || feed == line || feed[-1] != '\r') return 0;
    const std::string_view text(line, static_cast<size_t>(feed - 1 - line));
    if (framerReadChunkLine(text, most, size, framing) != FramerChunkLine::Data) return 0;
    return text.size() + 2;
}

// The first line feed of the `n` bytes at `from`, or nothing; a short run is looked at byte by byte
// (a piece of a byte or two arrives as often as a long one).
const char* framerLineFeed(const char* from, size_t n) {
    if (n >= 32) return static_cast<const char*>(std::memchr(from, '\n', n));
    for (const char* end = from + n; from < end; ++from)
        if (*from == '\n') return from;
    return nullptr;
}

// The bits set in `bits`, few as line feeds are among a head's bytes: a loop over them costs less
// than a call for each count where the processor's own count is not assumed.
inline size_t framerSparseCount(uint64_t bits) {
    size_t count = 0;
    for (; bits; bits &= bits - 1) ++count;
    return count;
}

// Looks on for the end of a head in the `n` bytes at `text`, `look` holding what was seen before them:
// the three bytes before (whether each is a line feed, a carriage return, as bits 2, 1 and 0 of
// `feeds` and `returns`, bit 2 the byte just before; none before a head's first byte) and the line
// feeds so far, which it brings up to date. Answers the bytes up to the line feed that ends the head,
// or that has no carriage return (then `bare`), or 0 when neither came. The bytes are looked at 64 at
// a time, then 16, then one: each byte's line feed and carriage return as a bit, beside those of the
// three bytes before it.
size_t framerHeadEnd(const char* text, size_t n, HttpRequestFramer::HeadLook& look, bool& bare) {
    uint64_t feedsBefore = look.feeds, returnsBefore = look.returns;
    size_t lines = look.lines, at = 0, end = 0;
#if defined(__SSE2__)
    // The first line feed of a run of `width` bytes that ends the head or is bare, or `width`.
    auto first = [&](uint64_t feeds, uint64_t returns, unsigned width) -> unsigned {
        const uint64_t returnBefore = returns << 1 | returnsBefore >> 2;
        const uint64_t ends = feeds & returnBefore & (feeds << 2 | feedsBefore >> 1) & (returns << 3 | returnsBefore);
        const uint64_t bares = feeds & ~returnBefore;
        feedsBefore = feeds >> (width - 3) & 7;
        returnsBefore = returns >> (width - 3) & 7;
        const uint64_t decided = ends | bares;
        if (!decided) {
            lines += framerSparseCount(feeds);
            return width;
        }
        const unsigned found = static_cast<unsigned>(std::countr_zero(decided));
        bare = bares >> found & 1;
        lines += framerSparseCount(feeds & ((uint64_t{2} << found) - 1));
        return found;
    };
    auto block = [text](size_t from, char c) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
    };
    auto wide = [&block](size_t from, char c) {
        return block(from, c) | block(from + 16, c) << 16 | block(from + 32, c) << 32 | block(from + 48, c) << 48;
    };
    for (unsigned found; !end && n - at >= 64; at += 64)
        if ((found = first(wide(at, '\n'), wide(at, '\r'), 64)) < 64) end = at + found + 1;
    for (unsigned found; !end && n - at >= 16; at += 16)
        if ((found = first(block(at, '\n'), block(at, '\r'), 16)) < 16) end = at + found + 1;
#endif
    for (; !end && at < n; ++at) {
        const uint64_t feed = text[at] == '\n', carriageReturn = text[at] == '\r';
        if (feed) {
            ++lines;
            bare = !(returnsBefore & 4);
            if (bare || (feedsBefore & 2 && returnsBefore & 1)) end = at + 1;
        }
        feedsBefore = feedsBefore >> 1 | feed << 2;
        returnsBefore = returnsBefore >> 1 | carriageReturn << 2;
    }
    look = {static_cast<uint8_t>(feedsBefore), static_cast<uint8_t>(returnsBefore), lines};
    return end;
}

// The status of a fault Beast reported: the one a check chose, else the one of Beast's error.
int framerFault(int chosen, const beast::error_code& ec) {
    return chosen                                 ? chosen
           : ec == beasthttp::error::header_limit ? 431
           : ec == beasthttp::error::body_limit   ? 413
                                                  : 400;
}

// An answer of feed() written as whole words, which are read back whole as it is returned in
// registers: fields stored a byte at a time and read back as words made every call wait for the stores.
HttpRequestFramer::Result framerResult(HttpRequestFramer::Result::Kind kind, int status, bool keepAlive, bool sendContinue) {
    static_assert(sizeof(HttpRequestFramer::Result) == 12 && offsetof(HttpRequestFramer::Result, status) == 4 &&
                  offsetof(HttpRequestFramer::Result, keepAlive) == 8 && offsetof(HttpRequestFramer::Result, sendContinue) == 9);
    const uint64_t first = static_cast<uint32_t>(kind) | static_cast<uint64_t>(static_cast<uint32_t>(status)) << 32;
    const uint32_t second = static_cast<uint32_t>(keepAlive) | static_cast<uint32_t>(sendContinue) << 8;
    HttpRequestFramer::Result result;
    std::memcpy(static_cast<void*>(&result), &first, sizeof first);
    std::memcpy(reinterpret_cast<unsigned char*>(&result) + sizeof first, &second, sizeof second);
    return result;
}

}  // namespace

// Beast's parser reading one request into an HttpRequest, with the checks Beast leaves to its user.
class HttpRequestFramer::Parser final : public beasthttp::basic_parser<true> {
public:
    Parser(size_t maxHeadBytes, size_t maxBodyBytes, HttpRequest& request)
        : request(request),
          mMaxBodyBytes(maxBodyBytes), mBlockBytes(std::min(kFramerBodyBlock, std::max<size_t>(maxBodyBytes, 1))) {
        header_limit(static_cast<std::uint32_t>(std::min<size_t>(maxHeadBytes, UINT32_MAX)));
        body_limit(static_cast<std::uint64_t>(maxBodyBytes));
        eager(true);
    }

    // Counts framing that a chunk's line or the trailers carry beyond a plain size against the body's
    // bound; false past it.
    bool countFraming(uint64_t bytes) {
        counted += bytes;
        return counted <= mMaxBodyBytes;
    }

    // Makes the request's body whole, once the request is: a body kept in blocks is joined into it (a
    // body of a known length is there already).
    void joinBody() {
        if (blocks.empty()) return;
        request.body.reserve((blocks.size() - 1) * mBlockBytes + lastBlockUsed());
        for (size_t i = 0; i + 1 < blocks.size(); ++i) request.body.append(blocks[i].get(), mBlockBytes);
        request.body.append(blocks.back().get(), lastBlockUsed());
        blocks.clear();
    }
    // The bytes the body holds: its blocks, or the request's body of its announced length.
    size_t bodyBytes() const { return blocks.size() * mBlockBytes + (inWhole ? request.body.capacity() : 0); }
    // Once the head is read: the values read apart from its text are added to it, and an absolute-form
    // target's authority becomes the Host field's value.
    void finishHead() {
        for (auto& [index, value] : mApart) request.fields.setValue(index, value);
        if (mAuthority.empty()) return;
        for (size_t i = 0; i < request.fields.size(); ++i)
            if (framerSameText(request.fields[i].name, "host")) request.fields.setValue(i, mAuthority);
    }
    // The announced length of a body that is not chunked (0 for none).
    uint64_t length() const { return mLength; }

    HttpRequest& request;  // the framer's, empty when the parser is made
    int fault = 0;                 // a status a check chose
    bool expectsContinue = false;
    bool transferCoded = false;    // it named a Transfer-Encoding
    uint64_t dataLeft = 0;         // of the current chunk
    uint64_t counted = 0;          // a chunked body's data and framing beyond plain sizes
    // What the last chunk's line and its trailers carry beyond a plain size, as the framer found
    // when it delimited them.
    uint64_t framing = 0;

    // The body as it comes. A body of a length up to a block takes a string of that length at once.
    // Others come in blocks: the body grows without copying what it has, one that stalls holds only
    // what came, and blocks let go are taken again by the next body; a body of a known length takes
    // its string once half of it has come (holding at most twice what came, and copied once less
    // than blocks joined at the end), and a chunked one is joined once whole.
    void keep(const char* data, size_t n) {
        if (static_cast<size_t>(mKeepEnd - mKeepAt) >= n && mKeepAt) {
            // A chunk of a few bytes is copied in place, without a call.
            if (n <= 8) {
                for (const char* end = data + n; data < end;) *mKeepAt++ = *data++;
            } else {
                std::memcpy(mKeepAt, data, n);
                mKeepAt += n;
            }
            return;
        }
        keepFurther(data, n);
    }

private:
    using error_code = beast::error_code;
    using string_view = beast::string_view;

    void refuse(int status, error_code& ec) {
        fault = status;
        ec = beasthttp::error::bad_value;
    }

    void on_request_impl(beasthttp::verb, string_view methodText, string_view targetText, int version, error_code& ec) override {
        // The parser's request is new: its strings are empty, and each is written once (appending to
        // an empty string costs less than assigning to it).
        request.method.append(methodText.data(), methodText.size());
        request.version = version;
        std::string_view target(targetText.data(), targetText.size());
        // RFC 9112: origin-form, absolute-form, or "*" for OPTIONS; a fragment is never sent.
        if (target.find('#') != std::string_view::npos) return refuse(400, ec);
        if (target == "*" && request.method == "OPTIONS") {
            request.target = "*";
            return;
        }
        if (target.empty() || target.front() != '/') {
            const size_t scheme = target.find("://");
            if (scheme == std::string_view::npos || !(framerSameText(target.substr(0, scheme), "http") || framerSameText(target.substr(0, scheme), "https")))
                return refuse(400, ec);
            const std::string_view rest = target.substr(scheme + 3);
            const size_t pathAt = rest.find_first_of("/?");
            mAuthority.assign(rest.substr(0, pathAt));
            if (mAuthority.empty() || !framerHostValue(mAuthority)) return refuse(400, ec);
            target = pathAt == std::string_view::npos ? std::string_view("/") : rest.substr(pathAt);
            request.target = target.front() == '?' ? "/" + std::string(target) : std::string(target);
        } else {
            request.target.append(target);
        }
    }

    void on_response_impl(int, string_view, int, error_code& ec) override { ec = beasthttp::error::bad_method; }

    void on_field_impl(beasthttp::field name, string_view nameText, string_view valueText, error_code& ec) override {
        const std::string_view value(valueText.data(), valueText.size());
        if (is_header_done()) return;  // a trailer: read and left out
        switch (name) {
            case beasthttp::field::host:
                ++mHosts;
                if (!framerHostValue(value)) return refuse(400, ec);
                break;
            case beasthttp::field::content_encoding:
                mEncoded |= framerEncoded(value);
                break;
            case beasthttp::field::transfer_encoding:
                if (!framerSameText(framerTrimmed(value), "chunked")) {
                    fault = 501;
                    ec = beasthttp::error::bad_transfer_encoding;
                    return;
                }
                transferCoded = true;
                break;
            case beasthttp::field::expect:
                // RFC 9110: an HTTP/1.0 client's expectation is ignored.
                expectsContinue = request.version >= 11 && framerSameText(value, "100-continue");
                break;
            default:
                break;
        }
        // The field is placed where it lies in the head's text; a value read apart from it (folded
        // over lines) is added to the text once the head is read. (The room held is a field for each
        // line of the head: never short.)
        if (request.fields.mCount == request.fields.mRoom) return refuse(400, ec);
        const std::string_view text = request.fields.text();
        const auto from = reinterpret_cast<uintptr_t>(value.data()), begin = reinterpret_cast<uintptr_t>(text.data());
        if (from >= begin && from + value.size() <= begin + text.size()) {
            request.fields.place({nameText.data(), nameText.size()}, value);
        } else {
            const std::string_view fieldName(nameText.data(), nameText.size());
            mApart.emplace_back(request.fields.size(), value);
            request.fields.place(fieldName, fieldName.substr(fieldName.size()));
        }
    }

    void on_header_impl(error_code& ec) override {
        // RFC 9112: an HTTP/1.1 request has one Host field, any request at most one.
        if (mHosts > 1 || (mHosts == 0 && request.version >= 11)) return refuse(400, ec);
        if (mEncoded) return refuse(415, ec);
        if (!chunked() && !is_done()) mLength = content_length().value_or(0);
    }

    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}

    void keepFurther(const char* data, size_t n) {
        if (!inWhole && blocks.empty() && mLength && mLength <= mBlockBytes) {
            request.body.reserve(static_cast<size_t>(mLength));
            inWhole = true;
        }
        while (n > 0 && !inWhole) {
            if (mKeepAt == mKeepEnd) {
                if (mLength > mBlockBytes && blocks.size() * mBlockBytes >= mLength / 2) {
                    request.body.reserve(static_cast<size_t>(mLength));
                    for (const auto& block : blocks) request.body.append(block.get(), mBlockBytes);
                    blocks.clear();
                    mKeepAt = mKeepEnd = nullptr;
                    inWhole = true;
                    break;
                }
                blocks.emplace_back(new char[mBlockBytes]);
                mKeepAt = blocks.back().get();
                mKeepEnd = mKeepAt + mBlockBytes;
            }
            const size_t take = std::min(n, static_cast<size_t>(mKeepEnd - mKeepAt));
            std::memcpy(mKeepAt, data, take);
            mKeepAt += take;
            data += take;
            n -= take;
        }
        if (n > 0) request.body.append(data, n);
    }
    size_t lastBlockUsed() const { return static_cast<size_t>(mKeepAt - blocks.back().get()); }

    std::vector<std::unique_ptr<char[]>> blocks;  // the body so far, each block full but the last
    bool inWhole = false;  // or, once this is set, the request's body, of a known length

    // (The framer reads a body of a length and a chunk's data itself: Beast reads neither.)
    size_t on_body_impl(string_view data, error_code&) override {
        keep(data.data(), data.size());
        return data.size();
    }

    void on_chunk_header_impl(std::uint64_t size, string_view, error_code& ec) override {
        dataLeft = size;
        const uint64_t extra = framing;
        framing = 0;
        if (!countFraming(size + extra)) {
            fault = 413;
            ec = beasthttp::error::body_limit;
        }
    }

    size_t on_chunk_body_impl(std::uint64_t remain, string_view data, error_code&) override {
        keep(data.data(), data.size());
        dataLeft = remain - data.size();
        return data.size();
    }

    void on_finish_impl(error_code&) override {}

    size_t mMaxBodyBytes;
    size_t mBlockBytes;  // a block of the body: whole blocks, or the body's bound when smaller
    size_t mHosts = 0;
    bool mEncoded = false;
    uint64_t mLength = 0;     // a body's announced length; 0 when chunked
    std::string mAuthority;   // an absolute-form target's
    // The values read apart from the head's text, by their fields' places.
    std::vector<std::pair<size_t, std::string>> mApart;
    char* mKeepAt = nullptr;  // where the last block is written next
    char* mKeepEnd = nullptr; // and its end
};

// The request being read and the parser writing it, in one block: the parser is made anew for each
// request, the request stays in place.
struct HttpRequestFramer::Reading {
    Reading(size_t maxHeadBytes, size_t maxBodyBytes) { new (parser) Parser(maxHeadBytes, maxBodyBytes, request); }
    ~Reading() { this->parsing()->~Parser(); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    Parser* parsing() { return std::launder(reinterpret_cast<Parser*>(parser)); }

    HttpRequest request;
    alignas(Parser) unsigned char parser[sizeof(Parser)];
};

HttpRequestFramer::HttpRequestFramer(size_t maxHeadBytes, size_t maxBodyBytes)
    : mMaxHeadBytes(std::max<size_t>(maxHeadBytes, 64)),
      mMaxBodyBytes(maxBodyBytes),
      mReading(std::make_unique<Reading>(mMaxHeadBytes, mMaxBodyBytes)),
      mParser(mReading->parsing()),
      mRequest(&mReading->request) {}

HttpRequestFramer::~HttpRequestFramer() = default;
HttpRequestFramer::HttpRequestFramer(HttpRequestFramer&&) noexcept = default;
HttpRequestFramer& HttpRequestFramer::operator=(HttpRequestFramer&&) noexcept = default;

size_t HttpRequestFramer::heldBytes() const {
    const HttpRequest& request = *mRequest;
    return mPending.capacity() + mParser->bodyBytes() + request.target.capacity() + request.fields.heldBytes();
}

bool HttpRequestFramer::whole() const { return mParser->is_done() || (mByLength && mParser->dataLeft == 0); }

bool HttpRequestFramer::headWhole() const { return mParser->is_header_done(); }

const HttpRequest& HttpRequestFramer::head() const { return *mRequest; }

void HttpRequestFramer::fail(int status) {
    if (!mFault) mFault = status;
}

HttpRequestFramer::Unit HttpRequestFramer::next() const {
    if (!mParser->is_header_done()) return Unit::Head;
    if (mParser->chunked() && mParser->dataLeft == 0) return Unit::ChunkLine;
    return Unit::Data;
}

size_t HttpRequestFramer::nextLineFeed(std::string_view view, size_t lineStart, size_t bound) {
    if (mScanned >= bound) return std::string_view::npos;
    const char* found = framerLineFeed(view.data() + mScanned, bound - mScanned);
    if (!found) {
        mScanned = bound;
        return std::string_view::npos;
    }
    const size_t lineEnd = static_cast<size_t>(found - view.data());
    mScanned = lineEnd + 1;
    if (lineEnd == lineStart || view[lineEnd - 1] != '\r') {
        fail(400);  // a line break without its carriage return
        return std::string_view::npos;
    }
    return lineEnd;
}

size_t HttpRequestFramer::chunkLineLength(std::string_view view, bool afterData) {
    // After a chunk's data its line break comes first, then the size line; the last chunk's line goes
    // on with the trailers up to a blank line.
    size_t start = 0;
    if (afterData) {
        if (view.size() < 2) {
            if (!view.empty() && view[0] != '\r') fail(400);
            return 0;
        }
        if (view[0] != '\r' || view[1] != '\n') {
            fail(400);
            return 0;
        }
        start = 2;
    }
    if (mScanned <= start && mSizeLineEnd == 0) {
        if (const size_t length = framerPlainSizeLine(view.data() + start, view.size() - start, mMaxBodyBytes, mChunkSize)) {
            mUnitFraming = 0;
            mOwnChunk = true;
            return start + length;
        }
    }
    const size_t bound = std::min(view.size(), start + mMaxHeadBytes);
    mScanned = std::max(mScanned, start);
    for (size_t lineEnd; (lineEnd = nextLineFeed(view, start, bound)) != std::string_view::npos;) {
        if (mSizeLineEnd == 0) {
            // The size line: hexadecimal digits, then extensions. A chunk with data is the framer's to
            // read, its framing beyond a plain size counted against the body's bound; the last chunk
            // (a size of zeros) waits for the trailers, and goes to Beast with them.
            mSizeLineEnd = mScanned;
            switch (framerReadChunkLine(view.substr(start, lineEnd - 1 - start), mMaxBodyBytes, mChunkSize, mUnitFraming)) {
                case FramerChunkLine::Data:
                    mOwnChunk = true;
                    return mScanned;
                case FramerChunkLine::Last:
                    continue;
                case FramerChunkLine::Malformed:
                    fail(400);
                    return 0;
                case FramerChunkLine::TooLarge:
                    fail(413);
                    return 0;
            }
        }
        // A trailer, or the blank line that ends them; the trailers count as framing, the blank
        // line (as the line break after a chunk's data) does not.
        if (view[lineEnd - 2] == '\n') {
            mUnitFraming += mScanned - mSizeLineEnd - 2;
            return mScanned;
        }
    }
    if (mScanned - start >= mMaxHeadBytes) fail(431);
    return 0;
}

size_t HttpRequestFramer::unitLength(std::string_view view, bool afterData) {
    mChunkSize = 0;
    mOwnChunk = false;
    const size_t length = chunkLineLength(view, afterData);
    if (length) {
        mScanned = 0;
        mSizeLineEnd = 0;
    }
    return length;
}

size_t HttpRequestFramer::put(std::string_view view) {
    beast::error_code ec;
    const size_t used = mParser->put(boost::asio::const_buffer(view.data(), view.size()), ec);
    if (ec && ec != beasthttp::error::need_more) {
        fail(framerFault(mParser->fault, ec));
    } else if (used != view.size() && !mParser->is_done()) {
        fail(400);  // a whole unit that Beast cannot read whole
    }
    return used;
}

bool HttpRequestFramer::ownChunk(uint64_t size, uint64_t framing) {
    if (!mParser->countFraming(size + framing)) {
        fail(413);
        return false;
    }
    mParser->dataLeft = size;
    mLineBreakNext = true;
    return true;
}

size_t HttpRequestFramer::ownChunks(std::string_view view) {
    size_t at = 0;
    while (true) {
        const size_t start = mLineBreakNext ? 2 : 0;
        if (view.size() - at <= start || (start && (view[at] != '\r' || view[at + 1] != '\n'))) break;
        const char* const line = view.data() + at + start;
        const size_t n = view.size() - at - start;
        uint64_t size = 0, framing = 0;
        size_t length = framerPlainSizeLine(line, n, mMaxBodyBytes, size);
        if (length == 0) length = framerExtendedSizeLine(line, n, mMaxHeadBytes, mMaxBodyBytes, size, framing);
        if (length == 0 || !ownChunk(size, framing)) break;
        at += start + length;
        const size_t data = static_cast<size_t>(std::min<uint64_t>(size, view.size() - at));
        mParser->keep(view.data() + at, data);
        mParser->dataLeft -= data;
        at += data;
        if (mParser->dataLeft) break;
    }
    return at;
}

size_t HttpRequestFramer::readHead(std::string_view view) {
    // A head whole in `view` is read from its copy; one cut by its end is gathered until it ends.
    mHeadLook = {};
    bool bare = false;
    const size_t end = framerHeadEnd(view.data(), std::min(view.size(), mMaxHeadBytes), mHeadLook, bare);
    if (bare) {
        fail(400);  // a line break without its carriage return
    } else if (end) {
        parseHead(view.substr(0, end), false);
        return end;
    } else if (view.size() >= mMaxHeadBytes) {
        fail(431);
    } else {
        mPending.assign(view);
    }
    return view.size();
}

size_t HttpRequestFramer::gatherHead(std::string_view more) {
    // The head's end is looked for in these bytes, after those gathered, and only the bytes up to it
    // are gathered: what follows is read where it is.
    bool bare = false;
    const size_t room = mMaxHeadBytes - mPending.size();
    const size_t end = framerHeadEnd(more.data(), std::min(more.size(), room), mHeadLook, bare);
    if (bare) {
        fail(400);  // a line break without its carriage return
        return more.size();
    }
    if (end) {
        mPending.append(more.data(), end);
        parseHead(mPending, true);
        return end;
    }
    const size_t gathered = std::min(more.size(), room);
    mPending.append(more.data(), gathered);
    if (mPending.size() >= mMaxHeadBytes) fail(431);
    return gathered;
}

void HttpRequestFramer::parseHead(std::string_view head, bool gathered) {
    const size_t lines = mHeadLook.lines;
    // The head becomes the text of the request's fields, and Beast reads it there: each field is
    // placed where it lies, and the next unit (a body, a chunk's line) is the framer's to delimit.
    HttpFields& fields = mRequest->fields;
    fields.hold(head, lines > 2 ? lines - 2 : 0);  // a field a line, less the request line and the blank line
    if (gathered) {
        if (mPending.capacity() > kFramerKeptPending)
            std::string().swap(mPending);
        else
            mPending.clear();
    }
    beast::error_code ec;
    const std::string_view text = fields.text();
    const size_t used = mParser->put(boost::asio::const_buffer(text.data(), text.size()), ec);
    if (ec || !mParser->is_header_done()) return fail(framerFault(mParser->fault, ec));
    if (used != text.size()) return fail(400);  // a whole head that Beast cannot read whole
    mParser->finishHead();
    if (!mParser->chunked() && !mParser->is_done()) {
        mParser->dataLeft = mParser->length();
        mByLength = true;
    }
}

size_t HttpRequestFramer::readUnit(std::string_view view, size_t length) {
    if (mOwnChunk) {
        ownChunk(mChunkSize, mUnitFraming);
        return length;
    }
    // Beast reads the last chunk with the trailers. The line break that ends the data before it is not
    // Beast's to read: it read none of the chunks.
    const size_t skip = mLineBreakNext ? 2 : 0;
    mParser->framing = mUnitFraming;
    return skip + put(view.substr(skip, length - skip));
}

HttpRequestFramer::Result HttpRequestFramer::feed(std::string_view bytes, size_t& taken) {
    if (whole()) restart();  // a whole request not taken
    size_t at = 0;  // bytes of `bytes` read, by Beast, by the framer, or into the unit kept
    while (!mFault && !whole()) {
        const Unit unit = next();
        if (mPending.empty()) {
            // Blank lines before a request line are left over from an earlier request: skipped.
            if (unit == Unit::Head)
                while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n')) ++at;
            const std::string_view view(bytes.data() + at, bytes.size() - at);  // (no call: at is within)
            if (view.empty()) break;
            if (unit == Unit::Data) {
                // A body's data up to its end, or a chunk's up to the chunk's: the line after it is
                // delimited first.
                const size_t data = static_cast<size_t>(std::min<uint64_t>(view.size(), mParser->dataLeft));
                mParser->keep(view.data(), data);
                mParser->dataLeft -= data;
                at += data;
                continue;
            }
            if (unit == Unit::Head) {
                at += readHead(view);
                continue;
            }
            // Chunks with data, as many as came whole, are read here without a call.
            if (const size_t read = ownChunks(view)) {
                at += read;
                continue;
            }
            if (mFault) break;
            const size_t length = unitLength(view, mLineBreakNext);
            if (mFault) break;
            if (length == 0) {
                // The unit goes on past these bytes: kept until it ends.
                mPending.assign(view);
                at = bytes.size();
                break;
            }
            at += readUnit(view, length);
            continue;
        }
        if (at == bytes.size()) break;
        if (unit == Unit::Head) {
            at += gatherHead(std::string_view(bytes.data() + at, bytes.size() - at));
            continue;
        }
        // A chunk's line begun in an earlier piece: as many more bytes as it may still need.
        const size_t more = std::min(bytes.size() - at, mMaxHeadBytes + 8);
        mPending.append(bytes.data() + at, more);
        at += more;
        const size_t length = unitLength(mPending, mLineBreakNext);
        if (mFault || length == 0) continue;
        readUnit(std::string_view(mPending.data(), length), length);
        // What came after the unit is read where it is. A small buffer stays for the next unit cut by
        // a piece's end.
        at -= mPending.size() - length;
        if (mPending.capacity() > kFramerKeptPending)
            std::string().swap(mPending);
        else
            mPending.clear();
    }

    // The answer is made from scalars and returned in one place, so that it goes back in registers.
    Result::Kind kind = Result::Kind::Waiting;
    int status = 0;
    bool keepAlive = false, sendContinue = false;
    if (mFault) {
        taken = bytes.size();
        kind = Result::Kind::Fault;
        status = mFault;
    } else if (!whole()) {
        taken = bytes.size();
        sendContinue = mParser->is_header_done() && mParser->expectsContinue && !mContinueSent;
        mContinueSent |= sendContinue;
    } else {
        // Whole: what came after it belongs to the next request.
        taken = at;
        kind = Result::Kind::Whole;
        // RFC 9112: an HTTP/1.0 request with a Transfer-Encoding closes its connection once answered.
        keepAlive = mParser->keep_alive() && !(mParser->transferCoded && mRequest->version < 11);
        mParser->joinBody();
    }
    return framerResult(kind, status, keepAlive, sendContinue);
}

HttpRequest HttpRequestFramer::takeRequest() {
    HttpRequest request;
    if (!whole()) return request;
    // What the framer wrote, each moved on its own: a short string's move copies its bytes, and an
    // empty body (a GET's) is skipped. The address and the route's matches are
    // the caller's. What is left is an empty request, which the next one is read into as it is.
    HttpRequest& read = *mRequest;
    request.method = std::move(read.method);
    request.target = std::move(read.target);
    request.version = read.version;
    request.fields = std::move(read.fields);
    if (!read.body.empty()) request.body = std::move(read.body);
    renewParser();
    return request;
}

void HttpRequestFramer::restart() {
    *mRequest = HttpRequest();
    renewParser();
}

void HttpRequestFramer::renewParser() {
    // The next request's parser in the same place: Beast's cannot be reset.
    mParser->~Parser();
    new (mParser) Parser(mMaxHeadBytes, mMaxBodyBytes, *mRequest);
    mScanned = 0;
    mSizeLineEnd = 0;
    mContinueSent = false;
    mByLength = false;
    mLineBreakNext = false;
    mHeadLook = {};
}

}  // namespace gw::server
