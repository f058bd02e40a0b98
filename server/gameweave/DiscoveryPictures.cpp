#include "server/gameweave/DiscoveryPictures.h"

#include <cmath>

#include "server/gameweave/DrawnPicture.h"
#include "server/gameweave/PictureDrawing.h"

namespace gw::server {
// A namespace of its own: the motifs share names with the banners' and achievements' pictures.
namespace discovery_motifs {

// y from -1 to 1 over the picture, x from about -2.1 to 2.1 (a category) or -1 to 1 (the news).
using Paint = std::optional<Rgba>;

// Puzzles: three interlocking pieces, each with its knob.
Paint puzzles(double x, double y) {
    const Rgba colours[] = {kCops, kAmber, kHorde};
    for (int i = 0; i < 3; ++i) {
        const double cx = -1.1 + i * 1.1, cy = i == 1 ? 0.08 : -0.02;
        const bool body = std::abs(x - cx) < 0.42 && std::abs(y - cy) < 0.42;
        const bool knob = std::hypot(x - cx - 0.52, y - cy) < 0.16 || std::hypot(x - cx, y - cy + 0.52) < 0.16;
        const bool socket = std::hypot(x - cx + 0.42, y - cy) < 0.16;
        if ((body || knob) && !socket) return colours[i];
    }
    return std::nullopt;
}

// Strategy: a board with the horde on one side and the cops and their mayor on the other.
Paint strategy(double x, double y) {
    if (std::abs(x) > 1.75 || std::abs(y) > 0.75) return std::nullopt;
    const double cell = 0.5;
    const int col = static_cast<int>(std::floor((x + 1.75) / cell)), row = static_cast<int>(std::floor((y + 0.75) / cell));
    const double cx = -1.75 + (col + 0.5) * cell, cy = -0.75 + (row + 0.5) * cell;
    if (std::hypot(x - cx, y - cy) < 0.17) {
        if (col <= 1 && (row + col) % 2 == 0) return kHorde;
        if (col >= 5 && (row + col) % 2 == 0) return kCops;
        if (col == 4 && row == 1) return kAmber;
    }
    return (col + row) % 2 == 0 ? Rgba{150, 132, 96, 255} : Rgba{120, 102, 72, 255};
}

// Action: a lightning bolt with speed lines behind it.
Paint action(double x, double y) {
    // The bolt: two slanted bars meeting in the middle.
    const double upper = x - (0.35 - 0.4 * (y + 0.8));
    const double lower = x - (0.25 - 0.4 * (y - 0.05));
    if (y > -0.85 && y < 0.1 && upper > -0.2 && upper < 0.15) return kInk;
    if (y > -0.1 && y < 0.85 && lower > -0.15 && lower < 0.2) return kInk;
    for (double line : {-0.45, 0.0, 0.45})
        if (std::abs(y - line) < 0.05 && x > -1.8 && x < -0.6 + line) return shaded(kInk, 0.85);
    return std::nullopt;
}

// Friends play: two players side by side, a heart between them.
Paint friendsPlay(double x, double y) {
    const Rgba colours[] = {kCops, kHorde};
    for (int i = 0; i < 2; ++i) {
        const double cx = i == 0 ? -0.85 : 0.85;
        if (std::hypot(x - cx, y + 0.35) < 0.28) return colours[i];
        if (std::abs(x - cx) < 0.4 && y > 0.05 && y < 0.8 && std::hypot((x - cx) / 0.4, (y - 0.8) / 0.75) < 1) return colours[i];
    }
    const double hx = std::abs(x) / 0.3, hy = -(y + 0.05) / 0.3;  // the point down
    if (std::pow(hx * hx + hy * hy - 1, 3) - hx * hx * hy * hy * hy < 0) return Rgba{210, 60, 70, 255};
    return std::nullopt;
}

// The news: a folded newspaper with a headline and columns.
Paint news(double x, double y) {
    if (std::abs(x) > 0.7 || std::abs(y) > 0.62) return std::nullopt;
    if (y > -0.5 && y < -0.28 && std::abs(x) < 0.55) return kRim;
    if (y > -0.15 && y < 0.5 && std::abs(x) < 0.55 && std::fmod(y + 2, 0.16) < 0.07 && std::abs(x) > 0.04)
        return shaded(kRim, 2.2);
    return kInk;
}

struct Picture {
    const char* name;
    Rgba ground;
    Paint (*motif)(double, double);
};

const Picture kPictures[] = {
    {"puzzles", shaded(kRim, 2.6), puzzles},
    {"strategy", shaded(kRim, 1.6), strategy},
    {"action", Rgba{190, 50, 40, 255}, action},
    {"friends_play", shaded(kAmber, 1.15), friendsPlay},
    {DiscoveryPictures::kNews, shaded(kCops, 1.1), news},
};

}  // namespace discovery_motifs

std::string DiscoveryPictures::pathOf(const std::string& name) { return "images/discovery/" + name + ".png"; }

std::optional<std::string> DiscoveryPictures::png(const std::string& name) {
    static DrawnPicture drawn[std::size(discovery_motifs::kPictures)];
    for (size_t i = 0; i < std::size(discovery_motifs::kPictures); ++i) {
        const auto& picture = discovery_motifs::kPictures[i];
        if (name != picture.name) continue;
        return drawn[i].png([&] {
            if (name == kNews) return framedPng(kNewsSize, kNewsSize, picture.ground, picture.motif);
            return framedPng(kCategoryWidth, kCategoryHeight, picture.ground, picture.motif);
        });
    }
    return std::nullopt;
}

}  // namespace gw::server
