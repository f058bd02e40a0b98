#pragma once
// Helpers of the keyed binary stream tests: expected bytes written as text, and whole streams.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/kernel/GWBinaryMemorySink.h"
#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"

namespace gw::test {

// Expected bytes as text: hex pairs, "#name" for the 4 little-endian bytes of name's SDBM hash and
// "$name" for a text-form key (length byte and text).
inline std::vector<uint8_t> bytesOf(const std::string& spec) {
    std::vector<uint8_t> out;
    std::istringstream in(spec);
    std::string token;
    while (in >> token) {
        if (token[0] == '#') {
            uint32_t h = GWSdbmHashedString(token.substr(1).c_str()).getHash();
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(h >> (8 * i)));
        } else if (token[0] == '$') {
            out.push_back(static_cast<uint8_t>(token.size() - 1));
            out.insert(out.end(), token.begin() + 1, token.end());
        } else {
            for (size_t i = 0; i + 1 < token.size(); i += 2)
                out.push_back(static_cast<uint8_t>(std::stoi(token.substr(i, 2), nullptr, 16)));
        }
    }
    return out;
}

inline std::string hexOf(const std::vector<uint8_t>& v) {
    std::ostringstream s;
    for (uint8_t b : v) s << std::hex << (b >> 4) << (b & 15) << ' ';
    return s.str();
}

using Body = std::function<void(GWISerializer&)>;

// The whole stream a writer of each form leaves in its sink once it is gone.
inline std::vector<uint8_t> hashForm(const Body& body) {
    GWPointer<GWBinaryMemorySink> sink(new GWBinaryMemorySink);
    {
        GWPointer<GWBinarySdbmKeyedWriter> writer(new GWBinarySdbmKeyedWriter(sink, false));
        body(*writer);
    }
    return sink->getNSData();
}

inline std::vector<uint8_t> textForm(const Body& body) {
    GWPointer<GWBinaryMemorySink> sink(new GWBinaryMemorySink);
    {
        GWPointer<GWBinaryKeyedWriter> writer(new GWBinaryKeyedWriter(false));
        writer->initialize(sink);
        body(*writer);
    }
    return sink->getNSData();
}

}  // namespace gw::test
