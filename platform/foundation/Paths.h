#pragma once
// Where files live: the application bundle (read-only resources) and the per-user folders of the
// phone's sandbox (Documents, Caches, Application Support), on Linux under one data root.
//
//   bundle       $GW_BUNDLE_DIR, else the first "assets" folder found beside the executable or in one
//                of its parent folders (so build/release/app/brainloaf finds <source>/assets)
//   data root    $GW_DATA_ROOT, else $XDG_DATA_HOME/brainloaf, else ~/.local/share/brainloaf
//   Documents    <data root>/Documents
//   Application Support   <data root>/Application Support
//   Caches       <data root>/Caches when $GW_DATA_ROOT is set (tests keep everything in one place),
//                else $XDG_CACHE_HOME/brainloaf, else ~/.cache/brainloaf
//
// The environment is read on every call, so a test that points GW_DATA_ROOT at a temporary folder
// changes every answer at once. The folder functions create their folder (and its parents) when it is
// missing; a folder that cannot be created is logged once and its path still answered. Relative
// environment values are taken relative to the current folder. Safe from any thread.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

class Paths {
public:
    // The bundle folder; empty when none is configured or found (resources are then all missing).
    static std::filesystem::path bundleDir();
    // The full path of the bundle resource `name` of type `ext` ("PericlesB18", "dat" gives
    // <bundle>/PericlesB18.dat); an empty `ext` means the name includes any extension. The bundle's top
    // folder is searched first, then its sub-folders (shallower first, then by name). Answers "" when
    // the bundle has no such regular file, as the engine expects of a missing resource. The bundle does
    // not change while the program runs: its sub-folders are read once, at the first lookup that needs
    // them. Safe from any thread.
    static std::string bundleResourcePath(std::string_view name, std::string_view ext);

    // The bundle's information dictionary, read from "<bundle>/Info.plist" ("CFBundleIdentifier",
    // "CFBundleVersion", ...). An empty dictionary when the file is missing; a damaged file is logged
    // and also answers an empty dictionary (the bundle is read-only: nothing is moved aside).
    static Value bundleInfoDictionary();

    // The data root; created on demand.
    static std::filesystem::path dataRoot();
    static std::filesystem::path documentsDir();
    static std::filesystem::path applicationSupportDir();
    static std::filesystem::path cachesDir();

    // The same folders without creating anything.
    static std::filesystem::path dataRootPath();
    static std::filesystem::path documentsPath() { return dataRootPath() / "Documents"; }
    static std::filesystem::path applicationSupportPath() { return dataRootPath() / "Application Support"; }
    static std::filesystem::path cachesPath();

    // The running executable (from /proc/self/exe); empty when unknown.
    static std::filesystem::path executablePath();
};

}  // namespace gw
