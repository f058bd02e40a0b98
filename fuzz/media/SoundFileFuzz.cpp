// Sound-file bytes (CAF, WAV and whatever else libsndfile recognises): read or refused with an error.
#include <cstdint>
#include <cstdlib>

#include "platform/media/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto sound = gw::decodeSound(std::span<const uint8_t>(data, size), &error);
    if (sound) {
        if (sound->channels <= 0 || sound->sampleRate <= 0) std::abort();
        if (sound->samples.size() % static_cast<size_t>(sound->channels) != 0) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
