#pragma once
// The canvases drawn onto the screen: the window's frames, or the offscreen surface when a
// picture of the screen is asked for. The UI subsystem (engine/app/UiSystem.h) owns it and tells
// it when to draw; tests and tools reach it through Get().
//
// Headless, nothing is drawn until a screenshot needs a frame: then the offscreen GL context is
// opened (about 0.1 s) and that frame is drawn. In a window a frame is drawn and presented only
// when it differs from the last one presented (FrameSignature); such a frame is a resting one. In
// the background (a phone's pause, a minimised or unfocused window, automation's `background`)
// nothing is drawn at all.

#include "engine/math/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameSignature.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Display;
class GlRenderer;

class ScreenDrawing {
public:
    // The window's title (or the offscreen surface's) and the colour under every canvas.
    ScreenDrawing(std::string title, Color clearColor);
    ~ScreenDrawing();
    ScreenDrawing(const ScreenDrawing&) = delete;
    ScreenDrawing& operator=(const ScreenDrawing&) = delete;

    // The drawing of the installed UI subsystem, or null.
    static ScreenDrawing* Get();

    // Opens the window (in window points) to draw into; false with the reason in *error.
    bool OpenWindow(int width, int height, std::string* error);
    // The window's display, or null without a window.
    Display* WindowDisplay() const;
    // Opens the offscreen display if there is no window; false with the reason in *error.
    bool EnsureDisplay(std::string* error = nullptr);

    // --- One frame -----------------------------------------------------------------------------
    // Lays out the canvases and draws them: in a window only when the frame changed (unless
    // always drawing or a screenshot is due), headless only for a screenshot, in the background
    // never.
    void DrawLateFrame(bool screenshotDue);
    // Shows in the window what DrawLateFrame drew and remembers it as presented.
    void PresentIfDrawn();
    // The last frame put nothing new on the screen.
    bool Resting() const { return _resting; }
    // The pixels of this frame: the ones drawn by DrawLateFrame, or a frame drawn now.
    std::vector<std::uint8_t> FramePixels(int& width, int& height, std::string* error);

    // --- Pictures and statistics ---------------------------------------------------------------
    // Lays out and draws the current state now; returns the RGBA pixels (top row first).
    std::vector<std::uint8_t> CaptureFrame(int& width, int& height, std::string* error = nullptr);
    bool SaveScreenshot(const std::string& file, std::string* error = nullptr);
    // The geometry of the last frame drawn (or built), and its draw calls.
    const DrawList& LastDrawList() const { return _drawList; }
    int LastDrawCalls() const { return static_cast<int>(_drawList.Commands().size()); }
    // Draw every frame even headless (benchmarks of the GPU path).
    void SetAlwaysDraw(bool always) { _alwaysDraw = always; }
    // Frames drawn so far (presented to the window, or drawn for a screenshot).
    std::uint64_t FramesDrawn() const { return _framesDrawn; }

    // --- Lifecycle -----------------------------------------------------------------------------
    // Deletes the GL context and makes a new one, as a phone does to an app that comes back after
    // its context was lost: the renderer starts again, and every texture and atlas page, whose GL
    // names died with the old context, is uploaded again on the next frame drawn. False (and why)
    // when no display can be opened.
    bool LoseContext(std::string* error = nullptr);
    // Back from the background: a phone may have taken the context while the app was away, and
    // the window's pixels with it.
    void ReturnToForeground();
    // The window's pixels may have been lost (exposed, resized): the next frame is drawn.
    void ForgetPresented() { _presented.Forget(); }
    // Releases the renderer while its context is current, then closes the display.
    void Shutdown();

private:
    void DrawIfChanged();
    void DrawFrame();
    void DrawBuiltList();

    std::string _title;
    Color _clearColor;
    std::unique_ptr<Display> _display;
    std::unique_ptr<GlRenderer> _renderer;
    DrawList _drawList;
    bool _window{false};
    bool _alwaysDraw{false};
    bool _frameDrawn{false};
    bool _resting{false};
    std::uint64_t _framesDrawn{0};
    FrameSignature _presented;
};

} // namespace engine
