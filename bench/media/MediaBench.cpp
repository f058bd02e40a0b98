// Texture loading's hot path: our PNG decode (libpng, then premultiplied alpha) against libpng's own
// decode of the same bytes, and the power-of-two stretch of a decoded picture.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>

#include "platform/media/PngDecoder.h"
#include "platform/media/PngWriter.h"

namespace gw {
namespace {

// A 300 × 200 picture with varied alpha, as a texture atlas has.
const std::vector<uint8_t>& samplePng() {
    static const std::vector<uint8_t> bytes = [] {
        Image image(300, 200);
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 + i / 1200);
        return encodePng(image);
    }();
    return bytes;
}

void BM_DecodePngPremultiplied(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        auto image = decodePng(samplePng(), &error);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 300 * 200 * 4);
}
BENCHMARK(BM_DecodePngPremultiplied);

// The reference: libpng's simplified reader alone, straight alpha.
void BM_DecodePngLibpngOnly(benchmark::State& state) {
    std::vector<uint8_t> out(300 * 200 * 4);
    for (auto _ : state) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&png, samplePng().data(), samplePng().size());
        png.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&png, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 300 * 200 * 4);
}
BENCHMARK(BM_DecodePngLibpngOnly);

void BM_StretchToPowerOfTwo(benchmark::State& state) {
    std::string error;
    Image image = *decodePng(samplePng(), &error);
    for (auto _ : state) {
        Image texture = scaleImage(image, 512, 256);
        benchmark::DoNotOptimize(texture.pixels.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 512 * 256);
}
BENCHMARK(BM_StretchToPowerOfTwo);

}  // namespace
}  // namespace gw
