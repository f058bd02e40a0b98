#pragma once
// The device's music library in place of the phone's. Linux has none, so the library answers as an
// empty one does: no playlists, unless a test adds some.

#include <string>
#include <vector>

namespace gw {

struct Playlist {
    std::string name;
    std::vector<std::string> items;  // titles of the songs, in order
};

class MusicLibrary {
public:
    // The one library of the process. Main thread only.
    static MusicLibrary& shared();

    // Every playlist, in the library's order (the order they were added).
    const std::vector<Playlist>& playlists() const { return playlists_; }

    // For tests: fill and empty the library.
    void addPlaylist(Playlist playlist) { playlists_.push_back(std::move(playlist)); }
    void removeAllPlaylists() { playlists_.clear(); }

private:
    MusicLibrary() = default;
    std::vector<Playlist> playlists_;
};

}  // namespace gw
