// The game's window and its SDL events.
//
//   Opening · Platform events · Lifecycle · Pacing

#include "platform/Window.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScreenDrawing.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

// What a platform event asks of the app's lifecycle: Android's pause and resume, a desktop
// window's minimise and focus (the same to the game), a window whose pixels need drawing again.
enum class Window::LifecycleEvent : int { None, Background, Foreground, Exposed, Terminate };

// Sorts an SDL event by what it means for the lifecycle. PumpEvents asks this first and passes an
// event on to its input handling only when the answer is None, so a type added here stops reaching
// the input switch.
Window::LifecycleEvent Window::LifecycleOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        return LifecycleEvent::Background;
    case SDL_APP_DIDENTERFOREGROUND:
        return LifecycleEvent::Foreground;
    case SDL_APP_TERMINATING:
        return LifecycleEvent::Terminate;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return LifecycleEvent::Background;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return LifecycleEvent::Foreground;
        case SDL_WINDOWEVENT_EXPOSED:
        // A size change only marks the picture as stale here; the new screen size is taken up in
        // TakeDrawableSize.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return LifecycleEvent::Exposed;
        default:
            return LifecycleEvent::None;
        }
    default:
        return LifecycleEvent::None;
    }
}

// --- Opening -----------------------------------------------------------------------------------------

Window::Window() : _lastPace(SDL_GetPerformanceCounter()) {}

// Null means the game runs without a window, so callers must cope with that.
std::unique_ptr<Window> Window::Open(ScreenDrawing& drawing, int width, int height) {
    std::string error;
    if (!drawing.OpenWindow(width, height, &error)) {
        Log::Error("No window could be opened (" + error + "); running without one.");
        return nullptr;
    }
    // The screen size is the drawable's size in pixels, which on a high-density display can be
    // larger than the width and height asked for.
    int w = 0, h = 0;
    drawing.WindowDisplay()->DrawableSize(w, h);
    Application::SetScreenSize(w, h);
    return std::unique_ptr<Window>(new Window());
}

// Needs a window display: the pointer is used unchecked.
void Window::TakeDrawableSize(const ScreenDrawing& drawing) {
    int w = 0, h = 0;
    drawing.WindowDisplay()->DrawableSize(w, h);
    // A drawable of zero width or height is ignored, so the last usable size stays in force.
    if (w > 0 && h > 0 && (w != Application::ScreenWidth() || h != Application::ScreenHeight()))
        Application::SetScreenSize(w, h);
}

// Only asks SDL for the new size, in window units rather than pixels. Application's screen size is
// not touched here. The error pointer may be null.
bool Window::Resize(const ScreenDrawing& drawing, int width, int height, std::string* error) {
    Display* display = drawing.WindowDisplay();
    if (!display || !display->Window()) {
        if (error) *error = "there is no window to resize (the run is headless)";
        return false;
    }
    SDL_SetWindowSize(display->Window(), width, height);
    return true;
}

// --- Platform events -----------------------------------------------------------------------------------

int Window::FingerPointer(long long fingerId) {
    // A finger's pointer id is its slot index in _fingers, and -1 marks a free slot. Fingers 7 and
    // 9 get ids 0 and 1; once 7 lifts, a new finger 12 takes id 0 while 9 keeps 1.
    auto it = std::find(_fingers.begin(), _fingers.end(), fingerId);
    if (it != _fingers.end()) return static_cast<int>(it - _fingers.begin());
    auto free = std::find(_fingers.begin(), _fingers.end(), -1LL);
    if (free != _fingers.end()) {
        *free = fingerId;
        return static_cast<int>(free - _fingers.begin());
    }
    // The list grows only when no slot is free, so ids stay small however many different finger
    // ids SDL hands out.
    _fingers.push_back(fingerId);
    return static_cast<int>(_fingers.size() - 1);
}

// Drains SDL's queue completely. The screen size and pixel ratio are read once, so all events of
// one call are converted with the same values.
void Window::PumpEvents(ScreenDrawing& drawing) {
    int w = Application::ScreenWidth(), h = Application::ScreenHeight();
    const Display* display = drawing.WindowDisplay();
    const float ppp = display ? display->PixelsPerPoint() : 1.0f;
    // SDL gives mouse positions in window units from the top left; the game wants pixels from the
    // bottom left. With 2 pixels per point and a height of 1000, (100, 50) becomes (200, 900).
    auto mousePoint = [&](int x, int y) { return Vec2{x * ppp, float(h) - y * ppp}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (const LifecycleEvent event = LifecycleOf(e); event != LifecycleEvent::None) {
            OnLifecycle(event, drawing);
            continue;
        }
        PointerInput input;
        switch (e.type) {
        case SDL_QUIT:
            Application::Get().Quit();
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::RaiseBack();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break; // touches arrive as touches
            input.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
            // Any button other than left and right, side buttons included, counts as the middle
            // one.
            input.button = e.button.button == SDL_BUTTON_LEFT    ? PointerButton::Left
                           : e.button.button == SDL_BUTTON_RIGHT ? PointerButton::Right
                                                                 : PointerButton::Middle;
            input.position = mousePoint(e.button.x, e.button.y);
            Input::Queue(input);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.phase = PointerPhase::Move;
            input.position = mousePoint(e.motion.x, e.motion.y);
            Input::Queue(input);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            // The wheel event is placed at the mouse position SDL currently holds, in the same
            // window units as the button events.
            SDL_GetMouseState(&mx, &my);
            input.phase = PointerPhase::Scroll;
            input.position = mousePoint(mx, my);
            // SDL reports reversed values under flipped ("natural") scrolling; the sign undoes
            // that, so a y of -1 becomes 1.
            const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.scroll = {float(e.wheel.x) * dir, float(e.wheel.y) * dir};
            Input::Queue(input);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // mice arrive as mice
            input.phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                          : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                   : PointerPhase::Move;
            input.pointerId = FingerPointer(static_cast<long long>(e.tfinger.fingerId));
            // Finger positions are fractions of the window, so they scale by the pixel size
            // without the pixel ratio. On a 1080 by 1920 screen, (0.25, 0.1) becomes (270, 1728).
            input.position = {e.tfinger.x * float(w), (1.0f - e.tfinger.y) * float(h)};
            Input::Queue(input);
            // Freed only after the Up event has taken its id. The slot is marked, not erased,
            // because erasing would shift the ids of fingers still down.
            if (e.type == SDL_FINGERUP) _fingers[input.pointerId] = -1;
            break;
        }
        default:
            break;
        }
    }
}

// --- Lifecycle -------------------------------------------------------------------------------------------

void Window::OnLifecycle(LifecycleEvent event, ScreenDrawing& drawing) {
    switch (event) {
    case LifecycleEvent::Background:
        // One switch away can arrive as several events, such as focus lost and minimised, so this
        // may be set repeatedly.
        Application::SetInBackground(true);
        break;
    case LifecycleEvent::Foreground:
        Application::SetInBackground(false);
        drawing.ReturnToForeground();
        break;
    case LifecycleEvent::Exposed:
        drawing.ForgetPresented();
        break;
    case LifecycleEvent::Terminate:
        Application::Get().Quit();
        break;
    case LifecycleEvent::None:
        break;
    }
}

// --- Pacing
// -------------------------------------------------------------------------------------------------

void Window::Pace(bool resting) {
    if (resting) {
        WaitAtRest();
        return;
    }
    // Vsync usually paces the window; without it (a virtual display) sleep to the target rate.
    const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    // Ticks per frame. At 1,000,000,000 ticks a second and 60 fps this is 16,666,666; with
    // 10,000,000 already spent, the delay is 6 ms, rounded down.
    const std::uint64_t frame = frequency / static_cast<std::uint64_t>(fps);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now - _lastPace < frame)
        SDL_Delay(static_cast<Uint32>((frame - (now - _lastPace)) * 1000 / frequency));
    // Stamped after the delay, so a late frame is not made up for by shortening the next ones.
    _lastPace = SDL_GetPerformanceCounter();
}

void Window::WaitAtRest() {
    // Input, a resize or the window's close wake the loop at once; otherwise the next frame runs
    // RestInterval after the last one.
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    // RestInterval is in seconds, converted here to counter ticks.
    const std::uint64_t rest = static_cast<std::uint64_t>(RestInterval * double(frequency));
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // With a null event pointer SDL leaves the waking event in its queue, where PumpEvents finds
    // it.
    if (now - _lastPace < rest)
        SDL_WaitEventTimeout(nullptr, static_cast<int>((rest - (now - _lastPace)) * 1000 / frequency));
    // An early wake also restarts the interval from this moment.
    _lastPace = SDL_GetPerformanceCounter();
}

} // namespace engine
