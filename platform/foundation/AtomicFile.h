#pragma once
// Whole-file reading and atomic writing, for the files of the data root (user defaults, the secure
// store, the game's saves). A reader sees either the old file or the new one, never a mix, and a crash
// in the middle of a write leaves the old file in place.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace gw {

class AtomicFile {
public:
    // Writes `bytes` to a temporary file beside `path`, flushes it to the disk (fsync), renames it over
    // `path` and flushes the folder. Missing parent folders are created. `mode` (e.g. 0600) is the new
    // file's exact permission bits; -1 means 0666 less the process's umask. Answers false, with
    // `error` (when given) saying why, when any step fails; the old file then stays as it was and no
    // temporary file is left behind.
    static bool write(const std::filesystem::path& path, std::string_view bytes, int mode = -1,
                      std::string* error = nullptr);

    // Reads the whole file into `out`. Answers false with `ec` set when it cannot (a missing file gives
    // std::errc::no_such_file_or_directory).
    static bool read(const std::filesystem::path& path, std::string& out, std::error_code& ec);

    // Renames a damaged file to "<path>.corrupt-<UTC time>" (adding "-2", "-3"... when that name is
    // taken) so that it is kept for inspection and no longer in the way. Answers the new path, or an
    // empty path when the rename failed (the file is left where it is).
    static std::filesystem::path setAside(const std::filesystem::path& path);
};

}  // namespace gw
