#pragma once
// Finds where one whole HTTP request ends in the bytes a connection has sent so far: the request line
// and headers up to the blank line (bounded), then the body by its Content-Length or by its chunks
// (bounded). Each call searches only what came since the last one, so a client that sends a byte at a
// time costs a little work a byte. GuardedHttpServer's loop keeps one per connection; it frames one
// request at a time and starts afresh after each whole one.

#include <cstddef>
#include <optional>
#include <string>

struct evbuffer;

namespace gw::server {

class HttpRequestFramer {
public:
    struct Result {
        enum class Kind { Waiting, Whole, Fault } kind = Kind::Waiting;
        // A fault's status: 400 malformed, 413 a body past the bound, 431 a head past it, 501 a
        // transfer coding other than chunked.
        int status = 0;
        // The whole request as httplib reads it (without an "Expect" header, which the caller
        // answers), taken out of the input.
        std::string request;
        // Waiting for a body whose head asked for "100 Continue": the caller sends it now (once).
        bool sendContinue = false;
    };

    HttpRequestFramer(size_t maxHeadBytes, size_t maxBodyBytes) : mMaxHeadBytes(maxHeadBytes), mMaxBodyBytes(maxBodyBytes) {}

    // Looks at `input` (a connection's bytes read so far) again.
    Result next(evbuffer* input);

private:
    // What a request's head says of its length.
    struct Head {
        size_t bytes = 0;  // the request line and headers with the blank line after them
        bool chunked = false;
        size_t length = 0;  // the body's, when not chunked
        bool expectsContinue = false;
        std::string text;  // the head as httplib gets it
    };
    // Reads the head's lines once the blank line is at `end`; nothing when it is malformed (`fault`).
    std::optional<Head> readHead(evbuffer* input, size_t end, int& fault) const;
    // Whether the chunked body is whole (`mChunkAt` then ends it); nothing when it is malformed.
    std::optional<bool> chunksWhole(evbuffer* input);

    size_t mMaxHeadBytes;
    size_t mMaxBodyBytes;
    size_t mLineStart = 0;  // where the head's next line starts
    std::optional<Head> mHead;
    size_t mChunkAt = 0;     // the next chunk's size line (or trailer line)
    size_t mChunkBytes = 0;  // the chunked body's data so far
    bool mInTrailers = false;
    bool mContinueSent = false;
};

}  // namespace gw::server
