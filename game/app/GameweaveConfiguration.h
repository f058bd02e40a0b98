#pragma once
// The game's identity on the social-gaming service: its product key (21 letters and digits) and
// secret (42), fixed configuration of the build. A loopback server learns them with
// `gameweave-server --consumer <key>:<secret>`; the server the SDK talks to is the "server-url"
// setting, which the environment variable GW_SERVER_URL replaces.

namespace gw {

inline constexpr const char* kGameweaveProductKey = "BrainloafKey7Q2mX9cT1";
inline constexpr const char* kGameweaveProductSecret = "BrainloafSecret4n8Rk2Vw6Zp0Hs3Jd5Lf7Qb9Tc1";

}  // namespace gw
