#pragma once
// Where the server programs keep the files they make when no path is given: beside the program, in
// the build folder, and never in whatever folder (a checkout, say) they were started from.

#include <filesystem>
#include <string>

namespace gw::server {

// `file` in the folder of the running program (the temporary folder if that cannot be read).
inline std::string besideProgram(const char* file) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec || folder.empty()) folder = std::filesystem::temp_directory_path(ec);
    return (folder / file).string();
}

}  // namespace gw::server
