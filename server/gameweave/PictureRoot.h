#pragma once
// Where the pictures the server draws itself are found: its own address ("http://127.0.0.1:8470/"),
// known once it listens. A picture stored as a path below the root ("images/banners/picks.png") is
// written into replies as that address followed by the path; an address is written as it is.
// Thread-safe.

#include <mutex>
#include <string>

namespace gw::server {

class PictureRoot {
public:
    void set(const std::string& root);
    // `urlOrPath` as a client can fetch it.
    std::string resolve(const std::string& urlOrPath) const;

private:
    mutable std::mutex mMutex;
    std::string mRoot;
};

}  // namespace gw::server
