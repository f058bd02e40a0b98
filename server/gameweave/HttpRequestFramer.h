#pragma once
// Frames one HTTP request at a time out of a connection's bytes as they come, in any pieces: Boost.Beast's
// request parser reads the request line, the headers and the body (by its Content-Length, or by its
// chunks, which it takes apart as they arrive), and the framer hands the whole request over as httplib
// reads it: the head without "Expect" and "Transfer-Encoding", the body's length and the body. Every
// byte is looked at a bounded number of times, so framing costs time in proportion to the request,
// however it is split or chunked, and the same bytes frame alike whole or in pieces (the parser gets
// a head only once its blank line has come). Lines end with CR LF; a line feed alone is malformed.
//
// Every byte of a request counts against a bound:
// - the request line and headers, and each framing unit of a chunked body (a chunk's size line with its
//   extensions and the line break before it; the last chunk's line with the trailers), at most
//   `maxHeadBytes` each (431 past it);
// - the body's data, together with what its chunks' framing carries beyond a plain size (extensions,
//   size digits past sixteen, trailers), at most `maxBodyBytes` (413 past it).
// So a request holds at most about twice `maxHeadBytes` and `maxBodyBytes` of memory (heldBytes()).
// GuardedHttpServer's loop keeps one framer per connection.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace gw::server {

class HttpRequestFramer {
public:
    struct Result {
        enum class Kind { Waiting, Whole, Fault } kind = Kind::Waiting;
        // A fault's status: 400 malformed, 413 a body past its bound, 431 a head or a framing unit past
        // its bound, 501 a transfer coding other than chunked.
        int status = 0;
        // The whole request as httplib reads it, and its method and target.
        std::string request, method, target;
        // Waiting for a body whose head asked for "100 Continue": the caller sends it now (once).
        bool sendContinue = false;
    };

    HttpRequestFramer(size_t maxHeadBytes, size_t maxBodyBytes);
    ~HttpRequestFramer();
    HttpRequestFramer(HttpRequestFramer&&) noexcept;
    HttpRequestFramer& operator=(HttpRequestFramer&&) noexcept;

    // Reads `bytes`, the connection's next ones (empty: only what the framer keeps from before).
    // `taken` tells how many of them the framer took: all of them unless a request ends within
    // them, then those up to its end. After a whole request the framer frames the next one; after a
    // fault it takes nothing more and answers the fault again.
    Result feed(std::string_view bytes, size_t& taken);
    // Bytes of the connection the framer keeps that no whole request has taken yet.
    bool hasBufferedBytes() const { return !mPending.empty(); }
    // The memory the request so far holds: its head, its body and the bytes awaiting their line's end.
    size_t heldBytes() const;

private:
    class Parser;

    // Whether the head that begins `head` has ended (with a blank line) within the bytes so far and
    // the head's bound; sets a fault when it cannot end well.
    bool headEnds(std::string_view head);

    size_t mMaxHeadBytes;
    size_t mMaxBodyBytes;
    std::unique_ptr<Parser> mParser;
    std::string mPending;  // bytes taken and not yet read by the parser
    bool mBegun = false;
    size_t mHeadScanned = 0;  // bytes of the head looked at for its end
    int mFault = 0;
    bool mContinueSent = false;
};

}  // namespace gw::server
