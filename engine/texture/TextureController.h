#pragma once
// Textures by name and batched drawing of textured, tinted quads, in the shape of a plain 2D API:
//
//     TextureController* tc = TextureController::getInstance();
//     tc->begin(true);                    // blending on for this batch
//     tc->draw(texture, dest, src, colour);
//     tc->end();                          // one GL draw call per texture, in order of first draw
//
// Quads of one texture are drawn together, textures in the order of their first draw in the batch;
// a screen that needs another layering ends the batch and begins a new one. Main thread only, with the
// GL context current.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureControllerException.h"
#include "engine/texture/VertexInfo.h"
#include "engine/utility/Color.h"
#include "engine/utility/Rectangle.h"
#include "engine/utility/Vector2.h"

class TextureController : public TextureOwner {
public:
    // The one instance, made on first use. Main thread only.
    static TextureController* getInstance();

    // The cached texture `name` ("<name>.png" of the bundle); on a miss it is loaded with the two
    // flags (see Texture2D) and cached. Adds no reference: callers add their own. Answers null, caching
    // nothing and logging the file's name, when the picture is missing or cannot be decoded. The
    // texture stays valid until releaseTexture of its name (or its last releaseReference).
    Texture2D* getTexture(const std::string& name, bool use4444, bool linear);
    // Destroys the cached texture `name` and drops its vertices from the current batch; answers
    // false, changing nothing, when no such texture is cached.
    bool releaseTexture(const std::string& name) override;
    // Destroys every cached texture, empties the batch and forgets the GL state it believed set. For
    // a GL context going away (tests make one per test); every Texture2D pointer is invalid afterwards.
    void releaseAll();

    // Starts a batch: stores the blend flag and the offset added to every destination. Vertices queued
    // earlier stay queued.
    void begin(bool blend) { begin(blend, Vector2()); }
    void begin(bool blend, const Vector2& offset);

    // Queues one quad of `texture` at `dest` (screen points) showing `src` (pixels of the picture; all
    // zero means the whole picture) tinted by `color`. With a rotation (radians) or a scale other than
    // 1 the quad is a square of side (dest.width / 2) x scale x sqrt(2) turned about dest's top-left
    // point. The flips swap the texture coordinates. A null texture is ignored. Drawing outside a
    // batch queues for the next end(). When a texture's store of 5000 vertices is full, the batch so
    // far is drawn first, so nothing is lost and the layering is kept.
    void draw(Texture2D* texture, const Rectangle& dest, const Rectangle& src, const Color& color, float rotation,
              float scale, bool flipX, bool flipY);
    void draw(Texture2D* texture, const Rectangle& dest, const Rectangle& src, const Color& color);
    void draw(Texture2D* texture, const Rectangle& dest);
    void draw(Texture2D* texture, const Rectangle& dest, const Color& color);

    // Draws the batch and empties it. Throws TextureControllerException("Begin must be called before
    // end") when no batch was begun; nothing is drawn then and the queued vertices stay.
    void end();

    // The steps of draw and end.
    void renderToScreen();
    void clearRenderState();
    void bindTexture(uint32_t glName);
    void addVertex(uint32_t glName, float x, float y, float u, float v, uint32_t color);

    // Forgets which texture is bound (code that binds textures itself calls this, as after loading
    // one): a held frame (below) counts it as a change.
    void forgetBoundTexture() {
        boundTexture = kNoTexture;
        ++textureChanges;
    }

    // A held frame: from holdFrame() on, what the batches would draw is kept in order, with a
    // fingerprint of it (textures, blending, vertices and every texture change), and nothing reaches
    // GL until drawHeldFrame() draws it and stops holding; dropHeldFrame() stops holding and forgets
    // it. The view that shows the frames draws one only when its fingerprint differs from the last.
    void holdFrame();
    bool isHoldingFrame() const { return holding; }
    uint64_t heldFingerprint() const { return (heldHash ^ textureChanges) * 1099511628211ull; }
    void drawHeldFrame();
    void dropHeldFrame();

    // For tests: the vertices queued for a texture in the current batch (null when none), and the
    // textures in the batch in drawing order.
    const VertexInfo* queuedVertices(uint32_t glName) const;
    std::vector<uint32_t> batchOrder() const;
    bool isBegun() const { return begun; }
    size_t cachedTextureCount() const { return cache.size(); }

    // The colour as packed into a vertex: each component x 255 truncated to its low 8 bits, bytes
    // red, green, blue, alpha in memory order.
    static uint32_t packColor(const Color& color);

private:
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
    TextureController() = default;
    static TextureController* instance;

    struct BatchEntry {
        uint32_t glName;
        VertexInfo store;
    };
    VertexInfo* storeFor(uint32_t glName);
    void flushEarly();
    // Sets the GL state of a batch and draws `count` vertices of texture `glName`.
    void drawVertices(uint32_t glName, bool blended, const Vertex* vertices, uint32_t count);
    void hash(const void* bytes, size_t size);

    struct HeldDraw {
        uint32_t glName;
        bool blend;
        size_t first, count;  // in heldVertices
    };
    bool holding = false;
    uint64_t heldHash = 0;
    uint64_t textureChanges = 0;
    std::vector<HeldDraw> heldDraws;
    std::vector<Vertex> heldVertices;

    bool texturingEnabled = false;
    bool blendingEnabled = false;
    bool vertexArrayEnabled = false;
    bool texCoordArrayEnabled = false;
    bool colorArrayEnabled = false;
    std::map<std::string, std::unique_ptr<Texture2D>> cache;
    // The batch in the order of first draw; its stores are kept for the next batches.
    std::vector<BatchEntry> batch;
    size_t batchSize = 0;     // entries of `batch` in use
    size_t lastEntry = 0;     // the entry of the last draw, tried first
    uint32_t boundTexture = kNoTexture;
    Vector2 offset;
    bool blend = false;
    bool begun = false;
};
