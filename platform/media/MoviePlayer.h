#pragma once
// The full-screen movie player in place of the phone's. There is no video playback here: a movie
// finishes as soon as it is played, reporting that it ended, so code that waits for the end of a movie
// (restoring sound, moving on) runs as it would after a real one.

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace gw {

class MoviePlayer : public Object {
public:
    enum class FinishReason { PlaybackEnded, UserExited, PlaybackError };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // prepareToPlay() has finished loading; the movie can be played.
        virtual void moviePlayerDidFinishPreload(MoviePlayer&) {}
        // The movie is over. The delegate may release the player.
        virtual void moviePlayerDidFinish(MoviePlayer&, FinishReason) {}
    };

    // A player for the movie at `path`; the file is not read.
    static Ref<MoviePlayer> create(std::string path);
    ~MoviePlayer() override;

    // Each of these reports to the delegate on the run loop of the thread that created the player,
    // never from inside the call itself.
    // Loads the movie: the preload callback follows.
    void prepareToPlay();
    // Plays the movie, which finishes at once: did-finish with PlaybackEnded follows.
    void play();
    // Stops a movie that was asked to play before it finished: did-finish with UserExited follows
    // instead. Does nothing otherwise.
    void stop();
    bool isPlaying() const { return playing_; }

    // Not retained: the owner clears it (setDelegate(nullptr)) before it goes away.
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    const std::string& path() const { return path_; }

private:
    MoviePlayer(std::string path, RunLoop& loop) : path_(std::move(path)), loop_(&loop) {}
    void finish(FinishReason reason);

    std::string path_;
    RunLoop* loop_;  // not retained: the loop outlives its players
    Delegate* delegate_ = nullptr;
    bool playing_ = false;
};

}  // namespace gw
