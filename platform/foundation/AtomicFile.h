#pragma once
// Whole-file reading and atomic writing, for the files of the data root (user defaults, the secure
// store, the game's saves). A reader sees either the old file or the new one, never a mix, and a crash
// in the middle of a write leaves the old file in place.
//
// The new content is written to a file without a name in the target's folder (where the file system
// allows it) and only given its temporary name, "<name>.tmp-<pid>-<n>", for the moment before it is
// renamed over the target: a process killed while writing leaves nothing behind, and at worst one such
// file when it dies in that moment. Loaders call removeLeftovers() when they start, so no temporary
// (which may hold a secret the store has since deleted) outlives the process that wrote it for long.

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

    // Deletes the temporaries of `path` that a writer left behind when it died: those whose writing
    // process no longer runs. Temporaries of running processes (this one included) are writes in
    // progress and stay. Answers how many were deleted.
    static size_t removeLeftovers(const std::filesystem::path& path);

    // Reads the whole file into `out`. Answers false with `ec` set when it cannot (a missing file gives
    // std::errc::no_such_file_or_directory).
    static bool read(const std::filesystem::path& path, std::string& out, std::error_code& ec);

    // Renames a damaged file to "<path>.corrupt-<UTC time>" (adding "-2", "-3"... when that name is
    // taken) so that it is kept for inspection and no longer in the way. Answers the new path, or an
    // empty path when the rename failed (the file is left where it is).
    static std::filesystem::path setAside(const std::filesystem::path& path);
};

}  // namespace gw
