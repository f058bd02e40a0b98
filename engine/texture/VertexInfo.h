#pragma once
// The vertices of one texture within a batch, in the layout handed to OpenGL ES: 16 bytes a vertex,
// 16-bit screen positions, RGBA colour bytes, float texture coordinates.

#include <cstddef>
#include <cstdint>
#include <memory>

struct Vertex {
    int16_t x;       // screen points, truncated toward zero
    int16_t y;
    uint32_t color;  // bytes red, green, blue, alpha in memory order
    float u;
    float v;
};
static_assert(sizeof(Vertex) == 16 && offsetof(Vertex, color) == 4 && offsetof(Vertex, u) == 8);

struct VertexInfo {
    static constexpr uint32_t kCapacity = 5000;  // 833 quads

    VertexInfo() : vertices(new Vertex[kCapacity]) {}
    std::unique_ptr<Vertex[]> vertices;
    uint32_t count = 0;  // vertices in use
};
