#include "platform/media/WindowSurface.h"

#include <EGL/egl.h>
#include <SDL2/SDL.h>

#include "platform/foundation/NotificationCenter.h"

#include "platform/media/GlStateGuard.h"
#include "platform/media/OffscreenFramebuffer.h"
#include "platform/media/Pasteboard.h"

namespace gw {
namespace {

// The keysym of a key that types no text (the text comes with SDL's text events); 0 for the others.
uint32_t controlKeysym(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return KeyEvent::kBackSpace;
        case SDLK_TAB: return KeyEvent::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyEvent::kReturn;
        case SDLK_ESCAPE: return KeyEvent::kEscape;
        case SDLK_DELETE: return KeyEvent::kDelete;
        case SDLK_HOME: return KeyEvent::kHome;
        case SDLK_END: return KeyEvent::kEnd;
        case SDLK_LEFT: return KeyEvent::kLeft;
        case SDLK_RIGHT: return KeyEvent::kRight;
        case SDLK_UP: return KeyEvent::kUp;
        case SDLK_DOWN: return KeyEvent::kDown;
        default: return 0;
    }
}

unsigned modifiersOf(Uint16 mod) {
    unsigned out = 0;
    if (mod & KMOD_SHIFT) out |= KeyEvent::kShift;
    if (mod & KMOD_CTRL) out |= KeyEvent::kControl;
    if (mod & KMOD_ALT) out |= KeyEvent::kAlt;
    return out;
}

// Control keys, and letters pressed with Control or Alt (which type nothing), go out as they are;
// what a key types arrives as text and is sent by sendSdlText.
void sendSdlKey(DrawingSurface& surface, const SDL_KeyboardEvent& key, bool pressed) {
    KeyEvent event;
    event.keysym = controlKeysym(key.keysym.sym);
    event.modifiers = modifiersOf(key.keysym.mod);
    if (event.keysym == 0) {
        const bool typesNothing = (event.modifiers & (KeyEvent::kControl | KeyEvent::kAlt)) != 0;
        if (!typesNothing || key.keysym.sym < 0x20 || key.keysym.sym > 0x7e) return;
        event.keysym = uint32_t(key.keysym.sym);
    }
    surface.sendKey(event, pressed);
}

// Typed text, one character a key press and release.
void sendSdlText(DrawingSurface& surface, const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        char32_t c = *p;
        int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0f : extra == 1 ? 0x1f : 0x7f;
        ++p;
        for (; extra > 0 && (*p & 0xc0) == 0x80; --extra, ++p) c = (c << 6) | (*p & 0x3f);
        if (extra > 0) continue;   // a cut sequence: drop the character
        KeyEvent event = KeyEvent::forCharacter(c);
        surface.sendKey(event, true);
        surface.sendKey(event, false);
    }
}

// Input is looked at this often while the player is using the window, whether or not frames are
// drawn; once no input came for kQuietAfter seconds, only as often as a still screen is looked at, so
// an idle window wakes the loop a quarter as often. The first touch after a pause then waits at most
// kQuietPumpInterval, and brings the quick pace back.
constexpr double kPumpInterval = 1.0 / 120.0;
constexpr double kQuietPumpInterval = 1.0 / 30.0;
constexpr double kQuietAfter = 1.0;

}  // namespace

std::unique_ptr<DrawingSurface> WindowSurface::open(int scale, const std::string& title, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<DrawingSurface> {
        if (error) *error = "window drawing surface: " + why;
        return nullptr;
    };
    // SDL must not take over SIGINT and SIGTERM, and must create its context through EGL: the X11
    // GLX path has no OpenGL ES 1 contexts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());

    std::unique_ptr<WindowSurface> s(new WindowSurface(scale));
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                                  kHeight * scale, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!s->window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
    s->context_ = SDL_GL_CreateContext(s->window_);
    if (!s->context_) return fail(std::string("no OpenGL ES 1 context: ") + SDL_GetError());
    // Frames are paced by the display link on the run loop, not by blocking in the swap.
    SDL_GL_SetSwapInterval(0);
    std::string why;
    if (!s->createFrame(&why)) return fail(why);

    WindowSurface* self = s.get();
    s->onClose_ = [] { RunLoop::main().stop(); };
    s->lastInputAt_ = RunLoop::main().now();
    s->pumpTimer_ = RunLoop::main().scheduleTimer(kPumpInterval, true, [self](Timer& timer) {
        self->pumpEvents();
        const double now = RunLoop::main().now();
        if (now - self->lastInputAt_ >= kQuietAfter) timer.setFireDate(now + kQuietPumpInterval);
    });
    // Copy and paste go through the desktop's clipboard while the window is open.
    Pasteboard::installStore(
        [] {
            char* text = SDL_GetClipboardText();
            std::string out = text ? text : "";
            SDL_free(text);
            return out;
        },
        [](const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); });
    return s;
}

WindowSurface::WindowSurface(int scale) : DrawingSurface(scale), scale_(scale) {}

WindowSurface::~WindowSurface() {
    if (pumpTimer_) pumpTimer_->invalidate();
    if (window_) Pasteboard::removeStore();
    if (context_) {
        if (makeCurrent()) destroyFrame();
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowSurface::makeCurrent() {
    // SDL's context is an EGL context (see open()), so EGL knows whether it is current even when a
    // headless surface switched contexts behind SDL's back.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) return true;
    // SDL skips the switch when its own record says the context is current already: clear the record.
    SDL_GL_MakeCurrent(window_, nullptr);
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

bool WindowSurface::pumpEvents() {
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        any = true;
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) touchInput().press(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) touchInput().move(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) touchInput().release(e.button.x, e.button.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                sendSdlKey(*this, e.key, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                sendSdlText(*this, e.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) touchInput().cancel();
                // Minimised, the game is out of the player's sight as a phone's behind a call.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) setActive(false);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) setActive(true);
                // A window uncovered while the loop is paused still shows the last frame.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) show();
                break;
            case SDL_QUIT:
                if (!closed_) {
                    closed_ = true;
                    touchInput().cancel();
                    if (onClose_) onClose_();
                }
                break;
            default: break;
        }
    }
    if (any) lastInputAt_ = RunLoop::main().now();
    return !closed_;
}

void WindowSurface::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    NotificationCenter::defaultCenter().post(active ? kApplicationDidBecomeActiveNotification
                                                    : kApplicationWillResignActiveNotification);
}

void WindowSurface::show() {
    if (!frame() || !makeCurrent()) return;
    int drawableW = 0;
    int drawableH = 0;
    SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
    {
        GlStateGuard guard;
        const GLuint previous = OffscreenFramebuffer::current();
        OffscreenFramebuffer::bindName(0);
        glViewport(0, 0, drawableW, drawableH);
        for (GLenum cap : {GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG})
            glDisable(cap);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, frame()->texture());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const GLfloat u = static_cast<GLfloat>(kWidth) / frame()->textureWidth();
        const GLfloat v = static_cast<GLfloat>(kHeight) / frame()->textureHeight();
        const GLfloat corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const GLfloat texCoords[] = {0, 0, u, 0, 0, v, u, v};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window_);
        OffscreenFramebuffer::bindName(previous);
    }
}

}  // namespace gw
