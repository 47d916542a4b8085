#pragma once
// The game's window on a desktop or a phone: SDL's events turned into pointer input, the back key
// and the app's lifecycle (background, foreground, a window to draw again, the end), the drawable
// size kept as the screen size, and the pace of frames (vsync or the target frame rate; at rest a
// wait on events). The UI subsystem makes one when the run is not headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class ScreenDrawing;

class Window {
public:
    // Opens the window (in window points) through the drawing and takes its drawable size as the
    // screen size; null, with the reason logged, when no window opens.
    static std::unique_ptr<Window> Open(ScreenDrawing& drawing, int width, int height);

    // Early in the frame: pointer events to Input's queue, the back key, lifecycle changes.
    void PumpEvents(ScreenDrawing& drawing);
    // Late in the frame, before drawing: a resized window's drawable size becomes the screen size.
    void TakeDrawableSize(const ScreenDrawing& drawing);
    // After the frame: waits for the next one. At rest (nothing new was drawn) the next frame runs
    // at an event or RestInterval after the last one; otherwise at the target frame rate.
    void Pace(bool resting);
    // Resizes the window to this many window points, as a player dragging its corner would; the
    // screen takes the new drawable size at the end of the frame. False (and why) when the display
    // has no window.
    static bool Resize(const ScreenDrawing& drawing, int width, int height, std::string* error);

    // At rest the loop runs a frame at least this often, so timers, routines and messages from
    // Java move on while nothing is drawn.
    static constexpr double RestInterval = 0.1;

private:
    Window();
    // What a platform event asks of the app's lifecycle, and doing it.
    enum class LifecycleEvent : int;
    static LifecycleEvent LifecycleOf(const SDL_Event& e);
    static void OnLifecycle(LifecycleEvent event, ScreenDrawing& drawing);
    void WaitAtRest();
    int FingerPointer(long long fingerId);

    std::uint64_t _lastPace{0};
    std::vector<long long> _fingers; // SDL finger ids by pointer id
};

} // namespace engine
