/*
 * Finds bundle resources and builds documents paths through gw::Paths; an empty resource path
 * means nothing was found.
 */
#include "engine/utility/FileUtil.h"

#include "platform/foundation/Paths.h"

FileUtil* FileUtil::instance = nullptr;

FileUtil* FileUtil::getInstance() {
    // Main thread only, like the rest of the engine.
    if (!instance) instance = new FileUtil();
    return instance;
}

std::string FileUtil::getPathToFile(std::string_view name, std::string_view ext) const {
    return gw::Paths::bundleResourcePath(name, ext);
}

FILE* FileUtil::openFile(std::string_view name, std::string_view ext) const {
    std::string path = getPathToFile(name, ext);
    if (path.empty()) return nullptr;
    // The caller owns the open file and must close it.
    return std::fopen(path.c_str(), "rb");
}

// Nothing checks that the file exists: "save" and "dat" simply give save.dat in the documents
// directory.
std::string FileUtil::getDocumentsPath(std::string_view name, std::string_view ext) const {
    std::string path = gw::Paths::documentsDir().string();
    path += '/';
    path += name;
    path += '.';
    path += ext;
    return path;
}
