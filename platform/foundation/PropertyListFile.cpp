/*
 * Turns a store's file into a dictionary in stages (clean up, read, parse, check the root), where
 * a failure to read or parse ends in an empty dictionary instead of an error for the caller to
 * handle.
 */
#include "platform/foundation/PropertyListFile.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace gw {

Value loadDictionaryFile(const std::filesystem::path& path, std::string_view who, bool* damaged) {
    // Cleared up front, so the early return for a missing or unreadable file answers false.
    if (damaged) *damaged = false;
    // A store starts here: what a writer killed in the middle of a save left behind goes now.
    if (size_t removed = AtomicFile::removeLeftovers(path))
        logf("%.*s: removed %zu unfinished writes of %s", int(who.size()), who.data(), removed, path.c_str());
    std::string bytes;
    std::error_code ec;
    if (!AtomicFile::read(path, bytes, ec)) {
        // A missing file is normal for a store not yet saved, so it stays out of the log.
        if (ec != std::errc::no_such_file_or_directory)
            logf("%.*s: cannot read %s: %s; using defaults", int(who.size()), who.data(), path.c_str(),
                 ec.message().c_str());
        return Value(Value::Dictionary{});
    }
    PropertyListError error;
    std::optional<Value> root = PropertyList::read(bytes, &error);
    std::string problem;
    if (!root) problem = error.describe();
    else if (!root->isDictionary()) problem = std::string("its root is ") + Value::kindName(root->kind()) + ", not a dictionary";
    if (problem.empty()) return *root;

    if (damaged) *damaged = true;
    std::filesystem::path aside = AtomicFile::setAside(path);
    // An empty `aside` means the move failed; the last %s then prints nothing.
    logf("%.*s: %s is damaged (%s); %s%s; using defaults", int(who.size()), who.data(), path.c_str(),
         problem.c_str(), aside.empty() ? "could not move it aside" : "kept it as ", aside.c_str());
    return Value(Value::Dictionary{});
}

}  // namespace gw
