#pragma once
// The values this build of the promotion client carries.

#include <string_view>

namespace gw {

// The client's version: in every log line and in the `v` field of every signed query.
inline constexpr std::string_view kMQClientVersion = "0.3.4";

// The secret shared with the promotion service. It signs queries, checks the bootstrap page, validates
// messages and signs applications; it never leaves the process in clear.
inline constexpr std::string_view kMQSharedSecret = "Hq4Tz8Vn2Lc6Pw0Xj5Rb3D";

// The publisher token this build is configured for; a preload with any other token is refused.
inline constexpr std::string_view kMQPublisherToken = "Rt5Wq-Zx8Lm_Pv2Kd7Ny3C";

}  // namespace gw
