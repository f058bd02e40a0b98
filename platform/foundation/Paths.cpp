#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace gw {
namespace {

std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return {};
    return std::filesystem::path(v);
}

std::filesystem::path homeDir() {
    if (auto home = envPath("HOME"); !home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::filesystem::path ensureFolder(std::filesystem::path folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        static std::mutex mutex;
        static std::set<std::string> reported;
        std::lock_guard lock(mutex);
        if (reported.insert(folder.string()).second)
            logf("Paths: cannot create %s: %s", folder.c_str(), ec.message().c_str());
    }
    return folder;
}

std::filesystem::path findAssetsBesideExecutable() {
    std::filesystem::path exe = Paths::executablePath();
    std::error_code ec;
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        std::filesystem::path candidate = dir / "assets";
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        if (dir == dir.root_path()) break;
    }
    return {};
}

bool isRegularFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::filesystem::path Paths::executablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::filesystem::path Paths::bundleDir() {
    if (auto p = envPath("GW_BUNDLE_DIR"); !p.empty()) return p;
    static const std::filesystem::path found = findAssetsBesideExecutable();
    return found;
}

std::string Paths::bundleResourcePath(std::string_view name, std::string_view ext) {
    if (name.empty()) return {};
    std::filesystem::path bundle = bundleDir();
    if (bundle.empty()) return {};
    std::string file(name);
    if (!ext.empty()) {
        if (ext.front() == '.') ext.remove_prefix(1);
        file += '.';
        file += ext;
    }
    std::filesystem::path direct = bundle / file;
    if (isRegularFile(direct)) return direct.string();

    // Sub-folders: the shallowest match wins, then the first by path.
    std::filesystem::path leaf = std::filesystem::path(file).filename();
    std::filesystem::path best;
    int bestDepth = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(bundle, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() != leaf || !isRegularFile(it->path())) continue;
        int depth = it.depth();
        if (best.empty() || depth < bestDepth || (depth == bestDepth && it->path() < best)) {
            best = it->path();
            bestDepth = depth;
        }
    }
    return best.string();
}

Value Paths::bundleInfoDictionary() {
    std::filesystem::path bundle = bundleDir();
    if (bundle.empty() || !isRegularFile(bundle / "Info.plist")) return Value(Value::Dictionary{});
    PropertyListError error;
    auto info = PropertyList::readFile(bundle / "Info.plist", &error);
    if (!info || !info->isDictionary()) {
        logf("Paths: %s is damaged (%s)", (bundle / "Info.plist").c_str(),
             info ? "its root is not a dictionary" : error.describe().c_str());
        return Value(Value::Dictionary{});
    }
    return *info;
}

std::filesystem::path Paths::dataRootPath() {
    if (auto p = envPath("GW_DATA_ROOT"); !p.empty()) return p;
    if (auto xdg = envPath("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) return xdg / "brainloaf";
    return homeDir() / ".local" / "share" / "brainloaf";
}

std::filesystem::path Paths::cachesPath() {
    if (auto p = envPath("GW_DATA_ROOT"); !p.empty()) return p / "Caches";
    if (auto xdg = envPath("XDG_CACHE_HOME"); !xdg.empty() && xdg.is_absolute()) return xdg / "brainloaf";
    return homeDir() / ".cache" / "brainloaf";
}

std::filesystem::path Paths::dataRoot() { return ensureFolder(dataRootPath()); }
std::filesystem::path Paths::documentsDir() { return ensureFolder(documentsPath()); }
std::filesystem::path Paths::applicationSupportDir() { return ensureFolder(applicationSupportPath()); }
std::filesystem::path Paths::cachesDir() { return ensureFolder(cachesPath()); }

}  // namespace gw
