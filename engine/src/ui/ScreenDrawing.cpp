// The canvases drawn onto the screen.
//
//   Display · One frame · Drawing only on change · Drawing · Lifecycle

#include "engine/ui/ScreenDrawing.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"

namespace engine {

namespace {

// The latest constructed instance. The destructor clears it only if it still points to the object
// being destroyed, so an older object cannot unregister a newer one.
ScreenDrawing* s_instance = nullptr;

} // namespace

ScreenDrawing::ScreenDrawing(std::string title, Color clearColor)
    : _title(std::move(title)), _clearColor(clearColor) {
    s_instance = this;
}

ScreenDrawing::~ScreenDrawing() {
    if (s_instance == this) s_instance = nullptr;
}

ScreenDrawing* ScreenDrawing::Get() {
    return s_instance;
}

// --- Display ---------------------------------------------------------------------------------------

bool ScreenDrawing::OpenWindow(int width, int height, std::string* error) {
    _display = std::make_unique<Display>();
    if (!_display->Open(DisplayMode::Window, width, height, _title, error)) {
        _display.reset();
        return false;
    }
    // Set only after a successful open. It separates a real window from the offscreen display that
    // EnsureDisplay may put in the same _display member.
    _window = true;
    return true;
}

Display* ScreenDrawing::WindowDisplay() const {
    return _window ? _display.get() : nullptr;
}

// Creates what is missing and keeps what exists, so it can be called before each draw. The display
// must come first and be current, because the renderer initializes against its context. A part
// that fails is reset to null, and the next call tries it again.
bool ScreenDrawing::EnsureDisplay(std::string* error) {
    if (!_display) {
        _display = std::make_unique<Display>();
        if (!_display->Open(DisplayMode::Offscreen, Application::ScreenWidth(), Application::ScreenHeight(),
                            _title, error)) {
            _display.reset();
            return false;
        }
    }
    _display->MakeCurrent();
    if (!_renderer) {
        _renderer = std::make_unique<GlRenderer>();
        if (!_renderer->Initialize(error)) {
            _renderer.reset();
            return false;
        }
    }
    return true;
}

// --- One frame ---------------------------------------------------------------------------------------

void ScreenDrawing::DrawLateFrame(bool screenshotDue) {
    // Both flags describe this frame alone. _frameDrawn lets PresentIfDrawn and FramePixels use
    // the result; _resting tells that no new picture was needed or possible.
    _frameDrawn = false;
    _resting = false;
    if (Application::InBackground()) {
        Canvas::ForceUpdateCanvases(); // a phone has no surface to draw on now
        _resting = true;
    } else if (_window && !_alwaysDraw && !screenshotDue) {
        // A window without forced drawing compares first and may skip the draw. A due screenshot
        // goes to DrawFrame instead, since it needs pixels even when nothing changed.
        DrawIfChanged();
    } else if (_window || _alwaysDraw || screenshotDue) {
        DrawFrame();
    } else {
        // Offscreen with no picture wanted: the canvases are still updated, but no display or
        // renderer is created.
        Canvas::ForceUpdateCanvases();
    }
}

void ScreenDrawing::PresentIfDrawn() {
    if (!_window || !_frameDrawn) return;
    _display->Present();
    // Recorded after presenting, not after drawing, so the comparison in DrawIfChanged is against
    // what was put on the window.
    _presented.Record(_drawList, Application::ScreenWidth(), Application::ScreenHeight());
}

std::vector<std::uint8_t> ScreenDrawing::FramePixels(int& width, int& height, std::string* error) {
    // A picture already drawn this frame is read back as it is; otherwise CaptureFrame draws one.
    if (_frameDrawn && _renderer) {
        width = Application::ScreenWidth(), height = Application::ScreenHeight();
        return _renderer->ReadPixels(width, height);
    }
    return CaptureFrame(width, height, error);
}

// --- Drawing only on change -------------------------------------------------------------------------------

void ScreenDrawing::DrawIfChanged() {
    const Vec2 screen{float(Application::ScreenWidth()), float(Application::ScreenHeight())};
    CanvasRenderer::BuildDrawList(_drawList, screen);
    // The screen size is part of the comparison, so a resize causes a redraw even when the draw
    // list is the same.
    if (_presented.Matches(_drawList, int(screen.x), int(screen.y))) {
        _resting = true;
        return;
    }
    DrawBuiltList();
}

// --- Drawing -------------------------------------------------------------------------------------------

void ScreenDrawing::DrawFrame() {
    const Vec2 screen{float(Application::ScreenWidth()), float(Application::ScreenHeight())};
    CanvasRenderer::BuildDrawList(_drawList, screen);
    DrawBuiltList();
}

void ScreenDrawing::DrawBuiltList() {
    std::string error;
    // On failure _frameDrawn is not set here, so a frame that began with DrawLateFrame is not
    // presented. This can recur every frame, hence the single log key.
    if (!EnsureDisplay(&error)) {
        Log::Once(LogLevel::Error, "ui-display", "Drawing is off: " + error);
        return;
    }
    _renderer->Draw(_drawList, Application::ScreenWidth(), Application::ScreenHeight(), _clearColor);
    _frameDrawn = true;
    ++_framesDrawn;
}

std::vector<std::uint8_t> ScreenDrawing::CaptureFrame(int& width, int& height, std::string* error) {
    width = Application::ScreenWidth();
    height = Application::ScreenHeight();
    if (Application::InBackground()) {
        if (error) *error = "the app is in the background: nothing is drawn until it comes back";
        return {};
    }
    // This also makes the context current, which the renderer's Release below relies on.
    if (!EnsureDisplay(error)) return {};
    if (!_window) {
        // The offscreen surface was made at the screen size; a different size needs a new one.
        int w = 0, h = 0;
        _display->DrawableSize(w, h);
        if (w != width || h != height) {
            // The renderer is released while its context still exists, then the display goes, and
            // EnsureDisplay builds both again at the new size.
            _renderer->Release();
            _renderer.reset();
            _display.reset();
            if (!EnsureDisplay(error)) return {};
        }
    }
    DrawFrame();
    if (!_frameDrawn) return {};
    return _renderer->ReadPixels(width, height);
}

bool ScreenDrawing::SaveScreenshot(const std::string& file, std::string* error) {
    int w = 0, h = 0;
    auto pixels = CaptureFrame(w, h, error);
    if (pixels.empty()) return false;
    return WritePng(file, pixels, w, h, error);
}

// --- Lifecycle -------------------------------------------------------------------------------------------

bool ScreenDrawing::LoseContext(std::string* error) {
    if (!EnsureDisplay(error)) return false;
    // NOTE: the renderer goes first and without GL calls: its names belong to the context that
    // goes. Textures keep theirs until the next upload finds them made under another context.
    _renderer.reset();
    if (!_display->RecreateContext(error)) return false;
    // The recreated context holds no earlier picture, so the record is dropped and the next
    // DrawIfChanged draws even if the list is unchanged.
    _presented.Forget();
    return EnsureDisplay(error);
}

void ScreenDrawing::ReturnToForeground() {
    // A failure to make the context current is taken as its loss, and it is rebuilt. When it can
    // be made current, the renderer and its resources stay in use.
    if (_display && !_display->MakeCurrent()) {
        std::string error;
        if (!LoseContext(&error)) Log::Error("The GL context could not be made again: " + error);
    }
    // Forces a fresh picture on return, whichever path was taken above.
    _presented.Forget();
}

void ScreenDrawing::Shutdown() {
    // The renderer frees its GL objects with its own context current, so this has to come before
    // the display is destroyed.
    if (_renderer && _display) {
        _display->MakeCurrent();
        _renderer->Release();
    }
    _renderer.reset();
    _display.reset();
    _window = false;
}

} // namespace engine
