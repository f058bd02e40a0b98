#pragma once
// What the server's drawn pictures share: a colour shaded lighter or darker, a star, and the framed
// picture of the icons (a one-pixel rim, a ground darkening towards the bottom as the game's buttons do,
// and a motif drawn over it).

#include <functional>
#include <optional>
#include <string>

#include "server/gameweave/PicturePalette.h"

namespace gw::server {

// `c` with its red, green and blue times `factor` (kept within 0 to 255), opaque.
Rgba shaded(const Rgba& c, double factor);

// Whether (x, y) lies within a five-pointed star at (cx, cy), point up: `inner` and `outer` are the
// radii of its notches and points.
bool inStar(double x, double y, double cx, double cy, double inner, double outer);

// What a motif paints at (x, y), nothing where the ground shows. y runs from -1 at the top to 1 at the
// bottom; x has the same scale, 0 in the middle (so from -width/height to width/height).
using Motif = std::function<std::optional<Rgba>(double x, double y)>;

// The PNG of a `width` × `height` picture: a rim, `ground` under `motif`.
std::string framedPng(unsigned width, unsigned height, const Rgba& ground, const Motif& motif);

}  // namespace gw::server
