/*
 * Works out folder and resource paths from environment variables, each with fallbacks tried in a
 * fixed order. The per-user folders are computed first and created only by the functions that pass
 * the result through ensureFolder. A resource is tried at its direct place in the bundle, then
 * looked up by file name in an index of the whole bundle, which is built under a lock and rebuilt
 * when the bundle folder differs. A missing bundle or resource comes back as an empty value.
 */
#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace gw {
namespace {

// A variable set to the empty string counts as unset.
std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return {};
    return std::filesystem::path(v);
}

// HOME overrides the home folder in the password database; /tmp serves when neither gives one.
std::filesystem::path homeDir() {
    if (auto home = envPath("HOME"); !home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::filesystem::path ensureFolder(std::filesystem::path folder) {
    std::error_code ec;
    // A folder that already exists is no error here, so ec means that it really could not be made.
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
    // For /src/build/release/app/brainloaf this tries app/assets, release/assets, build/assets and
    // then /src/assets, so the nearest folder wins.
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        std::filesystem::path candidate = dir / "assets";
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        // The parent of the root is the root itself; without this stop the loop would not end.
        if (dir == dir.root_path()) break;
    }
    return {};
}

bool isRegularFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The bundle's files by name, each the shallowest of that name, then the first by path. The bundle is
// what the program ships: it does not change while the program runs, so it is walked once, not at
// every lookup (a table's cells look up their pictures as they are laid out).
struct BundleIndex {
    std::mutex mutex;
    std::filesystem::path bundle;  // the folder indexed; empty before the first lookup
    std::unordered_map<std::string, std::string> byFileName;
};

BundleIndex& bundleIndex() {
    static BundleIndex* index = new BundleIndex;  // lives for the process
    return *index;
}

std::unordered_map<std::string, std::string> indexBundle(const std::filesystem::path& bundle) {
    std::unordered_map<std::string, std::pair<int, std::filesystem::path>> best;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(bundle, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    // An error while advancing ends the walk, and the files found up to then are kept.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so a file whose type cannot be read is skipped without ending the
        // walk.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const int depth = it.depth();
        auto [entry, added] = best.try_emplace(it->path().filename().string(), depth, it->path());
        // Directory order is unspecified, so ties are settled here: a/x.png (depth 1) beats
        // a/b/x.png (depth 2), and at equal depth a/x.png beats b/x.png.
        if (!added && (depth < entry->second.first || (depth == entry->second.first && it->path() < entry->second.second)))
            entry->second = {depth, it->path()};
    }
    std::unordered_map<std::string, std::string> byFileName;
    for (auto& [name, found] : best) byFileName.emplace(name, found.second.string());
    return byFileName;
}

}  // namespace

std::filesystem::path Paths::executablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::filesystem::path Paths::bundleDir() {
    if (auto p = envPath("GW_BUNDLE_DIR"); !p.empty()) return p;
    // Only the search is cached, including a search that found nothing; the environment variable
    // above is still read at each call.
    static const std::filesystem::path found = findAssetsBesideExecutable();
    return found;
}

std::string Paths::bundleResourcePath(std::string_view name, std::string_view ext) {
    if (name.empty()) return {};
    std::filesystem::path bundle = bundleDir();
    if (bundle.empty()) return {};
    std::string file(name);
    if (!ext.empty()) {
        // Both "dat" and ".dat" are accepted and give the same file name.
        if (ext.front() == '.') ext.remove_prefix(1);
        file += '.';
        file += ext;
    }
    // The name may carry a sub-folder. A hit here needs neither the index nor its lock.
    std::filesystem::path direct = bundle / file;
    if (isRegularFile(direct)) return direct.string();

    BundleIndex& index = bundleIndex();
    std::lock_guard lock(index.mutex);
    // True at the first lookup and again after GW_BUNDLE_DIR has been pointed at another folder.
    if (index.bundle != bundle) {
        index.byFileName = indexBundle(bundle);
        index.bundle = bundle;
    }
    // Only the last part of the name is searched: "ui/a.png", if not at that place, can be
    // answered by icons/a.png.
    auto found = index.byFileName.find(std::filesystem::path(file).filename().string());
    return found == index.byFileName.end() ? std::string() : found->second;
}

Value Paths::bundleInfoDictionary() {
    std::filesystem::path bundle = bundleDir();
    // Checked before reading, so that a missing file stays silent while one that is there but
    // unreadable gets logged below.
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
    // A relative XDG value is ignored, as the XDG base directory specification asks; GW_DATA_ROOT
    // may be relative.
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
