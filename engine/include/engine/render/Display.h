#pragma once
// The window (or the offscreen surface) and its GL ES 3 context, through SDL2. Offscreen uses
// SDL's "offscreen" video driver over EGL: no display needed, nothing shown.

#include <string>

struct SDL_Window;

namespace engine {

enum class DisplayMode { Window, Offscreen };

class Display {
public:
    ~Display();
    // Opens the window (size in window points) or the offscreen surface (size in pixels).
    bool Open(DisplayMode mode, int width, int height, const std::string& title, std::string* error);
    void Close();
    DisplayMode Mode() const { return _mode; }

    // False when the context cannot be made current (a phone may have lost it in the background).
    bool MakeCurrent();
    void Present();
    // Deletes the GL context and makes a new one on the same surface: what a phone does to an app
    // whose context was lost. Every GL name of the old context is void afterwards.
    bool RecreateContext(std::string* error);
    // The drawable size in pixels (larger than the window on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    // Window points to drawable pixels.
    float PixelsPerPoint() const;
    SDL_Window* Window() const { return _window; }

private:
    SDL_Window* _window{nullptr};
    void* _context{nullptr};
    DisplayMode _mode{DisplayMode::Offscreen};
};

} // namespace engine
