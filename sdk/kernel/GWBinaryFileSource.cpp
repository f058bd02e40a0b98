/*
 * Loads a whole file into the memory source's buffer, in binary mode so that line endings stay
 * untouched.
 */
#include "sdk/kernel/GWBinaryFileSource.h"

#include <fstream>
#include <iterator>

namespace gw {

GW_IMPLEMENT_RTTI(GWBinaryFileSource, GWBinaryMemorySource);

GWBinaryFileSource::GWBinaryFileSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    mData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file still counts as open.
    mOpen = !in.bad();
    if (!mOpen) mData.clear();
}

}  // namespace gw
