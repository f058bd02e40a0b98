/*
 * Decodes MP3 files to interleaved 16-bit samples through mpg123. open() settles the output
 * format, scans the file for its length and only then hands out a decoder, so read() and rewind()
 * can rely on a working handle and a fixed channel count. read() moves the stream forward a block
 * at a time, and rewind() takes it back to the start.
 */
#include "platform/media/Mp3Decoder.h"

#include <mpg123.h>

#include <mutex>

namespace gw {

// Owns the mpg123 handle, so each early return in open() closes and deletes it along with the
// half-built decoder.
struct Mp3Decoder::Handle {
    mpg123_handle* mh = nullptr;
    ~Handle() {
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }
};

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const std::string& path, std::string* error) {
    static std::once_flag init;
    // mpg123_init runs once a process, even if several threads open their first file together.
    std::call_once(init, [] { mpg123_init(); });
    auto fail = [&](const std::string& why) -> std::unique_ptr<Mp3Decoder> {
        if (error) *error = "music file '" + path + "': " + why;
        return nullptr;
    };

    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder);
    d->handle_ = std::make_unique<Handle>();
    int err = MPG123_OK;
    d->handle_->mh = mpg123_new(nullptr, &err);
    mpg123_handle* mh = d->handle_->mh;
    if (!mh) return fail("cannot start the MP3 decoder");
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Only 16-bit output, at whatever rate and channel count the file has.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open(mh, path.c_str()) != MPG123_OK) return fail("cannot open it");
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
        return fail("not an MP3 file");
    // Fix the format so a stray frame of another kind cannot change it in the middle of the stream.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16);
    // The scan walks the whole file, so the length below is an exact count, not an estimate from
    // the bitrate.
    if (mpg123_scan(mh) != MPG123_OK) return fail("cannot scan it");
    off_t length = mpg123_length(mh);
    if (length <= 0) return fail("holds no audio");
    d->rate_ = static_cast<int>(rate);
    d->channels_ = channels;
    d->frames_ = static_cast<int64_t>(length);
    return d;
}

// Defaulted here, where Handle is a complete type, because the unique_ptr must be able to delete
// it.
Mp3Decoder::~Mp3Decoder() = default;

// Grows `out` by the full request, decodes straight into the new space, then trims what was not
// filled. Samples already in `out` stay, and whole frames decoded before an end or an error are
// kept.
Mp3Decoder::Status Mp3Decoder::read(std::vector<int16_t>& out, int maxFrames) {
    if (maxFrames <= 0) return Status::Ok;
    const size_t start = out.size();
    const size_t wantBytes = static_cast<size_t>(maxFrames) * channels_ * sizeof(int16_t);
    out.resize(start + wantBytes / sizeof(int16_t));
    size_t filled = 0;
    Status status = Status::Ok;
    while (filled < wantBytes) {
        size_t done = 0;
        int rc = mpg123_read(handle_->mh, reinterpret_cast<unsigned char*>(out.data() + start) + filled,
                             wantBytes - filled, &done);
        filled += done;
        if (rc == MPG123_DONE) {
            status = Status::End;
            break;
        }
        // A format notice is not the end of the data, so reading goes on.
        if (rc == MPG123_NEW_FORMAT) continue;
        if (rc == MPG123_NEED_MORE && done > 0) continue;
        if (rc != MPG123_OK && rc != MPG123_NEED_MORE) {
            status = Status::Error;
            break;
        }
        // A call that neither fails nor delivers bytes would repeat for ever, so it counts as the
        // end.
        if (done == 0) {
            status = Status::End;
            break;
        }
    }
    // Keep whole frames only.
    const size_t frameBytes = static_cast<size_t>(channels_) * sizeof(int16_t);
    // In stereo a frame is 4 bytes: 4098 filled bytes make 1024 whole frames, or 2048 samples, and
    // the last 2 bytes are dropped.
    out.resize(start + (filled / frameBytes) * channels_);
    return status;
}

bool Mp3Decoder::rewind() { return mpg123_seek(handle_->mh, 0, SEEK_SET) >= 0; }

}  // namespace gw
