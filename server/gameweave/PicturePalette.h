#pragma once
// The colours the server's own pictures (achievements, banners) are drawn in: Brainloaf's cops blue,
// horde green and amber grounds, and the rim and ink of their frames and signs.

#include <array>
#include <cstdint>

namespace gw::server {

using Rgba = std::array<uint8_t, 4>;

inline constexpr Rgba kRim{22, 26, 30, 255}, kInk{244, 232, 190, 255};
inline constexpr Rgba kCops{46, 86, 168, 255}, kHorde{58, 128, 52, 255}, kAmber{196, 124, 36, 255};

}  // namespace gw::server
