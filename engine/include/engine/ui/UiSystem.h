#pragma once
// The UI subsystem: the window (or nothing, headless), platform events and pointer dispatch early
// in the frame, canvas layout and drawing late in the frame, screenshots, tree dumps and the
// automation driver.
//
//   engine::UiSystem::Install();           // before FrameLoop::Run (or a test Harness)
//
// Launch options it adds:
//   --screenshot T=FILE   write the frame at time T (seconds) as a PNG; may repeat
//   --dump-tree T=FILE    write the node tree at time T as JSON; may repeat
//   --input FILE          replay timed pointer events (reference units, see README)
//   --automation          read line commands on standard input, answer on standard output
//   --screen-size WxH     the headless surface (default 750x1334) or the window (default 450x800)
//
// Headless, nothing is drawn until a screenshot needs a frame: then the offscreen GL context is
// opened (about 0.1 s) and that frame is drawn. In a window a frame is drawn and presented only
// when it differs from the last one presented (FrameSignature); at rest the loop waits on events
// for up to RestInterval between frames instead of spinning. In the background (a phone's pause, a
// minimised or unfocused window, automation's `background`) nothing is drawn at all.
//
// Reference units (for --input and the automation driver) are those of the design canvas whose
// width fills the screen (CanvasScaler::DesignResolution, 750 x 1334 for the game): pixels = units
// x screen width / design width, origin lower-left; without a scaling canvas a unit is a pixel.

#include "engine/core/Application.h"
#include "engine/math/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameSignature.h"
#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class Node;

class Display;
class GlRenderer;
class AutomationDriver;

struct UiSystemSettings {
    std::string title{"Trelix"};
    int windowWidth{450}; // window points; high-DPI screens give more pixels
    int windowHeight{800};
    int headlessWidth{750}; // pixels
    int headlessHeight{1334};
    Color clearColor{0, 0, 0, 1};
};

class UiSystem : public Subsystem {
public:
    // Registers the UI's component types, resource loaders and launch options, and adds the
    // subsystem to the application. Returns it.
    static UiSystem& Install(UiSystemSettings settings = {});
    // The installed subsystem, or null.
    static UiSystem* Get();

    ~UiSystem() override;

    void OnStartup() override;
    void OnEarlyFrame() override;
    void OnLateFrame() override;
    void PaceFrame() override;
    void OnShutdown() override;

    // --- Drawing -------------------------------------------------------------------------------
    // Opens the offscreen display if there is no window; false with the reason in *error.
    bool EnsureDisplay(std::string* error = nullptr);
    bool HasWindow() const;
    // Resizes the window to this many window points, as a player dragging its corner would; the
    // screen takes the new drawable size at the end of the frame. False (and why) without a window.
    bool ResizeWindow(int width, int height, std::string* error = nullptr);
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
    // At rest the loop runs a frame at least this often, so timers, routines and messages from
    // Java move on while nothing is drawn.
    static constexpr double RestInterval = 0.1;

    // --- Tree dumps ----------------------------------------------------------------------------
    // The loaded scenes as JSON: per node its name, path, active state, screen rectangle, texts
    // and component types.
    static std::string DumpTree();
    static bool SaveTreeDump(const std::string& file, std::string* error = nullptr);

    // --- Replayed input ------------------------------------------------------------------------
    // One event of an --input script; "tap" (press and release in one frame) has the phase Cancel.
    struct TimedInput {
        double time;
        PointerPhase phase;
        Vec2 units;
        int pointerId;
    };
    // An --input script: one "T press|move|release|tap X Y [ID]" per line, "#" to the line's end a
    // comment. The events in time order, or nullopt with the first malformed line in *badLine.
    static std::optional<std::vector<TimedInput>> ParseInputScript(std::istream& in, int* badLine);

    // --- Reference units -----------------------------------------------------------------------
    static float PixelsPerReferenceUnit();
    static Vec2 ReferenceToScreen(Vec2 units);
    static Vec2 ScreenToReference(Vec2 pixels);
    // The node's screen bounding box in reference units (what `find` and tree dumps report).
    static Rect ReferenceBounds(const Node& node);

private:
    explicit UiSystem(UiSystemSettings settings);
    struct Scheduled {
        double time;
        std::string file;
        bool done{false};
    };
    bool ParseOptions();
    void PumpPlatformEvents();
    void QueueTimedInput();
    // Lifecycle: what a platform event asks of the app, and doing it.
    enum class LifecycleEvent : int;
    static LifecycleEvent LifecycleOf(const SDL_Event& e);
    void OnLifecycle(LifecycleEvent event);
    // Drawing only on change.
    void DrawIfChanged();
    void WaitAtRest();
    void DrawFrame();
    void DrawBuiltList();
    void RunScheduled(std::vector<Scheduled>& list, bool screenshots, double now);

    UiSystemSettings _settings;
    std::unique_ptr<Display> _display;
    std::unique_ptr<GlRenderer> _renderer;
    std::unique_ptr<AutomationDriver> _automation;
    DrawList _drawList;
    std::vector<Scheduled> _screenshots;
    std::vector<Scheduled> _dumps;
    std::vector<TimedInput> _input;
    std::size_t _nextInput{0};
    bool _window{false};
    bool _alwaysDraw{false};
    bool _frameDrawn{false};
    bool _resting{false}; // the last frame put nothing new on the screen
    std::uint64_t _framesDrawn{0};
    FrameSignature _presented;
    std::uint64_t _lastPace{0};
    std::vector<long long> _fingers; // SDL finger ids by pointer id
};

// Registers the UI component types with the scene registry (Install does it too).
void RegisterUiComponents();

} // namespace engine
