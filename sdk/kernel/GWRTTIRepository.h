#pragma once
// The process-wide table of type records, keyed by the SDBM hash of their names. Records register
// themselves during static initialisation, before any other thread exists; after that the table is
// only read.

#include <map>

#include "sdk/kernel/GWRTTI.h"

namespace gw {

class GWRTTIRepository {
public:
    // The repository, created empty on first use and destroyed at process exit.
    static GWRTTIRepository& Instance();

    // Inserts `type` under its hash. When the hash is already present the first record keeps the
    // slot and false is returned. `type` must outlive the repository (records are static).
    bool RegisterType(const GWRTTI* type);

    // The record registered under `hash`, or null; used by stream readers to resolve type tags.
    const GWRTTI* FindType(GWSdbmHashedString hash) const;
    const GWRTTI* FindType(const char* name) const { return FindType(GWSdbmHashedString(name)); }

    size_t size() const { return mTypes.size(); }

private:
    GWRTTIRepository() = default;
    std::map<GWSdbmHashedString, const GWRTTI*> mTypes;
};

}  // namespace gw
