#pragma once
// The settings file: "settings.data" in Documents, 12 bytes, little-endian:
//
//   0  4  sound field: byte 0 is SoundOn (0 off, else on); bytes 1 to 3 written 0, ignored
//   4  4  volumeLevel, IEEE-754 single precision
//   8  4  music field: byte 8 is MusicOn; bytes 9 to 11 written 0, ignored

#include <array>
#include <cstdint>
#include <span>

namespace gw {

struct GameSettings {
    bool SoundOn = true;
    float volumeLevel = 0.5f;
    bool MusicOn = true;
};

// The 12 bytes of `settings`.
std::array<uint8_t, 12> EncodeSettings(const GameSettings& settings);

// Reads the fields `bytes` holds whole into `settings`, in order; a field the bytes end inside keeps
// its value, and so does a volume that is not a number or lies outside 0 to 1. Answers whether all
// three fields were read.
bool DecodeSettings(std::span<const uint8_t> bytes, GameSettings& settings);

// Writes the globals SoundOn, volumeLevel and MusicOn to the file (logs "Save Prefs"), atomically
// (AtomicFile). A file that cannot be written leaves the old one as it was, and the log says why.
void SaveSettings();

// Reads the file into the globals (logs "Loading Prefs"), sets the effect volume and starts the
// music when it is on and the device's own music is not playing. A missing file keeps the defaults.
// First deletes what writers killed in the middle of a save left behind.
void LoadSettings();

}  // namespace gw
