// Base64 text from outside: decoding never overruns, and what decodes encodes and decodes back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sdk/kernel/Base64.h"

// Decodes the input, encodes the result and decodes that again; the two decoded byte strings must
// match, while the texts are not compared. Refused input ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<uint8_t> out(gw::EstimateBase64DecodedDataSize(size));
    // Goes in as the buffer's capacity and comes back as the count of bytes decoded.
    size_t n = out.size();
    if (!gw::Base64DecodeData(text, size, out.data(), &n)) return 0;
    if (n > out.size()) std::abort();
    out.resize(n);

    std::vector<char> encoded(gw::EstimateBas64EncodedDataSize(n));
    size_t m = encoded.size();
    // The encoded estimate must be exact, whereas the decoded one is only an upper bound.
    if (!gw::Base64EncodeData(out.data(), n, encoded.data(), &m) || m != encoded.size()) std::abort();
    std::vector<uint8_t> again(gw::EstimateBase64DecodedDataSize(m));
    size_t k = again.size();
    if (!gw::Base64DecodeData(encoded.data(), m, again.data(), &k)) std::abort();
    again.resize(k);
    if (again != out) std::abort();
    return 0;
}
