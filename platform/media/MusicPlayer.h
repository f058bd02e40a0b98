#pragma once
// The music player: one MP3 file decoded with mpg123 and streamed into an OpenAL source, with play,
// pause, stop, a loop count, a volume and a did-finish callback, in the shape of the phone's audio
// player.
//
// The player keeps time on its run loop's clock: the end of the last loop is a timer there, so a test
// on a virtual clock sees the did-finish callback by advancing time, and no audio device is needed for
// the player to keep time. When an OpenAL context is current at creation the audio is streamed into a
// source of that context; otherwise the player plays silently.

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace gw {

class Mp3Decoder;

class MusicPlayer : public Object {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The last loop has been played to its end (`successfully` true), or the file turned out
        // corrupt in the middle (false). Called on the player's run loop, never from inside play() or
        // another call on the player; the delegate may release the player. Not called after stop().
        virtual void musicPlayerDidFinishPlaying(MusicPlayer& player, bool successfully) = 0;
    };

    // Opens the MP3 file at `path` on the current thread's run loop, ready to play. Answers null with
    // `error` (may be null) naming the file when it is missing or not an MP3 file.
    static Ref<MusicPlayer> create(const std::string& path, std::string* error);
    ~MusicPlayer() override;

    // Starts or resumes playing; answers true when playing. Playing after the end starts over.
    bool play();
    // Holds the position; play() goes on from there.
    void pause();
    // Stops and goes back to the beginning, without the did-finish callback.
    void stop();
    bool isPlaying() const { return playing_; }

    // How many times to play again after the first time: 0 once, n further n times, negative without
    // end (the did-finish callback never comes). Takes effect at once, also while playing.
    void setNumberOfLoops(int loops);
    int numberOfLoops() const { return loops_; }

    // Gain from 0 (silent) to 1 (full); values outside are clamped.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Length of one pass in seconds, and the position within the current pass.
    double duration() const;
    double currentTime() const;

    // The delegate is not retained: its owner clears it (setDelegate(nullptr)) before it goes away.
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    Delegate* delegate() const { return delegate_; }

    const std::string& path() const { return path_; }
    // Whether the music goes to an OpenAL source (false: silent, no context was current at creation).
    bool isAudible() const { return source_ != 0; }

private:
    MusicPlayer(std::string path, std::unique_ptr<Mp3Decoder> decoder, RunLoop& loop);

    double playedSeconds() const;   // over all passes since the beginning
    void scheduleFinish();
    void cancelTimers();
    void rewindStream();
    void finish(bool successfully);
    // Hands decoded blocks to the source as it frees buffers; restarts the source after an underrun.
    void feed();
    bool ourContextIsCurrent() const;

    std::string path_;
    std::unique_ptr<Mp3Decoder> decoder_;
    RunLoop* loop_;  // not retained: the run loop outlives its players
    Delegate* delegate_ = nullptr;

    int loops_ = 0;
    float volume_ = 1.0f;
    bool playing_ = false;
    double elapsedBeforeRun_ = 0.0;  // seconds played before the current run began
    double runStart_ = 0.0;          // loop time when the current run began
    Ref<Timer> finishTimer_;
    Ref<Timer> feedTimer_;

    // Streaming into OpenAL (all zero when silent).
    ALCcontext* context_ = nullptr;  // not owned: the context current at creation
    ALuint source_ = 0;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> freeBuffers_;
    int decoderPass_ = 0;       // passes the decoder has begun, from 0
    bool decoderDone_ = false;  // the decoder has delivered the last pass
    std::vector<int16_t> block_;
};

}  // namespace gw
