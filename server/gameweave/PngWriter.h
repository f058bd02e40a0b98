#pragma once
// PNG files of pictures the server draws itself (page titles, achievement pictures): 8-bit RGBA, one
// IDAT chunk, no filter.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace gw::server {

// A PNG file of a `width` × `height` picture, `pixel(x, y)` giving each pixel's red, green, blue and alpha.
std::string encodePng(uint32_t width, uint32_t height, const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& pixel);

}  // namespace gw::server
