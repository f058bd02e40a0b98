/*
 * Caches textures by name and gathers quads into one vertex store per texture, which end turns
 * into GL triangles. draw makes six vertices per quad, storeFor finds or opens the store, and
 * renderToScreen walks the stores in order of first draw. From there the vertices go straight to
 * drawVertices or, while a frame is held, are copied and hashed for drawHeldFrame to replay.
 * drawVertices skips GL calls whose state is recorded as already set, so code that changes that
 * state elsewhere must keep the record true.
 */
#include "engine/texture/TextureController.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/foundation/Log.h"

TextureController* TextureController::instance = nullptr;

TextureController* TextureController::getInstance() {
    if (!instance) instance = new TextureController();
    return instance;
}

Texture2D* TextureController::getTexture(const std::string& name, bool use4444, bool linear) {
    // A hit ignores both flags: the first load of a name decides its pixel format and filtering.
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    auto texture = std::make_unique<Texture2D>();
    std::string error;
    if (!texture->loadFile(name, use4444, linear, &error)) {
        gw::logf("TextureController: cannot load texture \"%s\": %s", name.c_str(), error.c_str());
        return nullptr;
    }
    // The load bound the new texture behind the batches' back.
    forgetBoundTexture();
    texture->owner = this;
    Texture2D* out = texture.get();
    cache.emplace(name, std::move(texture));
    return out;
}

bool TextureController::releaseTexture(const std::string& name) {
    auto it = cache.find(name);
    if (it == cache.end()) return false;
    const uint32_t glName = it->second->glName;
    for (size_t i = 0; i < batchSize; ++i) {
        if (batch[i].glName != glName) continue;
        // Keep the store for later batches; the entry leaves the drawing order.
        BatchEntry gone = std::move(batch[i]);
        // Shifting, not swapping with the last entry, keeps the drawing order: A, B, C without B
        // becomes A, C, and B's emptied store waits in the third slot.
        for (size_t j = i; j + 1 < batchSize; ++j) batch[j] = std::move(batch[j + 1]);
        gone.store.count = 0;
        batch[batchSize - 1] = std::move(gone);
        --batchSize;
        lastEntry = 0;
        break;
    }
    // GL may hand a deleted name out again; a stale record would make bindTexture skip binding the
    // new texture.
    if (boundTexture == glName) boundTexture = kNoTexture;
    // releaseReference passes the texture's own name string, so `name` may be gone after this
    // erase and must not be read again.
    cache.erase(it);
    return true;
}

void TextureController::releaseAll() {
    // Runs the texture destructors, which call glDeleteTextures, so the context must still be
    // current here.
    cache.clear();
    batch.clear();
    batchSize = 0;
    lastEntry = 0;
    boundTexture = kNoTexture;
    // These match the initial state of a new context, where all five are disabled.
    texturingEnabled = blendingEnabled = vertexArrayEnabled = texCoordArrayEnabled = colorArrayEnabled = false;
    offset = Vector2();
    begun = false;
}

void TextureController::begin(bool blendFlag, const Vector2& drawOffset) {
    // The blend flag is read when the stores are flushed, the offset as each quad is queued. A
    // second begin before end therefore changes the blending of quads already waiting, but not
    // their position.
    blend = blendFlag;
    offset = drawOffset;
    begun = true;
}

uint32_t TextureController::packColor(const Color& c) {
    auto byte = [](float component) -> uint32_t {
        const float scaled = component * 255.0f;
        // Out-of-range components wrap as the unsigned conversion of their integer part would; NaN is 0.
        if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
        // Going through a signed 64-bit integer keeps negative values defined. 0.5 gives 127, and
        // 1.5 gives 382, which wraps to 126.
        return static_cast<uint32_t>(static_cast<int64_t>(scaled)) & 0xFFu;
    };
    const uint8_t bytes[4] = {static_cast<uint8_t>(byte(c.r)), static_cast<uint8_t>(byte(c.g)),
                              static_cast<uint8_t>(byte(c.b)), static_cast<uint8_t>(byte(c.a))};
    uint32_t packed;
    static_assert(sizeof packed == sizeof bytes);
    // Copying the bytes keeps red first in memory on any byte order, as glColorPointer reads them.
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}

// Tries the entry used last, then searches the batch, then opens a new entry at the end. The
// pointer is good only until the batch next changes, since growing the vector moves its entries.
VertexInfo* TextureController::storeFor(uint32_t glName) {
    if (lastEntry < batchSize && batch[lastEntry].glName == glName) return &batch[lastEntry].store;
    for (size_t i = 0; i < batchSize; ++i) {
        if (batch[i].glName == glName) {
            lastEntry = i;
            return &batch[i].store;
        }
    }
    // Slots past batchSize keep their vertex arrays from earlier batches, so the vector grows only
    // when every slot is in use.
    if (batchSize == batch.size()) batch.push_back(BatchEntry{glName, VertexInfo()});
    batch[batchSize].glName = glName;
    batch[batchSize].store.count = 0;
    lastEntry = batchSize++;
    return &batch[lastEntry].store;
}

// Draws every texture's store, not just the full one, so earlier quads stay below later ones.
// Unlike clearRenderState it leaves begun and the offset alone, so the batch carries on.
void TextureController::flushEarly() {
    renderToScreen();
    batchSize = 0;
    lastEntry = 0;
}

void TextureController::draw(Texture2D* texture, const Rectangle& dest, const Rectangle& src, const Color& color,
                             float rotation, float scale, bool flipX, bool flipY) {
    if (!texture) return;
    VertexInfo* store = storeFor(texture->glName);
    // Checking for all six vertices keeps a quad from being split: after 833 quads the count is
    // 4998, and the next quad flushes first.
    if (store->count + 6 > VertexInfo::kCapacity) {
        flushEarly();
        store = storeFor(texture->glName);
    }

    float left = 0, right = 1, top = 0, bottom = 1;
    if (!(src == Rectangle(0, 0, 0, 0))) {
        // The picture fills the whole texture, so source pixels are divided by the picture's size,
        // not the texture's. In a picture 256 wide, x 64 with width 32 spans 0.25 to 0.375.
        const float w = static_cast<float>(texture->width) * texture->uExtent;
        const float h = static_cast<float>(texture->height) * texture->vExtent;
        left = static_cast<float>(src.x) / w;
        right = static_cast<float>(static_cast<int64_t>(src.x) + src.width) / w;
        top = static_cast<float>(src.y) / h;
        bottom = static_cast<float>(static_cast<int64_t>(src.y) + src.height) / h;
    }
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(top, bottom);
    const uint32_t packed = packColor(color);
    const uint32_t name = texture->glName;

    // Exact comparison is enough, because the shorter overloads pass exactly 0 and 1. The quad
    // becomes two triangles sharing the edge from top right to bottom left.
    if (rotation == 0.0f && scale == 1.0f) {
        const float x0 = static_cast<float>(dest.x) + offset.x;
        const float y0 = static_cast<float>(dest.y) + offset.y;
        const float x1 = x0 + static_cast<float>(dest.width);
        const float y1 = y0 + static_cast<float>(dest.height);
        addVertex(name, x0, y0, left, top, packed);
        addVertex(name, x1, y0, right, top, packed);
        addVertex(name, x0, y1, left, bottom, packed);
        addVertex(name, x1, y0, right, top, packed);
        addVertex(name, x0, y1, left, bottom, packed);
        addVertex(name, x1, y1, right, bottom, packed);
        return;
    }
    const float cx = static_cast<float>(dest.x) + offset.x;
    const float cy = static_cast<float>(dest.y) + offset.y;
    // The distance from the turning point to each corner; dest.height plays no part. Width 64 at
    // scale 1 gives 32, hence a square with sides of about 45.
    const float r = static_cast<float>(dest.width / 2) * scale;
    auto corner = [&](double quarterTurns) {
        const float angle = static_cast<float>(static_cast<double>(rotation) + quarterTurns);
        return Vector2(cx + r * std::cos(angle), cy + r * std::sin(angle));
    };
    const Vector2 p1 = corner(0.7853981633974483);   // pi/4
    const Vector2 p2 = corner(2.356194490192345);    // 3pi/4
    const Vector2 p3 = corner(3.9269908169872414);   // 5pi/4
    const Vector2 p4 = corner(5.497787143782138);    // 7pi/4
    addVertex(name, p2.x, p2.y, left, top, packed);
    addVertex(name, p1.x, p1.y, right, top, packed);
    addVertex(name, p3.x, p3.y, left, bottom, packed);
    addVertex(name, p1.x, p1.y, right, top, packed);
    addVertex(name, p3.x, p3.y, left, bottom, packed);
    addVertex(name, p4.x, p4.y, right, bottom, packed);
}

void TextureController::draw(Texture2D* texture, const Rectangle& dest, const Rectangle& src, const Color& color) {
    draw(texture, dest, src, color, 0.0f, 1.0f, false, false);
}

void TextureController::draw(Texture2D* texture, const Rectangle& dest) {
    draw(texture, dest, Rectangle(0, 0, 0, 0), Color{1, 1, 1, 1}, 0.0f, 1.0f, false, false);
}

void TextureController::draw(Texture2D* texture, const Rectangle& dest, const Color& color) {
    draw(texture, dest, Rectangle(0, 0, 0, 0), color, 0.0f, 1.0f, false, false);
}

void TextureController::addVertex(uint32_t glName, float x, float y, float u, float v, uint32_t color) {
    VertexInfo* store = storeFor(glName);
    if (store->count >= VertexInfo::kCapacity) return;  // draw() flushes before this can happen
    auto clampToShort = [](float value) -> int16_t {
        // Converting a float outside the short range is undefined, so it is clamped first: 40000
        // becomes 32767. NaN fails the comparison and ends as 0.
        if (!(value > -32768.0f)) return value < 0 ? int16_t(-32768) : int16_t(0);
        if (value > 32767.0f) return 32767;
        return static_cast<int16_t>(value);
    };
    store->vertices[store->count++] = Vertex{clampToShort(x), clampToShort(y), color, u, v};
}

void TextureController::end() {
    if (!begun) throw TextureControllerException("Begin must be called before end");
    // Must come before clearRenderState, which zeroes the batchSize this loop runs to.
    renderToScreen();
    clearRenderState();
}

void TextureController::bindTexture(uint32_t glName) {
    if (glName == boundTexture) return;
    glBindTexture(GL_TEXTURE_2D, glName);
    boundTexture = glName;
}

void TextureController::renderToScreen() {
    for (size_t i = 0; i < batchSize; ++i) {
        VertexInfo& store = batch[i].store;
        if (store.count == 0) continue;
        if (holding) {
            // The start is kept as an index because heldVertices may move as it grows. The
            // vertices are copied because the store is reused by later batches.
            heldDraws.push_back({batch[i].glName, blend, heldVertices.size(), store.count});
            heldVertices.insert(heldVertices.end(), store.vertices.get(), store.vertices.get() + store.count);
            hash(&batch[i].glName, sizeof batch[i].glName);
            hash(&blend, sizeof blend);
            // Vertex has no padding, so equal vertices hash equally.
            hash(store.vertices.get(), sizeof(Vertex) * store.count);
        } else {
            drawVertices(batch[i].glName, blend, store.vertices.get(), store.count);
        }
        store.count = 0;
    }
}

void TextureController::drawVertices(uint32_t glName, bool blended, const Vertex* vertices, uint32_t count) {
    if (blended && !blendingEnabled) {
        glEnable(GL_BLEND);
        // Set only when blending goes from off to on; later blended draws rely on it staying in
        // force.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        blendingEnabled = true;
    } else if (!blended && blendingEnabled) {
        glDisable(GL_BLEND);
        blendingEnabled = false;
    }
    if (!texturingEnabled) {
        glEnable(GL_TEXTURE_2D);
        texturingEnabled = true;
    }
    if (!vertexArrayEnabled) {
        glEnableClientState(GL_VERTEX_ARRAY);
        vertexArrayEnabled = true;
    }
    if (!texCoordArrayEnabled) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        texCoordArrayEnabled = true;
    }
    if (!colorArrayEnabled) {
        glEnableClientState(GL_COLOR_ARRAY);
        colorArrayEnabled = true;
    }
    bindTexture(glName);
    const auto* base = reinterpret_cast<const uint8_t*>(vertices);
    // GL reads this memory during glDrawArrays, so the caller may reuse the vertices as soon as
    // this method returns.
    glVertexPointer(2, GL_SHORT, sizeof(Vertex), base);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, u));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + offsetof(Vertex, color));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

void TextureController::hash(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // A 64-bit FNV-1a step per byte, so the order of the draws counts as well as their content.
    for (size_t i = 0; i < size; ++i) heldHash = (heldHash ^ p[i]) * 1099511628211ull;
}

void TextureController::holdFrame() {
    holding = true;
    // Only the hash starts afresh. textureChanges runs on across frames, so a texture loaded in
    // between changes the fingerprint even when the vertices are the same.
    heldHash = 14695981039346656037ull;
    heldDraws.clear();
    heldVertices.clear();
}

void TextureController::drawHeldFrame() {
    holding = false;
    // The draws hold GL names, so their textures must live until this replay.
    for (const HeldDraw& d : heldDraws) drawVertices(d.glName, d.blend, heldVertices.data() + d.first, uint32_t(d.count));
    heldDraws.clear();
    heldVertices.clear();
}

void TextureController::dropHeldFrame() {
    holding = false;
    heldDraws.clear();
    heldVertices.clear();
}

void TextureController::clearRenderState() {
    // Resets counters only: the stores stay allocated, storeFor zeroes a count on reuse, and the
    // GL state flags keep their values.
    batchSize = 0;
    lastEntry = 0;
    begun = false;
    offset = Vector2();
}

const VertexInfo* TextureController::queuedVertices(uint32_t glName) const {
    // Stops at batchSize because unused slots may still carry an old texture name.
    for (size_t i = 0; i < batchSize; ++i)
        if (batch[i].glName == glName) return &batch[i].store;
    return nullptr;
}

std::vector<uint32_t> TextureController::batchOrder() const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < batchSize; ++i) out.push_back(batch[i].glName);
    return out;
}
