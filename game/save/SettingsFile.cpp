#include "game/save/SettingsFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/sound/SoundController.h"
#include "engine/utility/FileUtil.h"
#include "game/GameGlobals.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace gw {

std::array<uint8_t, 12> EncodeSettings(const GameSettings& settings) {
    std::array<uint8_t, 12> out{};
    out[0] = settings.SoundOn ? 1 : 0;
    uint32_t bits = 0;
    std::memcpy(&bits, &settings.volumeLevel, 4);
    for (int i = 0; i < 4; ++i) out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    out[8] = settings.MusicOn ? 1 : 0;
    return out;
}

bool DecodeSettings(std::span<const uint8_t> bytes, GameSettings& settings) {
    if (bytes.size() < 4) return false;
    settings.SoundOn = bytes[0] != 0;
    if (bytes.size() < 8) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(bytes[4 + static_cast<size_t>(i)]) << (8 * i);
    float volume = 0;
    std::memcpy(&volume, &bits, 4);
    // A damaged file's volume that is no number, or beyond the slider's 0 to 1, would be handed to the
    // sound system and the slider as it stands (unsafe input): the previous volume stays instead.
    if (std::isfinite(volume) && volume >= 0.0f && volume <= 1.0f) settings.volumeLevel = volume;
    if (bytes.size() < 12) return false;
    settings.MusicOn = bytes[8] != 0;
    return true;
}

namespace {

std::string settingsPath() { return FileUtil::getInstance()->getDocumentsPath("settings", "data"); }

}  // namespace

void SaveSettings() {
    gw::logLine("Save Prefs");
    const auto bytes = EncodeSettings(GameSettings{SoundOn, volumeLevel, MusicOn});
    // A file that cannot be written leaves the old one as it was; the log says why (a failure without a
    // trace would pass for a success).
    const std::string path = settingsPath();
    std::string error;
    if (!AtomicFile::write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), -1,
                           &error))
        gw::logf("Settings not written to %s: %s", path.c_str(), error.c_str());
}

void LoadSettings() {
    gw::logLine("Loading Prefs");
    SoundController* sound = SoundController::getInstance();
    // What writers killed in the middle of a save left behind (earlier versions wrote "<path>.new").
    AtomicFile::removeLeftovers(settingsPath());
    std::error_code ec;
    std::filesystem::remove(settingsPath() + ".new", ec);
    FILE* file = std::fopen(settingsPath().c_str(), "rb");
    if (!file) {
        sound->SetSFXVolume(0.5f);
        if (!sound->IpodMusicPlaying()) sound->PlayMusic(MUSIC_THEME, true);
        return;
    }
    uint8_t bytes[12];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    GameSettings settings{SoundOn, volumeLevel, MusicOn};
    DecodeSettings(std::span<const uint8_t>(bytes, got), settings);
    SoundOn = settings.SoundOn;
    volumeLevel = settings.volumeLevel;
    MusicOn = settings.MusicOn;
    sound->SetSFXVolume(SoundOn ? volumeLevel : 0.0f);
    if (MusicOn && !sound->IpodMusicPlaying()) sound->PlayMusic(MUSIC_THEME, true);
}

}  // namespace gw
