#include "engine/render/Display.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

Display::~Display() {
    Close();
}

bool Display::Open(DisplayMode mode, int width, int height, const std::string& title, std::string* error) {
    Close();
    _mode = mode;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        Close();
        return false;
    };
    if (mode == DisplayMode::Offscreen) {
        // The offscreen driver must win over a DISPLAY in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // Android's back button arrives as a key (the "back" event) instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
        // Held once for the process: SDL would otherwise unload the GL driver with the last window.
        if (SDL_GL_LoadLibrary(nullptr) != 0) return fail("GL library");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (mode == DisplayMode::Window) {
        // A portrait window taller than the screen is shrunk to fit, keeping its shape.
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 100 && height > usable.h - 40) {
            const float fit = float(usable.h - 40) / float(height);
            width = std::max(1, int(width * fit));
            height = std::max(1, int(height * fit));
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (mode == DisplayMode::Window)
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    else
        flags |= SDL_WINDOW_HIDDEN;
    _window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) return fail("window");
    _context = SDL_GL_CreateContext(_window);
    if (!_context) return fail("GL ES 3 context");
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    // A window waits for the display's refresh; offscreen runs as fast as it can.
    SDL_GL_SetSwapInterval(mode == DisplayMode::Window ? 1 : 0);
    return true;
}

void Display::Close() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    _context = nullptr;
    _window = nullptr;
    // NOTE: the video subsystem stays up until the process ends. Quitting it unloads the GL
    // driver, and reopening a display (tests, screenshots) would load it again each time.
}

bool Display::MakeCurrent() {
    return _context && SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) == 0;
}

bool Display::RecreateContext(std::string* error) {
    if (!_window) {
        if (error) *error = "no display is open";
        return false;
    }
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        if (error) *error = std::string("GL ES 3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    SDL_GL_SetSwapInterval(_mode == DisplayMode::Window ? 1 : 0);
    return true;
}

void Display::Present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

void Display::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

float Display::PixelsPerPoint() const {
    if (!_window) return 1;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    return w > 0 ? float(dw) / float(w) : 1.0f;
}

} // namespace engine
