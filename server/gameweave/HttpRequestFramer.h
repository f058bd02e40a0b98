#pragma once
// Frames one HTTP request at a time out of a connection's bytes as they come, in any pieces: Boost.Beast's
// request parser reads the request line and the headers once their blank line has come; the framer
// reads the body by its Content-Length, or takes its chunks apart as they arrive (Beast's own chunk
// reader would leave a chunk's extensions and the trailers unbounded), and hands the whole request over
// as httplib reads it: the head without "Expect" and "Transfer-Encoding", the body's length and the
// body. Every byte is looked at a bounded number of times, so framing costs time in proportion to the
// request however it is split or chunked, and the same bytes frame alike whole or in pieces. Lines
// end with CR LF; a line feed alone is malformed.
//
// Every byte of a request counts against a bound:
// - the request line and headers, each line of a chunked body's framing (a chunk's size with its
//   extensions), and the trailers together, at most `maxHeadBytes` each (431 past it);
// - the body's data, together with what its chunks' framing carries beyond a plain size (extensions,
//   size digits past sixteen, trailers), at most `maxBodyBytes` (413 past it).
// So a request holds at most about twice `maxHeadBytes` and `maxBodyBytes` of memory (heldBytes()).
// GuardedHttpServer's loop keeps one framer per connection.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Reads `bytes`, the connection's next ones. `taken` tells how many of them the framer took: all
    // of them unless a request ends within them, then those up to its end. After a whole request the
    // framer frames the next one; after a fault it answers the fault again.
    Result feed(std::string_view bytes, size_t& taken);
    // The memory the request so far holds: its head, its body and the bytes awaiting their line's end.
    size_t heldBytes() const;

private:
    class Parser;
    // Where the body is: the head not read yet, data by its length, a chunk's size line, its data, the
    // line break after them, the trailers; or whole.
    enum class BodyState { Head, Length, Size, Data, DataEnd, Trailers, Done };

    // Whether the head kept so far has ended (with a blank line) within the head's bound; sets a
    // fault when it cannot end well. Reads on from where the last call stopped.
    bool headEnds();
    // Reads what of `bytes` belongs to the body; answers how many.
    size_t readBody(std::string_view bytes);
    // Reads a whole line of a chunk's size or of a trailer.
    void endLine(std::string_view line);
    void keep(std::string_view data);
    // Counts body data or framing beyond a plain size against the body's bound.
    void count(uint64_t bytes);

    size_t mMaxHeadBytes;
    size_t mMaxBodyBytes;
    std::unique_ptr<Parser> mParser;  // reads the head
    std::string mPending;             // the head until its blank line has come
    size_t mHeadScanned = 0;          // bytes of it looked at for its end
    BodyState mBodyState = BodyState::Head;
    std::string mLine;               // a chunked body's framing line so far
    std::vector<std::string> mBody;  // the body's data, in blocks
    size_t mBodyBytes = 0;
    uint64_t mCounted = 0;     // body data and framing overhead so far
    uint64_t mChunkLeft = 0;   // data to come, of the body or of its chunk
    size_t mTrailerBytes = 0;  // the trailers so far
    int mFault = 0;
    bool mContinueSent = false;
};

}  // namespace gw::server
