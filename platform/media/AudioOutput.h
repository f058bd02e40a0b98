#pragma once
// Makes sure OpenAL opens a device everywhere. OpenAL Soft picks its output back-end once per process,
// at its first call, and does not fall back when that back-end has no device (ALSA on a machine without
// a sound card). So before the first OpenAL call we find out whether the default output opens and, when
// it does not, tell OpenAL Soft through its own configuration to use its null back-end: sound is then
// mixed and discarded, and everything above OpenAL runs as on a machine with speakers.
//
// Environment:
//   GW_AUDIO_OUTPUT=device   use OpenAL Soft's default choice without probing
//   GW_AUDIO_OUTPUT=null     OpenAL Soft's null back-end
//   GW_AUDIO_OUTPUT=wave:F   OpenAL Soft's wave-file back-end, writing file F
// A user's own ALSOFT_DRIVERS or ALSOFT_CONF always wins over all of these.

#include <string>

#include <AL/alc.h>

namespace gw {

enum class AudioOutputKind {
    Device,    // OpenAL Soft's default back-end: real speakers
    Null,      // OpenAL Soft's null back-end: no device on this machine
    WaveFile,  // OpenAL Soft's wave-file back-end
    User,      // chosen by the user's own OpenAL Soft configuration
};

// Chooses the output once per process (later calls answer the first choice). Call it before any
// other OpenAL call of the process: the engine's sound service, the music player and AudioDevice do.
// Checking for a device runs OpenAL in a short-lived child process, so the choice costs no state here.
AudioOutputKind prepareAudioOutput();

// What prepareAudioOutput chose, for logs.
const char* audioOutputName(AudioOutputKind kind);

// An open OpenAL device with a current context: for tests and tools that need sound without the
// engine. Opening calls prepareAudioOutput first.
class AudioDevice {
public:
    // Opens the default device, creates a context and makes it current. On failure `error` (may be
    // null) says why and isOpen() is false; that is not fatal, sound is just silent.
    explicit AudioDevice(std::string* error = nullptr);
    // Makes no context current when ours is, destroys the context and closes the device.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return context_ != nullptr; }
    ALCdevice* device() const { return device_; }
    ALCcontext* context() const { return context_; }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

}  // namespace gw
