#pragma once
// The UI subsystem: the window (or nothing, headless) and its events early in the frame, pointer
// dispatch, canvas layout and drawing late in the frame (ScreenDrawing), and the launch options
// that look at or drive a run: screenshots, tree dumps, replayed input and the automation driver.
//
//   engine::UiSystem::Install();           // before FrameLoop::Run (or a test Harness)
//
// Launch options it reads (FrameLoop::Options):
//   --screenshot T=FILE   write the frame at time T (seconds) as a PNG; may repeat
//   --dump-tree T=FILE    write the node tree at time T as JSON; may repeat
//   --input FILE          replay timed pointer events (reference units, see README)
//   --automation          read line commands on standard input, answer on standard output
//   --screen-size WxH     the headless surface or the window (defaults: UiSystemSettings)
//   --safe-area T,B[,L,R] pixels at the screen's edges that the UI keeps clear of
//
// Reference units (for --input and the automation driver) are those of the design canvas whose
// width fills the screen (CanvasScaler::DesignResolution): pixels = units
// x screen width / design width, origin lower-left; without a scaling canvas a unit is a pixel.

#include "engine/core/Application.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;
class ScreenDrawing;
class Window;
class AutomationDriver;

struct UiSystemSettings {
    std::string title;    // the window's; an application gives its name
    int windowWidth{450}; // window points; high-DPI screens give more pixels
    int windowHeight{800};
    // pixels; an application gives its own (a game its design screen), else the window's size
    int headlessWidth{450};
    int headlessHeight{800};
    Color clearColor{0, 0, 0, 1};
};

class UiSystem : public Subsystem {
public:
    // Registers the UI's component types and resource loaders, and adds the subsystem to the
    // application. Returns it.
    static UiSystem& Install(UiSystemSettings settings = {});

    ~UiSystem() override;

    void OnStartup() override;
    void OnEarlyFrame() override;
    void OnLateFrame() override;
    void PaceFrame() override;
    void OnShutdown() override;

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
    bool ReadInputScript(const std::string& file);
    void QueueTimedInput();
    void RunScheduled(std::vector<Scheduled>& list, bool screenshots, double now);

    UiSystemSettings _settings;
    std::unique_ptr<ScreenDrawing> _drawing;
    std::unique_ptr<Window> _window; // null headless
    std::unique_ptr<AutomationDriver> _automation;
    std::vector<Scheduled> _screenshots;
    std::vector<Scheduled> _dumps;
    std::vector<TimedInput> _input;
    std::size_t _nextInput{0};
};

} // namespace engine
