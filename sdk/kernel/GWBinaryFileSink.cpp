/*
 * Stores the bytes gathered by the memory sink in a file, logging the reason if the write fails.
 */
#include "sdk/kernel/GWBinaryFileSink.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinaryFileSink, GWBinaryMemorySink);

bool GWBinaryFileSink::save() const {
    // Without a path, save answers false and logs nothing.
    if (mPath.empty()) return false;
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(getDataBuffer()), getDataSize());
    if (AtomicFile::write(mPath, bytes, -1, &error)) return true;
    logf("GWBinaryFileSink: cannot save %s: %s", mPath.c_str(), error.c_str());
    return false;
}

}  // namespace gw
