#pragma once
// Reading sound files (CAF, WAV, AIFF and the other formats libsndfile knows) into 16-bit PCM, the
// form OpenAL buffers take.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gw {

struct PcmSound {
    int sampleRate = 0;            // frames a second
    int channels = 0;              // 1 mono, 2 stereo, ...
    std::vector<int16_t> samples;  // interleaved, native byte order

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Bytes of sample data, as OpenAL's buffer upload counts them.
    size_t byteCount() const { return samples.size() * sizeof(int16_t); }
};

// The longest sound a reader accepts, in samples over all channels; longer ones are reported as
// errors, so a hostile header cannot exhaust memory. Effects are seconds long; music is streamed.
constexpr size_t kMaxSoundSamples = 64u * 1024u * 1024u;

// Reads the whole sound file at `path`, converting any sample format to 16-bit. A missing, unreadable
// or corrupt file gives no sound and an `error` (may be null) that names the file; `opened` (may be
// null) tells whether the file could be opened as a sound file at all, and `sized` (may be null)
// whether its header gives the size of its sample data (a frame count, and a channel count and
// sample rate this reader takes). Never throws.
std::optional<PcmSound> readSoundFile(const std::string& path, std::string* error, bool* opened = nullptr,
                                      bool* sized = nullptr);

// The same for a file held in memory; `bytes` need only live for the call.
std::optional<PcmSound> decodeSound(std::span<const uint8_t> bytes, std::string* error);

}  // namespace gw
