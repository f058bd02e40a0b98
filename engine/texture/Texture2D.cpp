/*
 * Decodes a PNG, stretches it to power-of-two sides and uploads it to GL, while counting the
 * holders of the result. loadFile makes a GL name only after decoding has succeeded, so on a new
 * object a nonzero glName means a finished load. References are added after loading, and
 * releaseReference passes the last one to the owner.
 */
#include "engine/texture/Texture2D.h"

#include <GLES/gl.h>

#include <optional>
#include <vector>

#include "engine/utility/FileUtil.h"
#include "platform/media/GlTexture.h"
#include "platform/media/ImageFile.h"

namespace {

constexpr uint32_t kMaxSide = 1024;

}  // namespace

Texture2D::Texture2D(const std::string& n, bool use4444, bool linear) { loadFile(n, use4444, linear); }

Texture2D::~Texture2D() {
    if (glName) glDeleteTextures(1, &glName);
}

bool Texture2D::loadFile(const std::string& n, bool use4444, bool linear, std::string* error) {
    name = n;
    // Loading resets the count, so references taken before a load do not survive it.
    references = 0;
    const std::string path = FileUtil::getInstance()->getPathToFile(n, "png");
    if (path.empty()) {
        if (error) *error = "no texture \"" + n + ".png\" in the bundle";
        return false;
    }
    std::optional<gw::Image> picture = gw::loadImageFile(path, error);
    if (!picture || picture->empty()) return false;

    float pictureWidth = static_cast<float>(picture->width);
    float pictureHeight = static_cast<float>(picture->height);
    uint32_t w = static_cast<uint32_t>(gw::GlTexture::powerOfTwoSide(picture->width));
    uint32_t h = static_cast<uint32_t>(gw::GlTexture::powerOfTwoSide(picture->height));
    // Both sides halve together to keep their proportion, even when only one is too long: 4096 x 2
    // becomes 1024 x 0, and the zero is then raised to 1.
    while (w > kMaxSide || h > kMaxSide) {
        w /= 2;
        h /= 2;
        pictureWidth /= 2;
        pictureHeight /= 2;
    }
    // A side halved below one pixel still needs a texel.
    w = w ? w : 1;
    h = h ? h : 1;
    gw::Image bitmap = gw::scaleImage(*picture, static_cast<int>(w), static_cast<int>(h));
    picture.reset();

    if (glName == 0) glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    gw::GlTexture::setSampling(linear);
    width = w;
    height = h;
    uExtent = pictureWidth / static_cast<float>(w);
    vExtent = pictureHeight / static_cast<float>(h);

    if (use4444) {
        std::vector<uint16_t> packed(static_cast<size_t>(w) * h);
        const uint8_t* p = bitmap.pixels.data();
        for (uint16_t& out : packed) {
            // Keeps the top four bits of each channel, red highest: 255, 128, 0, 255 packs to
            // 0xF80F.
            out = static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
            p += 4;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
                     GL_UNSIGNED_SHORT_4_4_4_4, packed.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, bitmap.pixels.data());
    }
    return true;
}

void Texture2D::releaseReference() {
    const int32_t before = references--;
    // Only the step from 1 to 0 reaches the owner. The call may destroy this object, so no member
    // may be touched after it.
    if (before == 1 && owner) owner->releaseTexture(name);
}
