// Batched quad drawing: queueing quads (the per-draw cost a screen pays) and whole frames of batched
// quads against the same quads drawn one GL call each, on the headless surface.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/font/SpriteFont.h"
#include "engine/texture/TextureController.h"
#include "platform/media/DrawingSurface.h"

namespace {

// One headless surface with the engine's projection for the whole program.
gw::DrawingSurface* surface() {
    static std::unique_ptr<gw::DrawingSurface> s = [] {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!std::getenv("GW_BUNDLE_DIR")) ::setenv("GW_BUNDLE_DIR", GW_SOURCE_ASSETS, 0);
        gw::SurfaceOptions options;
        options.backend = gw::SurfaceOptions::Choice::Headless;
        auto opened = gw::DrawingSurface::open(options, nullptr);
        if (opened) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrthof(0, 480, 320, 0, -10, 10);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
        }
        return opened;
    }();
    return s.get();
}

Texture2D* atlas() {
    if (!surface()) return nullptr;
    return TextureController::getInstance()->getTexture("InGameAtlas", false, false);
}

const Color kWhite{1, 1, 1, 1};

// Per quad: the vertices a sprite draw appends to the batch.
void BM_QueueQuads(benchmark::State& state) {
    Texture2D* t = atlas();
    if (!t) return state.SkipWithError("no headless surface or atlas");
    TextureController* tc = TextureController::getInstance();
    const int quads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tc->begin(true);
        for (int i = 0; i < quads; ++i)
            tc->draw(t, Rectangle(i % 400, i % 280, 36, 48), Rectangle(904, 370, 36, 48), kWhite, 0, 1, i & 1, false);
        tc->clearRenderState();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_QueueQuads)->Arg(100)->Arg(800);

// A frame of small sprites (so that filling pixels does not hide the cost of draw calls) through the
// batch: queue, one draw call, finish.
void BM_BatchedFrame(benchmark::State& state) {
    Texture2D* t = atlas();
    if (!t) return state.SkipWithError("no headless surface or atlas");
    TextureController* tc = TextureController::getInstance();
    const int quads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        surface()->beginFrame();
        tc->begin(true);
        for (int i = 0; i < quads; ++i)
            tc->draw(t, Rectangle(i % 400, i % 280, 9, 12), Rectangle(904, 370, 36, 48), kWhite);
        tc->end();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_BatchedFrame)->Arg(100)->Arg(800)->Unit(benchmark::kMicrosecond);

// The same frame without batching: the same vertex layout, one GL draw call per quad.
void BM_OneCallPerQuadFrame(benchmark::State& state) {
    Texture2D* t = atlas();
    if (!t) return state.SkipWithError("no headless surface or atlas");
    TextureController* tc = TextureController::getInstance();
    const int quads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        surface()->beginFrame();
        for (int i = 0; i < quads; ++i) {
            tc->begin(true);
            tc->draw(t, Rectangle(i % 400, i % 280, 9, 12), Rectangle(904, 370, 36, 48), kWhite);
            tc->end();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_OneCallPerQuadFrame)->Arg(100)->Arg(800)->Unit(benchmark::kMicrosecond);

// A line of text of the game's large font: glyph lookups and quads.
void BM_DrawTextLine(benchmark::State& state) {
    if (!surface()) return state.SkipWithError("no headless surface");
    static SpriteFont font;
    static const bool loaded = font.Load("PericlesB18");
    if (!loaded) return state.SkipWithError("no font");
    TextureController* tc = TextureController::getInstance();
    const std::string text = "Waiting for the opponent's move...";
    for (auto _ : state) {
        tc->begin(true);
        font.DrawText(text, Vector2(10, 10), kWhite);
        tc->clearRenderState();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DrawTextLine);

}  // namespace
