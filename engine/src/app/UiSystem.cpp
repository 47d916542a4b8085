// The UI subsystem: the window, drawing and the launch options put together in one frame.
//
//   Installation · Launch options · Frame · Tree dumps · Reference units

#include "engine/app/UiSystem.h"

#include "app/Automation.h"
#include "app/TextNumbers.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/LaunchOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScreenDrawing.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

// --- Installation ----------------------------------------------------------------------------------

UiSystem& UiSystem::Install(UiSystemSettings settings) {
    RegisterUiComponents();
    auto system = std::unique_ptr<UiSystem>(new UiSystem(std::move(settings)));
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference stays good for as long as the application keeps the subsystem.
    UiSystem& ref = *system;
    Application::AddSubsystem(std::move(system));
    return ref;
}

// The drawing is built from _settings, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so _settings must stay declared
// before _drawing.
UiSystem::UiSystem(UiSystemSettings settings)
    : _settings(std::move(settings)),
      _drawing(std::make_unique<ScreenDrawing>(_settings.title, _settings.clearColor)) {}

UiSystem::~UiSystem() = default;

// --- Launch options --------------------------------------------------------------------------------

// The --input script, read at start-up: false (logged) when it cannot be read or is malformed.
bool UiSystem::ReadInputScript(const std::string& file) {
    std::error_code ec;
    // Checked first because on some systems a folder opens as a stream and reads as empty, which
    // would pass for a script without events. With ec a missing file does not throw; it falls
    // through to the open below.
    if (std::filesystem::is_directory(file, ec)) {
        Log::Error("--input: \"" + file + "\" is a folder, not a script of pointer events");
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        Log::Error("--input: cannot read \"" + file + "\"");
        return false;
    }
    int badLine = 0;
    auto events = ParseInputScript(in, &badLine);
    if (!events) {
        Log::Error("--input: " + file + ":" + std::to_string(badLine) +
                   ": expected \"T press|move|release|tap X Y [ID]\" (ID a whole number that fits 32 bits)");
        return false;
    }
    _input = std::move(*events);
    return true;
}

// Stops at the first malformed line and returns nothing, with that line's number, counted from 1,
// in badLine if the caller passed one. An empty script is valid and gives an empty list.
std::optional<std::vector<UiSystem::TimedInput>> UiSystem::ParseInputScript(std::istream& in, int* badLine) {
    static const std::pair<const char*, PointerPhase> actions[] = {
        {"press", PointerPhase::Down},
        {"move", PointerPhase::Move},
        {"release", PointerPhase::Up},
        {"tap", PointerPhase::Cancel}}; // Cancel stands for press + release here
    std::vector<TimedInput> events;
    std::string line;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string t, action, x, y, id, rest;
        if (!(words >> t)) continue; // blank or comment
        // Words that are missing stay empty. An empty action, X or Y fails the checks below; an
        // empty ID is allowed and leaves the pointer at 0, so "1.5 tap 100 200" is a tap by
        // pointer 0.
        words >> action >> x >> y >> id;
        double time = 0, pid = 0;
        float px = 0, py = 0;
        auto found =
            std::find_if(std::begin(actions), std::end(actions), [&](auto& a) { return action == a.first; });
        // The last test tries to read a sixth word, so anything after the ID makes the line
        // malformed. The range given for the ID keeps the cast to int below exact.
        if (!ParseFinite(t, time) || time < 0 || found == std::end(actions) || !ParseFloat(x, px) ||
            !ParseFloat(y, py) || (!id.empty() && !ParseWhole(id, INT32_MIN, INT32_MAX, pid)) ||
            (words >> rest)) {
            if (badLine) *badLine = number;
            return std::nullopt;
        }
        events.push_back({time, found->second, {px, py}, static_cast<int>(pid)});
    }
    // QueueTimedInput walks the list with a single index and needs it in time order. A stable sort
    // keeps a press before its release when both have the same time.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return events;
}

// --- Frame -------------------------------------------------------------------------------------------

void UiSystem::OnStartup() {
    const LaunchOptions& options = FrameLoop::Options();
    // A bad script ends the run with code 2, as a bad launch option does. The return leaves the
    // window and the automation driver empty, which OnShutdown copes with.
    if (options.input && !ReadInputScript(*options.input)) {
        Application::Get().Quit(2);
        return;
    }
    for (const auto& [time, file] : options.screenshots)
        _screenshots.push_back({time, file});
    for (const auto& [time, file] : options.treeDumps)
        _dumps.push_back({time, file});
    // Both pairs are set, since whether a window opens is decided only below.
    if (options.screenSize) {
        _settings.headlessWidth = _settings.windowWidth = options.screenSize->width;
        _settings.headlessHeight = _settings.windowHeight = options.screenSize->height;
    }
    if (options.safeArea) Application::SetSafeAreaInsets(*options.safeArea);
    if (!Application::Get().IsHeadless())
        _window = Window::Open(*_drawing, _settings.windowWidth, _settings.windowHeight);
    // Tests the window and not the headless flag, so a run left without a window for whatever
    // reason still gets a screen size.
    if (!_window) Application::SetScreenSize(_settings.headlessWidth, _settings.headlessHeight);
    if (options.automation) _automation = std::make_unique<AutomationDriver>(_drawing.get(), stdin, stdout);
}

// Runs before the components' starts and updates in FrameLoop::Step, so they see this frame's
// input. Scripted events are queued after the window's own. The driver may block here until a
// command lets frames run; what is still queued after it is dispatched at the end.
void UiSystem::OnEarlyFrame() {
    if (_window) _window->PumpEvents(*_drawing);
    QueueTimedInput();
    if (_automation) _automation->OnFrame();
    if (Input::HasQueued()) Input::Dispatch();
}

void UiSystem::OnLateFrame() {
    const double now = Time::UnscaledTime();
    if (_window) _window->TakeDrawableSize(*_drawing);
    // Uses the same time test as RunScheduled, so the drawing is told of a screenshot in the very
    // frame in which its pixels are read. The 1e-6 absorbs rounding in the summed frame times: at
    // 0.9999995 s an entry for 1 s is due.
    const bool screenshotDue =
        !_screenshots.empty() && std::any_of(_screenshots.begin(), _screenshots.end(),
                                             [&](auto& s) { return !s.done && now + 1e-6 >= s.time; });
    _drawing->DrawLateFrame(screenshotDue);
    // Pictures and dumps are taken after drawing and before presenting, and the driver is told
    // last, so its answer to a finished "advance" follows the files of that frame.
    RunScheduled(_screenshots, true, now);
    RunScheduled(_dumps, false, now);
    _drawing->PresentIfDrawn();
    if (_automation) _automation->OnFrameEnd();
}

// Without a window this adds no wait, so it does not hold a headless run to real time.
void UiSystem::PaceFrame() {
    // The automation driver steps frames itself: its `advance` keeps the frame rate at rest.
    if (_window) _window->Pace(_drawing->Resting() && !_automation);
}

void UiSystem::OnShutdown() {
    // A time past the end of the run, such as 10 with --seconds 5, would otherwise leave neither a
    // file nor a message.
    for (const auto& s : _screenshots)
        if (!s.done)
            Log::Warning("Screenshot at " + std::to_string(s.time) + " s was not taken: the run ended at " +
                         std::to_string(Time::UnscaledTime()) + " s (" + s.file + ")");
    // The driver holds a plain pointer to the drawing, so it goes before the drawing shuts down.
    _automation.reset();
    _window.reset();
    _drawing->Shutdown();
}

void UiSystem::QueueTimedInput() {
    const double now = Time::UnscaledTime();
    // Sends everything that has come due since the last frame, in order: with events at 0.10 and
    // 0.12, a frame at 0.125 sends both. The index only moves forward, so no event is sent twice.
    for (; _nextInput < _input.size() && _input[_nextInput].time <= now + 1e-6; ++_nextInput) {
        const TimedInput& e = _input[_nextInput];
        // Converted when sent and not when parsed, so the screen size of this frame applies.
        const Vec2 screen = ReferenceToScreen(e.units);
        // In a script this phase stands for a tap, so a real cancel cannot be replayed.
        if (e.phase == PointerPhase::Cancel) {
            Input::Tap(screen, e.pointerId);
            continue;
        }
        PointerInput input;
        input.phase = e.phase;
        input.pointerId = e.pointerId;
        input.position = screen;
        Input::Queue(input);
    }
}

void UiSystem::RunScheduled(std::vector<Scheduled>& list, bool screenshots, double now) {
    for (auto& s : list) {
        if (s.done || now + 1e-6 < s.time) continue;
        // Marked before the attempt, so a failure is logged once and not tried again in every
        // later frame.
        s.done = true;
        std::string error;
        bool ok = false;
        if (screenshots) {
            int w = 0, h = 0;
            // No pixels means the read failed. WritePng is then skipped, and error keeps the
            // reason from the step that failed.
            const std::vector<std::uint8_t> pixels = _drawing->FramePixels(w, h, &error);
            ok = !pixels.empty() && WritePng(s.file, pixels, w, h, &error);
        } else {
            ok = SaveTreeDump(s.file, &error);
        }
        if (ok)
            Log::Info(std::string(screenshots ? "Screenshot " : "Tree dump ") + s.file);
        else
            Log::Error(std::string(screenshots ? "Screenshot " : "Tree dump ") + s.file +
                       " failed: " + error);
    }
}

// --- Tree dumps -----------------------------------------------------------------------------------------

namespace {

// Calls itself for each child, so one call returns the whole subtree. Inactive nodes are included;
// "active" and "activeSelf" tell them apart.
nlohmann::json DumpNode(const Node& node) {
    nlohmann::json j;
    j["name"] = node.Name();
    j["path"] = node.Path();
    j["active"] = node.ActiveInHierarchy();
    j["activeSelf"] = node.ActiveSelf();
    // In reference units, as every point the automation driver and --input take or give.
    const Rect r = UiSystem::ReferenceBounds(node);
    j["rect"] = {r.x, r.y, r.width, r.height};
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : node.Components()) {
        // A component waiting to be destroyed is as good as gone, so it is not listed.
        if (c->IsPendingDestroy()) continue;
        components.push_back(ComponentRegistry::NameOf(*c));
        if (auto* text = dynamic_cast<const Text*>(c.get())) {
            j["text"] = text->GetText();
            // What was laid out (in reference units, like the rectangle) and whether it fit, so a
            // test can tell a clipped or overflowing text from one that holds its box.
            const TextLayoutResult& layout = const_cast<Text*>(text)->Layout();
            const Rect b = layout.bounds;
            // All four corners are converted, because under a rotation any of them can be the
            // outermost. The rectangle around them is then upright again, and larger than the
            // text's own box if the node is turned.
            std::array<Vec2, 4> corners{node.LocalToWorld(b.Min()), node.LocalToWorld({b.x, b.y + b.height}),
                                        node.LocalToWorld(b.Max()), node.LocalToWorld({b.x + b.width, b.y})};
            const Rect w = Rect::Bounds(corners);
            const Vec2 lo = UiSystem::ScreenToReference(w.Min()), hi = UiSystem::ScreenToReference(w.Max());
            j["textBounds"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            j["textFits"] = !layout.overflowed && !layout.truncated;
        }
    }
    j["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < node.ChildCount(); ++i)
        children.push_back(DumpNode(*node.Child(i)));
    j["children"] = children;
    return j;
}

} // namespace

std::string UiSystem::DumpTree() {
    nlohmann::json root;
    root["time"] = Time::UnscaledTime();
    root["frame"] = Time::FrameCount();
    // In pixels, unlike the rectangles of the nodes, which are in reference units.
    root["screen"] = {Application::ScreenWidth(), Application::ScreenHeight()};
    nlohmann::json scenes = nlohmann::json::array();
    for (Scene* scene : SceneManager::LoadedScenes()) {
        nlohmann::json s;
        s["name"] = scene->Name();
        nlohmann::json nodes = nlohmann::json::array();
        for (Node* n : scene->RootNodes())
            nodes.push_back(DumpNode(*n));
        s["nodes"] = nodes;
        scenes.push_back(s);
    }
    root["scenes"] = scenes;
    // An indent of -1 writes everything on one line, and false keeps non-ASCII text as UTF-8. The
    // replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool UiSystem::SaveTreeDump(const std::string& file, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    out << DumpTree() << "\n";
    // Closing flushes the buffer, so an error such as a full disk may show only now. That is why
    // the stream is tested again after it.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    return true;
}

// --- Reference units --------------------------------------------------------------------------------------

float UiSystem::PixelsPerReferenceUnit() {
    // At least 1, so that the scale is not zero when no screen size is set; ScreenToReference
    // divides by it.
    const float screenWidth = float(std::max(Application::ScreenWidth(), 1));
    // Without a canvas that scales with the screen there is no design: a unit is a pixel.
    const std::optional<Vec2> design = CanvasScaler::DesignResolution();
    // Only the width counts, and one factor serves both axes. On a screen 540 wide with a design
    // width of 1080 the factor is 0.5, so the point (200, 100) in units is the pixel (100, 50).
    return design ? screenWidth / design->x : 1.0f;
}
Vec2 UiSystem::ReferenceToScreen(Vec2 units) {
    return units * PixelsPerReferenceUnit();
}
Vec2 UiSystem::ScreenToReference(Vec2 pixels) {
    return pixels / PixelsPerReferenceUnit();
}

// The upright rectangle around the node's corners, so a rotated node reports more than its own
// size. The scale is positive and the same on both axes, so the smallest corner stays the
// smallest.
Rect UiSystem::ReferenceBounds(const Node& node) {
    const Rect r = Rect::Bounds(node.WorldCorners());
    const Vec2 a = ScreenToReference(r.Min()), b = ScreenToReference(r.Max());
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace engine
