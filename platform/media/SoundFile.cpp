/*
 * Opens a sound through libsndfile, from a path or from memory, and gathers its frames as
 * interleaved 16-bit samples. Both public functions hand the open file to readAll(), which fills
 * `why` on failure, and close it themselves afterwards. For memory, the callbacks below play the
 * part of the file, with MemoryFile holding the read position between calls.
 */
#include "platform/media/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gw {
namespace {

// A read-only view of bytes in memory for libsndfile's virtual I/O.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// A target before the start is refused and the position stays put. One past the end is accepted,
// and memRead() then answers 0. In 100 bytes, SEEK_END with -10 leads to 90.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : static_cast<sf_count_t>(f->bytes.size());
    sf_count_t to = base + offset;
    if (to < 0) return -1;
    f->position = to;
    return to;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    if (count <= 0 || f->position >= size) return 0;
    // Gives only what is left: at position 96 of 100, a request for 16 bytes yields 4.
    sf_count_t n = std::min(count, size - f->position);
    std::memcpy(out, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
}

// Fills the write slot of the callback table; files are opened for reading only.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

bool isFloatingPoint(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return true;
        default:
            return false;
    }
}

// Whether the reader takes the header's channel count and sample rate.
bool takesLayout(const SF_INFO& info) { return info.channels > 0 && info.channels <= 64 && info.samplerate > 0; }

// Reads every frame of an open file. Reads until the data ends rather than trusting the header's frame
// count, which a damaged file may overstate.
std::optional<PcmSound> readAll(SNDFILE* file, const SF_INFO& info, std::string& why) {
    // Comes before the buffers are sized: with at most 64 channels a chunk stays within 4096 × 64
    // = 262144 samples.
    if (!takesLayout(info)) {
        why = "unsupported channel count or sample rate";
        return std::nullopt;
    }
    PcmSound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    constexpr sf_count_t kChunkFrames = 4096;
    const size_t chunkSamples = static_cast<size_t>(kChunkFrames) * info.channels;
    std::vector<int16_t> chunk(chunkSamples);
    // Floating-point data (and lossy codecs, which decode to it) is read as floats from -1 to 1 and
    // scaled here, clipping what lies beyond full scale; libsndfile's own float-to-short path would
    // truncate without scaling. Integer data is read as shorts, exactly.
    const bool floating = isFloatingPoint(info.format);
    std::vector<float> floats(floating ? chunkSamples : 0);
    for (;;) {
        sf_count_t got = floating ? sf_readf_float(file, floats.data(), kChunkFrames)
                                  : sf_readf_short(file, chunk.data(), kChunkFrames);
        if (got <= 0) break;
        // libsndfile counts frames here, the vectors count samples: 4096 stereo frames are 8192
        // samples.
        size_t n = static_cast<size_t>(got) * info.channels;
        // Checked before appending, so the result never grows beyond the limit. Stereo at 44100 Hz
        // reaches it after about 12.7 minutes.
        if (sound.samples.size() + n > kMaxSoundSamples) {
            why = "sound too long";
            return std::nullopt;
        }
        if (floating) {
            for (size_t i = 0; i < n; ++i) {
                float v = std::isfinite(floats[i]) ? floats[i] * 32768.0f : 0.0f;
                // 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 would be 32768 and is held
                // at 32767. Clamping precedes the cast so the value fits 16 bits; NaN and infinity
                // have already become silence.
                chunk[i] = static_cast<int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
            }
        }
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The loop ends alike at the end of the data and on a read error; the file's error state tells
    // them apart, and samples read before an error are dropped.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        why = sf_strerror(file);
        return std::nullopt;
    }
    return sound;
}

}  // namespace

std::optional<PcmSound> readSoundFile(const std::string& path, std::string* error, bool* opened, bool* sized) {
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // Both answers are set before the early return, so callers get them on failure too. They
    // describe the opening and the header only: `opened` and `sized` may be true although reading
    // the samples then fails.
    if (opened) *opened = file != nullptr;
    if (sized) *sized = file && takesLayout(info) && info.frames >= 0 && info.frames != SF_COUNT_MAX;
    if (!file) {
        if (error) *error = "cannot open sound file '" + path + "': " + sf_strerror(nullptr);
        return std::nullopt;
    }
    std::string why;
    auto sound = readAll(file, info, why);
    sf_close(file);
    if (!sound && error) *error = "cannot read sound file '" + path + "': " + why;
    return sound;
}

std::optional<PcmSound> decodeSound(std::span<const uint8_t> bytes, std::string* error) {
    // The open file keeps reading through this object's address, so it has to live until
    // sf_close().
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        if (error) *error = std::string("not a sound file: ") + sf_strerror(nullptr);
        return std::nullopt;
    }
    std::string why;
    auto sound = readAll(file, info, why);
    sf_close(file);
    if (!sound && error) *error = "corrupt sound file: " + why;
    return sound;
}

}  // namespace gw
