#pragma once
// Streams 16-bit PCM out of an MP3 file through mpg123, a block at a time, so music never has to be
// decoded whole into memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class Mp3Decoder {
public:
    // Opens the file at `path` and reads enough of it to know the format and the length. Answers null
    // with `error` (may be null) naming the file when it is missing or holds no MP3 audio.
    static std::unique_ptr<Mp3Decoder> open(const std::string& path, std::string* error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Length in frames (one sample of every channel), encoder padding removed where the file says so.
    int64_t frames() const { return frames_; }
    double duration() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }

    enum class Status { Ok, End, Error };
    // Appends up to `maxFrames` frames of interleaved samples to `out`. Answers End once the stream is
    // exhausted (possibly with a last partial block appended), Error when the data turns out corrupt.
    Status read(std::vector<int16_t>& out, int maxFrames);
    // Back to the first frame; answers false when the file cannot seek.
    bool rewind();

private:
    Mp3Decoder() = default;

    struct Handle;
    std::unique_ptr<Handle> handle_;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
};

}  // namespace gw
