#pragma once
// The audio session in place of the phone's: the application's audio category, whether its session is
// active, whether other audio (the device's music) is playing, and interruptions such as a phone call.
// Linux has no such arbiter, so the session only keeps this state and tells its listener about
// interruptions; tests raise interruptions and pretend other audio plays.

#include <functional>

namespace gw {

class AudioSession {
public:
    enum class Category {
        Ambient,        // mixes with other audio; silenced by the ring/silent switch
        SoloAmbient,    // stops other audio; silenced by the switch (the phone's default)
        MediaPlayback,  // stops other audio; plays through the switch
    };
    // Values as the phone's interruption listener receives them.
    enum class Interruption { End = 0, Begin = 1 };
    using InterruptionListener = std::function<void(Interruption)>;

    // Status answers of setActive.
    static constexpr int kOk = 0;
    static constexpr int kErrorInterrupted = 0x21696e74;  // activation refused during an interruption

    // The one session of the process. Main thread only.
    static AudioSession& shared();

    // Sets the listener that hears interruptions (replacing any earlier one; an empty function
    // removes it). Always succeeds.
    void initialize(InterruptionListener listener);

    void setCategory(Category category) { category_ = category; }
    Category category() const { return category_; }

    // Activates or deactivates the session. Answers kOk, or kErrorInterrupted when activation is
    // asked for during an interruption (the session stays inactive).
    int setActive(bool active);
    bool isActive() const { return active_; }

    // Whether other applications' audio plays now. Always false on Linux unless a test says otherwise.
    bool otherAudioIsPlaying() const { return otherAudioPlaying_; }

    bool isInterrupted() const { return interrupted_; }

    // For tests: raise an interruption as the phone would. Begin deactivates the session; both tell the
    // listener, at once when called on the main thread, else on the main run loop. Begin while already
    // interrupted, or End while not, does nothing.
    void beginInterruption();
    void endInterruption();
    void setOtherAudioPlayingForTesting(bool playing) { otherAudioPlaying_ = playing; }
    // Back to the state of a fresh process: no listener, SoloAmbient, inactive, not interrupted.
    void resetForTesting();

private:
    AudioSession() = default;
    void notify(Interruption state);

    InterruptionListener listener_;
    Category category_ = Category::SoloAmbient;
    bool active_ = false;
    bool interrupted_ = false;
    bool otherAudioPlaying_ = false;
};

}  // namespace gw
