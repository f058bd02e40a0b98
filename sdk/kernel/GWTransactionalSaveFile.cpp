#include "sdk/kernel/GWTransactionalSaveFile.h"

#include <cstdlib>
#include <filesystem>

namespace gw {

namespace {

std::filesystem::path documentsDirectory() {
    auto env = [](const char* name) -> const char* {
        const char* v = std::getenv(name);
        return v && *v ? v : nullptr;
    };
    std::filesystem::path root;
    if (const char* dataRoot = env("GW_DATA_ROOT")) {
        root = dataRoot;
    } else if (const char* xdg = env("XDG_DATA_HOME")) {
        root = std::filesystem::path(xdg) / "brainloaf";
    } else {
        const char* home = env("HOME");
        root = std::filesystem::path(home ? home : ".") / ".local" / "share" / "brainloaf";
    }
    return root / "Documents";
}

}  // namespace

std::string GWTransactionalSaveFile::getSavePathForFile(const std::string& name) {
    return (documentsDirectory() / name).string();
}

}  // namespace gw
