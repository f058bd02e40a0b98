#pragma once
// One OpenGL texture made from a PNG resource of the bundle. The picture is stretched to fill a
// texture whose sides are powers of two of at most 1024 pixels, so texture coordinates 0 to 1 cover the
// whole picture; the extents give the picture's own size (width x uExtent, height x vExtent).

#include <cstdint>
#include <string>

// Who keeps textures by name (the texture controller): hears when the last reference to one goes.
class TextureOwner {
public:
    virtual ~TextureOwner() = default;
    // Destroys the texture named `name`; answers whether it held one.
    virtual bool releaseTexture(const std::string& name) = 0;
};

class Texture2D {
public:
    // An empty texture, not loaded.
    Texture2D() = default;
    // Loads the texture at once (loadFile); check isLoaded(). The GL context must be current.
    Texture2D(const std::string& name, bool use4444, bool linear);
    // Deletes the GL texture.
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Reads "<name>.png" from the bundle into a new GL texture: nearest or (with `linear`) linear
    // filtering, clamped at the edges, 16-bit RGBA 4444 with `use4444` else 32-bit RGBA. Answers false,
    // with the reason naming the file in `error` (may be null), when the file is missing or not a
    // picture; the texture then has no GL name and a size of 0. A loaded texture is left bound: the
    // caller's record of the bound texture is out of date.
    bool loadFile(const std::string& name, bool use4444, bool linear, std::string* error = nullptr);
    bool isLoaded() const { return glName != 0; }

    // Reference counting by the holders of the texture (fonts, sprite sheets, the game's loaders).
    void addReference() { ++references; }
    // Drops one reference; the last one asks the owner to release the texture (this object is gone
    // afterwards). Without an owner nothing more happens.
    void releaseReference();
    int32_t referenceCount() const { return references; }

    uint32_t glName = 0;
    uint32_t width = 0;    // texture pixels, a power of two
    uint32_t height = 0;
    float vExtent = 0;     // picture height / texture height
    float uExtent = 0;     // picture width / texture width
    int32_t references = 0;
    std::string name;      // the cache key
    TextureOwner* owner = nullptr;  // not owned; set by the owner that keeps the texture
};

