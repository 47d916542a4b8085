#pragma once
// Pointer and key input as the UI subsystem delivers it. SDL mouse and touch events arrive here,
// and tests and the automation driver inject screen points the same way; the queue is handed to
// the event system at the start of the next frame (or at once with Dispatch()).
//
// Screen points are pixels with the origin at the lower-left corner, y up.
//
// The Escape key and Android's back button raise the "back" event.

#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Input {
public:
    static void Queue(const PointerInput& input);
    // A touch with the given finger id (0 for the first finger).
    static void Press(Vec2 screen, int pointerId = 0);
    static void Move(Vec2 screen, int pointerId = 0);
    static void Release(Vec2 screen, int pointerId = 0);
    // Press and release at the same point, delivered in the same frame.
    static void Tap(Vec2 screen, int pointerId = 0);
    // Tap and Dispatch in one: what tests use to press a screen point at once.
    static void TapNow(Vec2 screen, int pointerId = 0) {
        Tap(screen, pointerId);
        Dispatch();
    }
    // Hands everything queued to the current event system (made if none exists) now.
    static void Dispatch();
    static bool HasQueued();
    // Pointer events queued and "back" events raised so far: what changed since a screen last
    // looked tells it the player did something.
    static std::uint64_t EventCount();

    // Listeners of the "back" event; returns an id for RemoveBackListener.
    static int AddBackListener(std::function<void()> listener);
    static void RemoveBackListener(int id);
    // While a capture is held, "back" goes to the latest capture alone and no listener hears it:
    // what covers the whole screen (a full-screen video) owns the key. Returns an id for
    // ReleaseBack.
    static int CaptureBack(std::function<void()> handler);
    static void ReleaseBack(int id);
    static void RaiseBack();
};

} // namespace engine
