#include "platform/media/AudioOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <AL/al.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/foundation/Log.h"

namespace gw {
namespace {

// How long the child may take to open the default device; a sound server that hangs counts as absent.
constexpr int kProbeTimeoutMs = 3000;

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Opens the default device in a child process, so that OpenAL Soft's one-time back-end choice in this
// process stays free. Answers whether it opened.
bool defaultDeviceOpens() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (pid == 0) {
        // The child: silence the back-ends' complaints, try, and report one byte.
        int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDERR_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
        }
        char ok = 0;
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            ok = 1;
            alcCloseDevice(device);
        }
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &ok, 1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    pollfd pfd{pipeFds[0], POLLIN, 0};
    char ok = 0;
    bool answered = ::poll(&pfd, 1, kProbeTimeoutMs) == 1 && ::read(pipeFds[0], &ok, 1) == 1;
    ::close(pipeFds[0]);
    if (!answered) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return answered && ok == 1;
}

// Points OpenAL Soft at its wave-file back-end through a configuration file of its own format.
bool configureWaveOutput(const std::string& file) {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    auto conf = dir / ("brainloaf-alsoft-" + std::to_string(::getpid()) + ".conf");
    std::ofstream out(conf);
    out << "[general]\ndrivers=wave\n[wave]\nfile=" << file << "\n";
    out.close();
    if (!out) return false;
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    return true;
}

AudioOutputKind chooseOutput() {
    if (envSet("ALSOFT_DRIVERS") || envSet("ALSOFT_CONF")) return AudioOutputKind::User;
    std::string wanted = envSet("GW_AUDIO_OUTPUT") ? std::getenv("GW_AUDIO_OUTPUT") : "";
    if (wanted == "device") return AudioOutputKind::Device;
    if (wanted.rfind("wave:", 0) == 0 && configureWaveOutput(wanted.substr(5))) return AudioOutputKind::WaveFile;
    if (wanted != "null" && defaultDeviceOpens()) return AudioOutputKind::Device;
    // No device is a normal condition here (servers, CI, containers): mix into OpenAL Soft's null output.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    return AudioOutputKind::Null;
}

}  // namespace

AudioOutputKind prepareAudioOutput() {
    static std::once_flag once;
    static AudioOutputKind kind = AudioOutputKind::Device;
    std::call_once(once, [] {
        kind = chooseOutput();
        logf("Audio output: %s", audioOutputName(kind));
    });
    return kind;
}

const char* audioOutputName(AudioOutputKind kind) {
    switch (kind) {
        case AudioOutputKind::Device: return "default device";
        case AudioOutputKind::Null: return "no device (OpenAL Soft null output)";
        case AudioOutputKind::WaveFile: return "wave file (OpenAL Soft wave output)";
        case AudioOutputKind::User: return "as configured by ALSOFT_DRIVERS or ALSOFT_CONF";
    }
    return "?";
}

AudioDevice::AudioDevice(std::string* error) {
    prepareAudioOutput();
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        if (error) *error = "cannot open the default audio device";
        return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (error) *error = "cannot create an audio context";
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
    }
}

AudioDevice::~AudioDevice() {
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

}  // namespace gw
