#pragma once
// Frames one HTTP request at a time out of a connection's bytes as they come, in any pieces, with
// Boost.Beast's request parser: it reads the request line, the fields, and the last chunk with the
// trailers; the framer reads a body by its Content-Length and a chunk with data itself (its size line,
// extensions checked as Beast checks them, and its data), and hands the request over as read (an
// HttpRequest: what a route sees, nothing decoded). The framer delimits what Beast must see whole (a
// head, a chunk's line, the last chunk with the trailers) and bounds it, so that Beast reads the same
// units however the bytes were split, and the same bytes frame alike whole or in pieces: a head is
// copied once into the text of the request's fields (HttpFields) and read there, each field placed
// where it lies, and one cut by the end of a piece is gathered there as its bytes come, up to its end
// and no further. Lines end with CR LF; a line feed alone is malformed. Other bytes are read where
// they are: only a unit cut by the end of a piece is kept (and copied) until it ends.
//
// A request is refused (a fault with its status) when:
// - its head, a chunk's size line, or the last chunk with its trailers pass `maxHeadBytes` (431);
// - its body passes `maxBodyBytes`, counted with what its chunks' lines carry beyond a plain size
//   (extensions, size digits past sixteen) (413);
// - it is malformed (400): Beast's own checks, a request-target with a fragment or of another form
//   than a path (or an absolute URL, or "*" for OPTIONS), no Host field in an HTTP/1.1 request,
//   more than one Host field, or a Host (or an absolute URL's authority) that is no host and port;
// - its body has a content coding (415): nothing the servers' clients send, and a body inflated past
//   the bounds it was framed within would escape them;
// - it names a transfer coding other than chunked (501).
// So a request holds at most about `maxHeadBytes` and `maxBodyBytes` of memory (heldBytes()). An
// HTTP/1.0 request with a Transfer-Encoding is framed by it and then ends its connection (its framing
// may have passed a hop that did not know the coding); an HTTP/1.0 client's "Expect: 100-continue" is
// ignored.
// GuardedHttpServer's loop keeps one framer per connection.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/http/HttpMessage.h"

namespace gw::server {

class HttpRequestFramer {
public:
    struct Result {
        enum class Kind { Waiting, Whole, Fault } kind = Kind::Waiting;
        // A fault's status: 400, 413, 415, 431 or 501 (see above).
        int status = 0;
        // Whole: whether the client may send another request on the connection after it.
        bool keepAlive = false;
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
    // After feed() answered a whole request: that request as read (its client's address is the
    // caller's to fill in). Once; an empty request at any other time.
    HttpRequest takeRequest();
    // The memory the request so far holds: its head, its body and a unit awaiting its end.
    size_t heldBytes() const;
    // Whether the request so far has its whole head (request line and fields), and the request so far:
    // its method, target, path and fields once its head is whole (no body yet).
    bool headWhole() const;
    const HttpRequest& head() const;

public:
    // What the look for a head's end has seen so far: whether each of the last three bytes is a line
    // feed, a carriage return (bit 2 the last), and the line feeds.
    struct HeadLook {
        uint8_t feeds = 0, returns = 0;
        size_t lines = 0;
    };

private:
    class Parser;
    // What Beast reads next: the head, a chunk's size line (the last chunk with the trailers), or data.
    enum class Unit { Head, ChunkLine, Data };

    Unit next() const;
    // Whether the request so far is whole (Beast read it to its end, or the framer its body).
    bool whole() const;
    // The length of the chunk's line (or the last chunk with the trailers) that `view` begins with
    // (after a chunk's data, with that data's line break); 0 while it has not ended (or on a fault).
    size_t unitLength(std::string_view view, bool afterData);
    // The next line feed of `view` from where the last look stopped, short of `bound`; npos when none
    // comes before it, or when a line ends without its carriage return (then the request fails, 400).
    size_t nextLineFeed(std::string_view view, size_t lineStart, size_t bound);
    size_t chunkLineLength(std::string_view view, bool afterData);
    // Reads the chunk's line of `length` that `view` begins with: a chunk with data is the framer's to
    // read, the last chunk with the trailers Beast's; answers the bytes read.
    size_t readUnit(std::string_view view, size_t length);
    // Reads the chunks with data that `view` begins with, while their lines came whole, and their
    // data; answers the bytes read (0 when it begins with no such chunk).
    size_t ownChunks(std::string_view view);
    // Takes up a chunk of `size` as the framer's, its line carrying `framing` beyond a plain size;
    // false past the body's bound (413).
    bool ownChunk(uint64_t size, uint64_t framing);
    // Reads the head that `view` begins with, or gathers it when it goes on past `view`; answers the
    // bytes taken.
    size_t readHead(std::string_view view);
    // Gathers the bytes of a head begun in an earlier piece that `more` holds, up to its end, and reads
    // it once it has ended; answers the bytes taken.
    size_t gatherHead(std::string_view more);
    // Has Beast read `head`, whole, as the text of the request's fields (`gathered` in mPending).
    void parseHead(std::string_view head, bool gathered);
    // Feeds Beast `view` (a whole unit); answers the bytes it read.
    size_t put(std::string_view view);
    // Sets up the parser for the next request, the request read so far let go.
    void restart();
    // Sets up the parser for the next request, the request read so far being empty (taken).
    void renewParser();
    void fail(int status);

    size_t mMaxHeadBytes;
    size_t mMaxBodyBytes;
    struct Reading;
    // The request being read and the parser that writes it: the request stays in place from one
    // request to the next (taking it leaves it empty, ready for the next), the parser is made anew.
    std::unique_ptr<Reading> mReading;
    Parser* mParser;        // in mReading
    HttpRequest* mRequest;  // in mReading
    std::string mPending;    // a unit cut by the end of a piece, until it ends
    HeadLook mHeadLook;      // of the head being read
    size_t mScanned = 0;     // bytes of a chunk's line looked at for its end
    size_t mSizeLineEnd = 0; // the end of a chunk's size line within its unit, once found
    uint64_t mChunkSize = 0; // the size that line gives
    uint64_t mUnitFraming = 0;  // what the unit's lines carry beyond a plain size
    bool mOwnChunk = false;     // the unit is the line of a chunk with data, the framer's to read
    bool mByLength = false;     // the body is of a length, the framer's to read
    bool mLineBreakNext = false;  // a chunk's data was read: a line break comes before the next chunk's line
    int mFault = 0;
    bool mContinueSent = false;
};

}  // namespace gw::server
