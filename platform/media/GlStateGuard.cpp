/*
 * Reads a fixed set of OpenGL ES state into members on construction and writes it back on
 * destruction, so that code in the guard's scope can change that state freely. Saving and
 * restoring walk the same kCaps table, whose index ties each saved flag to its capability. The
 * order of the restore matters where one GL call depends on other state: array pointers take the
 * buffer bound at that moment, and matrix loads go to the current matrix mode.
 */
#include "platform/media/GlStateGuard.h"

#include <cstddef>

namespace gw {
namespace {

// The buffer is saved along with the pointer because neither means anything alone: with a buffer
// bound the pointer is a byte offset into it, otherwise it is an address in client memory.
void saveArray(GLenum cap, GLenum sizeQ, GLenum typeQ, GLenum strideQ, GLenum bufferQ, GLenum pointerQ,
               GLboolean& enabled, GLint& size, GLint& type, GLint& stride, GLint& buffer, void*& pointer) {
    enabled = glIsEnabled(cap);
    glGetIntegerv(sizeQ, &size);
    glGetIntegerv(typeQ, &type);
    glGetIntegerv(strideQ, &stride);
    glGetIntegerv(bufferQ, &buffer);
    glGetPointerv(pointerQ, &pointer);
}

void setEnabled(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
void setClientEnabled(GLenum cap, GLboolean on) { on ? glEnableClientState(cap) : glDisableClientState(cap); }

}  // namespace

GlStateGuard::GlStateGuard() {
    // caps_ takes its length from kCaps, so a capability added to that table is saved and restored
    // without a change here.
    for (size_t i = 0; i < sizeof kCaps / sizeof kCaps[0]; ++i) caps_[i] = glIsEnabled(kCaps[i]);
    glGetIntegerv(GL_BLEND_SRC, &blendSrc_);
    glGetIntegerv(GL_BLEND_DST, &blendDst_);
    saveArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
              GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, vertex_.enabled, vertex_.size, vertex_.type,
              vertex_.stride, vertex_.buffer, vertex_.pointer);
    saveArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
              GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER,
              texCoord_.enabled, texCoord_.size, texCoord_.type, texCoord_.stride, texCoord_.buffer,
              texCoord_.pointer);
    saveArray(GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
              GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, color_.enabled, color_.size, color_.type,
              color_.stride, color_.buffer, color_.pointer);
    // For normals just the on/off flag is kept, which suits drawing that switches the array off
    // and leaves its pointer alone.
    normalArray_ = glIsEnabled(GL_NORMAL_ARRAY);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &texEnvMode_);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode_);
    glGetFloatv(GL_CURRENT_COLOR, color4_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetFloatv(GL_PROJECTION_MATRIX, projection_);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView_);
    glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix_);
}

GlStateGuard::~GlStateGuard() {
    for (size_t i = 0; i < sizeof kCaps / sizeof kCaps[0]; ++i) setEnabled(kCaps[i], caps_[i]);
    glBlendFunc(static_cast<GLenum>(blendSrc_), static_cast<GLenum>(blendDst_));
    // glVertexPointer records whichever buffer is bound when it is called, so each array's own
    // buffer is bound first. An array saved with buffer 5 and offset 12, if restored with buffer 0
    // bound, would read from address 12 instead.
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertex_.buffer));
    glVertexPointer(vertex_.size, static_cast<GLenum>(vertex_.type), vertex_.stride, vertex_.pointer);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(texCoord_.buffer));
    glTexCoordPointer(texCoord_.size, static_cast<GLenum>(texCoord_.type), texCoord_.stride, texCoord_.pointer);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(color_.buffer));
    glColorPointer(color_.size, static_cast<GLenum>(color_.type), color_.stride, color_.pointer);
    // Must follow the three pointer calls, which each needed their own binding. The arrays keep
    // the buffers they recorded, so this no longer affects them.
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
    setClientEnabled(GL_VERTEX_ARRAY, vertex_.enabled);
    setClientEnabled(GL_TEXTURE_COORD_ARRAY, texCoord_.enabled);
    setClientEnabled(GL_COLOR_ARRAY, color_.enabled);
    setClientEnabled(GL_NORMAL_ARRAY, normalArray_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, texEnvMode_);
    glColor4f(color4_[0], color4_[1], color4_[2], color4_[3]);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    // glLoadMatrixf replaces the top of the stack that the matrix mode selects, hence a mode
    // switch before each load and the saved mode last. Stack depth is not restored, so pushes made
    // under the guard need matching pops.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(textureMatrix_);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView_);
    glMatrixMode(static_cast<GLenum>(matrixMode_));
}

}  // namespace gw
