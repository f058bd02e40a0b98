/*
 * Plays an MP3 by streaming decoded blocks through a small ring of OpenAL buffers, while the run
 * loop's clock alone decides the position and the moment of finishing. Because of that split, a
 * player without an audio context still advances, loops and reports its end in silence. feed()
 * runs ahead of the clock, so the decoder's pass can differ from the one currentTime() reports.
 * Stopping and finishing both go through rewindStream(), which resets the clock, the decoder and
 * the buffers together.
 */
#include "platform/media/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/AudioOutput.h"
#include "platform/media/Mp3Decoder.h"

namespace gw {
namespace {

// Four blocks of 0.125 s hold up to half a second of sound, so a feed every 0.05 s can come late
// several times before the queue runs dry.
constexpr int kBufferCount = 4;
constexpr double kBlockSeconds = 0.125;  // audio in one queued buffer
constexpr double kFeedInterval = 0.05;   // how often freed buffers are refilled

}  // namespace

Ref<MusicPlayer> MusicPlayer::create(const std::string& path, std::string* error) {
    auto decoder = Mp3Decoder::open(path, error);
    if (!decoder) return nullptr;
    return Ref<MusicPlayer>::adopt(new MusicPlayer(path, std::move(decoder), RunLoop::current()));
}

MusicPlayer::MusicPlayer(std::string path, std::unique_ptr<Mp3Decoder> decoder, RunLoop& loop)
    : path_(std::move(path)), decoder_(std::move(decoder)), loop_(&loop) {
    prepareAudioOutput();
    context_ = alcGetCurrentContext();
    if (!context_) return;
    // Clears any older error, so the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        source_ = 0;
        context_ = nullptr;
        return;
    }
    buffers_.resize(kBufferCount);
    alGenBuffers(kBufferCount, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source_);
        source_ = 0;
        context_ = nullptr;
        buffers_.clear();
        return;
    }
    // Each buffer is either in this list or queued on the source; at the start all are free.
    freeBuffers_ = buffers_;
    // Music is not placed in space: keep it at the listener whatever the listener does.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_GAIN, volume_);
}

MusicPlayer::~MusicPlayer() {
    // The timers and posted calls hold a bare `this`, so they must go before the object does.
    cancelTimers();
    if (!source_) return;
    // The source belongs to the context current at creation; reach it even if another is current now.
    ALCcontext* previous = alcGetCurrentContext();
    bool switched = previous != context_ && alcMakeContextCurrent(context_);
    if (previous == context_ || switched) {
        alSourceStop(source_);
        // OpenAL refuses to delete buffers still attached to a source, so they are detached first.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    }
    if (switched) alcMakeContextCurrent(previous);
}

// OpenAL calls act on whichever context is current, so source_ may be used only while ours is.
bool MusicPlayer::ourContextIsCurrent() const { return source_ != 0 && alcGetCurrentContext() == context_; }

double MusicPlayer::duration() const { return decoder_->duration(); }

double MusicPlayer::playedSeconds() const {
    return elapsedBeforeRun_ + (playing_ ? loop_->now() - runStart_ : 0.0);
}

// With a 10 s file and loops_ = 1, 13 s played is pass 1 at 3 s. At 20 s the pass would be 2,
// beyond the last, so the answer stays at the full 10 s until the finish timer fires.
double MusicPlayer::currentTime() const {
    const double d = duration();
    if (d <= 0) return 0.0;
    const double played = playedSeconds();
    const double pass = std::floor(played / d);
    if (loops_ >= 0 && pass > loops_) return d;
    return played - pass * d;
}

bool MusicPlayer::play() {
    if (playing_) return true;
    playing_ = true;
    runStart_ = loop_->now();
    // Needs playing_ and runStart_ already set, since the time left is worked out from
    // playedSeconds().
    scheduleFinish();
    if (source_) {
        feedTimer_ = loop_->scheduleTimer(kFeedInterval, true, [this](Timer&) { feed(); });
        feed();
    }
    return true;
}

void MusicPlayer::pause() {
    if (!playing_) return;
    // Must be read while playing_ is still true; afterwards playedSeconds() would leave out the
    // current run.
    elapsedBeforeRun_ = playedSeconds();
    playing_ = false;
    cancelTimers();
    if (ourContextIsCurrent()) alSourcePause(source_);
}

// Goes back to the start without telling the delegate, unlike finish().
void MusicPlayer::stop() {
    playing_ = false;
    cancelTimers();
    rewindStream();
}

void MusicPlayer::setNumberOfLoops(int loops) {
    loops_ = loops < 0 ? -1 : loops;
    // The decoder may already have stopped at the end of what used to be the last pass.
    if (decoderDone_ && (loops_ < 0 || decoderPass_ < loops_)) decoderDone_ = false;
    // The total playing time has changed, so the old finish timer no longer fits.
    if (playing_) scheduleFinish();
}

void MusicPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (ourContextIsCurrent()) alSourcef(source_, AL_GAIN, volume_);
}

void MusicPlayer::scheduleFinish() {
    if (finishTimer_) finishTimer_->invalidate();
    finishTimer_ = nullptr;
    if (loops_ < 0) return;
    // A 10 s file with loops_ = 2 lasts 30 s in all; after 12 s the timer is set for 18 s. The
    // lower bound covers a loop count reduced below what has already been played.
    double remaining = std::max(0.0, duration() * (loops_ + 1) - playedSeconds());
    finishTimer_ = loop_->scheduleTimer(remaining, false, [this](Timer&) { finish(true); });
}

void MusicPlayer::cancelTimers() {
    if (finishTimer_) finishTimer_->invalidate();
    if (feedTimer_) feedTimer_->invalidate();
    finishTimer_ = nullptr;
    feedTimer_ = nullptr;
    // Also drops a failure report that feed() has posted but the loop has not yet run.
    loop_->cancelPerforms(this);
}

void MusicPlayer::rewindStream() {
    elapsedBeforeRun_ = 0.0;
    decoderPass_ = 0;
    decoderDone_ = false;
    decoder_->rewind();
    if (!ourContextIsCurrent()) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // unqueues every buffer of a stopped source
    freeBuffers_ = buffers_;
}

// Everything is rewound before the delegate hears of it, so a play() from the callback starts at
// the beginning.
void MusicPlayer::finish(bool successfully) {
    Ref<MusicPlayer> keep(this);  // the delegate may release us
    playing_ = false;
    cancelTimers();
    rewindStream();
    if (delegate_) delegate_->musicPlayerDidFinishPlaying(*this, successfully);
}

void MusicPlayer::feed() {
    if (!playing_ || !ourContextIsCurrent()) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Only buffers the source has finished with can be unqueued; they become free for new blocks.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        freeBuffers_.push_back(buffer);
    }
    // At 44100 Hz a block is 5512 frames, the fraction of 5512.5 being cut off.
    const int blockFrames = std::max(1, static_cast<int>(decoder_->sampleRate() * kBlockSeconds));
    const ALenum format = decoder_->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    bool justRewound = false;
    while (!freeBuffers_.empty() && !decoderDone_) {
        block_.clear();
        Mp3Decoder::Status status = decoder_->read(block_, blockFrames);
        if (status == Mp3Decoder::Status::Error) {
            decoderDone_ = true;
            // Reported from the run loop, not from inside play().
            loop_->performAfterDelay(0.0, [this] { finish(false); }, this);
            return;
        }
        // The last read of a pass can return samples together with End, so they are queued before
        // the end is handled.
        if (!block_.empty()) {
            ALuint buffer = freeBuffers_.back();
            freeBuffers_.pop_back();
            alBufferData(buffer, format, block_.data(), static_cast<ALsizei>(block_.size() * sizeof(int16_t)),
                         decoder_->sampleRate());
            alSourceQueueBuffers(source_, 1, &buffer);
        }
        if (status == Mp3Decoder::Status::End) {
            // Loop seamlessly: the next pass follows in the same queue.
            // A pass that yields nothing right after a rewind would loop here for ever.
            bool emptyPass = justRewound && block_.empty();
            // decoderPass_ counts from 0: with loops_ = 2 the decoder rewinds after passes 0 and 1
            // and stops after pass 2.
            if (!emptyPass && (loops_ < 0 || decoderPass_ < loops_) && decoder_->rewind()) {
                ++decoderPass_;
                justRewound = true;
                // Skips the reset below, so the next read still knows it follows a rewind.
                continue;
            } else {
                decoderDone_ = true;
            }
        }
        justRewound = false;
    }
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    // Starts the source the first time, after a pause, and after it ran dry and stopped by itself.
    if (state != AL_PLAYING && queued > 0) alSourcePlay(source_);
}

}  // namespace gw
