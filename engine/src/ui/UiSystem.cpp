// The UI subsystem.
//
//   Installation · Launch options · Frame · Platform events · Lifecycle · Drawing only on change ·
//   Drawing · Tree dumps · Reference units

#include "engine/ui/UiSystem.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutSwitches.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/Automation.h"
#include "ui/TextNumbers.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

// Set by the constructor and cleared by the destructor, so Get() returns null before Install and
// again once the system is gone.
UiSystem* s_instance = nullptr;

} // namespace

// What a platform event asks of the app's lifecycle: Android's pause and resume, a desktop
// window's minimise and focus (the same to the game), a window whose pixels need drawing again.
enum class UiSystem::LifecycleEvent : int { None, Background, Foreground, Exposed, Terminate };

// Maps an SDL event to a lifecycle step, or to None when the event is left for the pointer and key
// handling in PumpPlatformEvents. Several SDL events share one step, so a single pause can arrive
// twice (will enter, then did enter background); the handling in OnLifecycle must stay harmless
// when repeated.
UiSystem::LifecycleEvent UiSystem::LifecycleOf(const SDL_Event& e) {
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
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return LifecycleEvent::Exposed;
        default:
            return LifecycleEvent::None;
        }
    default:
        return LifecycleEvent::None;
    }
}

// --- Installation ----------------------------------------------------------------------------------

void RegisterUiComponents() {
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<CanvasScaler>("CanvasScaler");
    // The same class goes in under two names, so a component can be asked for by either.
    RegisterComponent<GraphicRaycaster>("PointerHitTester");
    RegisterComponent<GraphicRaycaster>("GraphicRaycaster"); // the name dumps and messages use
    RegisterComponent<Image>("Image");
    RegisterComponent<Text>("Text");
    RegisterComponent<Button>("Button");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    RegisterComponent<Mask>("Mask");
    RegisterComponent<Outline>("Outline");
    RegisterComponent<Shadow>("Shadow");
    RegisterComponent<ScrollRect>("ScrollRect");
    RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
    RegisterComponent<LayoutElement>("LayoutElement");
    RegisterComponent<EventSystem>("EventSystem");
    RegisterComponent<StandaloneInputModule>("StandaloneInputModule");
}

// Registers the components, loaders and launch options, then hands the new system to Application,
// which owns it from then on. The options are only declared here; their values are read in
// ParseOptions when OnStartup runs.
UiSystem& UiSystem::Install(UiSystemSettings settings) {
    RegisterUiComponents();
    RegisterImageLoaders();
    RegisterFontLoader();
    CommandLine::RegisterOption("--screenshot", "T=FILE: write the frame at time T (seconds) as a PNG", true);
    CommandLine::RegisterOption("--dump-tree", "T=FILE: write the node tree at time T as JSON", true);
    CommandLine::RegisterOption("--input", "FILE: replay timed pointer events (reference units)");
    CommandLine::RegisterFlag("--automation", "read commands on standard input, answer on standard output");
    CommandLine::RegisterOption("--screen-size", "WxH: the headless surface or the window size");
    CommandLine::RegisterOption("--safe-area",
                                "TOP,BOTTOM[,LEFT,RIGHT]: pixels the UI keeps clear of at each edge");
    auto system = std::unique_ptr<UiSystem>(new UiSystem(std::move(settings)));
    // Taken before the move below, which leaves the unique_ptr empty.
    UiSystem& ref = *system;
    Application::AddSubsystem(std::move(system));
    return ref;
}

UiSystem* UiSystem::Get() {
    return s_instance;
}

UiSystem::UiSystem(UiSystemSettings settings) : _settings(std::move(settings)) {
    s_instance = this;
}

UiSystem::~UiSystem() {
    // A later instance may have taken over the pointer; only the one still registered clears it.
    if (s_instance == this) s_instance = nullptr;
}

// --- Launch options --------------------------------------------------------------------------------

bool UiSystem::ParseOptions() {
    bool ok = true;
    // Splits each value at its first '=', so the file name may itself contain one: "1.5=a=b.png"
    // gives time 1.5 and file "a=b.png". A value such as "2=", with no file after the sign, is
    // refused.
    auto timed = [&](const char* option, std::vector<Scheduled>& out) {
        for (const std::string& value : CommandLine::Values(option)) {
            auto eq = value.find('=');
            double t = 0;
            if (eq == std::string::npos || eq + 1 >= value.size() ||
                !ParseFinite(std::string_view(value).substr(0, eq), t) || t < 0) {
                Log::Error(std::string(option) + ": expected T=FILE with T in seconds, got \"" + value +
                           "\"");
                ok = false;
                continue;
            }
            out.push_back({t, value.substr(eq + 1)});
        }
        // Entries that fall due in the same frame are then written in time order.
        std::sort(out.begin(), out.end(),
                  [](const Scheduled& a, const Scheduled& b) { return a.time < b.time; });
    };
    timed("--screenshot", _screenshots);
    timed("--dump-tree", _dumps);

    if (auto size = CommandLine::Value("--screen-size")) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(*size);
        // eof() holds only if reading the height ran to the end of the text, so "1280x720" passes
        // while "1280x720p" is refused for its trailing letter.
        if (!(in >> w >> x >> h) || x != 'x' || w < 16 || h < 16 || w > 8192 || h > 8192 || !in.eof()) {
            Log::Error("--screen-size: expected WxH (16 to 8192), got \"" + *size + "\"");
            ok = false;
        } else {
            // Both pairs are set because OnStartup decides later whether the window or the
            // headless size counts, and a window that fails to open falls back to the headless
            // one.
            _settings.headlessWidth = _settings.windowWidth = w;
            _settings.headlessHeight = _settings.windowHeight = h;
        }
    }

    if (auto insets = CommandLine::Value("--safe-area")) {
        double v[4] = {0, 0, 0, 0};
        int count = 0;
        bool good = true;
        // Takes one number per round and cuts it off with its comma. "40,20" fills v with 40, 20,
        // 0, 0 and leaves count at 2, so the left and right insets stay 0; "40" alone stops at
        // count 1 and is refused below.
        for (std::string_view rest = *insets; good;) {
            const size_t comma = rest.find(',');
            // The count test must come first: for a fifth number it short-circuits, so v is not
            // written past its end.
            good = count < 4 && ParseWhole(rest.substr(0, comma), 0, 8192, v[count++]);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (!good || count < 2) {
            Log::Error("--safe-area: expected TOP,BOTTOM[,LEFT,RIGHT] in whole pixels, got \"" + *insets +
                       "\"");
            ok = false;
        } else {
            Application::SetSafeAreaInsets({int(v[0]), int(v[1]), int(v[2]), int(v[3])});
        }
    }

    if (auto file = CommandLine::Value("--input")) {
        std::error_code ec;
        // On some platforms a folder opens as a stream and only its reads fail, which would look
        // like an empty script. The error_code overload keeps a missing path from throwing; the
        // open below reports that.
        if (std::filesystem::is_directory(*file, ec)) {
            Log::Error("--input: \"" + *file + "\" is a folder, not a script of pointer events");
            return false;
        }
        std::ifstream in(*file);
        if (!in) {
            Log::Error("--input: cannot read \"" + *file + "\"");
            return false;
        }
        int badLine = 0;
        auto events = ParseInputScript(in, &badLine);
        if (!events) {
            Log::Error(
                "--input: " + *file + ":" + std::to_string(badLine) +
                ": expected \"T press|move|release|tap X Y [ID]\" (ID a whole number that fits 32 bits)");
            return false;
        }
        _input = std::move(*events);
    }
    return ok;
}

// Reads one event per line as time, action, x, y and an optional pointer id, with '#' starting a
// comment. The first malformed line discards the whole script and gives its number, counted from
// 1, through badLine. For example "0.5 tap 540 960" becomes an event at 0.5 s for pointer 0, with
// the phase Cancel that marks a tap.
std::optional<std::vector<UiSystem::TimedInput>> UiSystem::ParseInputScript(std::istream& in, int* badLine) {
    static const std::pair<const char*, PointerPhase> actions[] = {
        {"press", PointerPhase::Down},
        {"move", PointerPhase::Move},
        {"release", PointerPhase::Up},
        {"tap", PointerPhase::Cancel}}; // Cancel stands for press + release here
    std::vector<TimedInput> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string t, action, x, y, id, rest;
        if (!(words >> t)) continue; // blank or comment
        // Words that are missing leave their strings empty. An empty action matches nothing in the
        // table and fails the line, while an empty id is allowed and leaves pid at 0.
        words >> action >> x >> y >> id;
        double time = 0, pid = 0;
        float px = 0, py = 0;
        auto found =
            std::find_if(std::begin(actions), std::end(actions), [&](auto& a) { return action == a.first; });
        if (!ParseFinite(t, time) || time < 0 || found == std::end(actions) || !ParseFloat(x, px) ||
            !ParseFloat(y, py) || (!id.empty() && !ParseWhole(id, INT32_MIN, INT32_MAX, pid)) ||
            (words >> rest)) {
            if (badLine) *badLine = number;
            return std::nullopt;
        }
        events.push_back({time, found->second, {px, py}, static_cast<int>(pid)});
    }
    // QueueTimedInput walks the list with one forward index, so it must be in time order. The sort
    // is stable so that a press and a release at the same time keep their order from the script.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return events;
}

// --- Frame -------------------------------------------------------------------------------------------

void UiSystem::OnStartup() {
    // Must come before the display opens, since --screen-size changes the settings used for it.
    if (!ParseOptions()) {
        Application::Get().Quit(2);
        return;
    }
    _window = false;
    if (!Application::Get().IsHeadless()) {
        _display = std::make_unique<Display>();
        std::string error;
        // A window that cannot be opened does not end the run: the display is dropped, _window
        // stays false and the headless size is used instead.
        if (_display->Open(DisplayMode::Window, _settings.windowWidth, _settings.windowHeight,
                           _settings.title, &error)) {
            _window = true;
            int w = 0, h = 0;
            // The screen is measured in drawable pixels, which on a high-density display can be
            // more than the window size asked for.
            _display->DrawableSize(w, h);
            Application::SetScreenSize(w, h);
        } else {
            Log::Error("No window could be opened (" + error + "); running without one.");
            _display.reset();
        }
    }
    if (!_window) Application::SetScreenSize(_settings.headlessWidth, _settings.headlessHeight);
    if (CommandLine::Flag("--automation"))
        _automation = std::make_unique<AutomationDriver>(this, stdin, stdout);
    _lastPace = SDL_GetPerformanceCounter();
}

// Collects the input of all sources before one dispatch, so platform events, scripted events and
// automation commands queued now reach the UI in this same frame.
void UiSystem::OnEarlyFrame() {
    if (_window) PumpPlatformEvents();
    QueueTimedInput();
    if (_automation) _automation->OnFrame();
    if (Input::HasQueued()) Input::Dispatch();
}

// Ends the frame in a fixed order: take over a new window size, draw or rest, write what is due,
// then present. _frameDrawn and _resting are worked out anew here; RunScheduled reads the first
// and PaceFrame the second.
void UiSystem::OnLateFrame() {
    const double now = Time::UnscaledTime();
    if (_window) {
        int w = 0, h = 0;
        _display->DrawableSize(w, h);
        // A drawable size of zero is ignored, so the last usable screen size stays in force.
        if (w > 0 && h > 0 && (w != Application::ScreenWidth() || h != Application::ScreenHeight()))
            Application::SetScreenSize(w, h);
    }
    // A due screenshot forces a full draw even when nothing changed, because the pixels have to be
    // read from a frame drawn now. The tolerance must match the one in RunScheduled, or a
    // screenshot could fall due there without its frame.
    const bool screenshotDue =
        !_screenshots.empty() && std::any_of(_screenshots.begin(), _screenshots.end(),
                                             [&](auto& s) { return !s.done && now + 1e-6 >= s.time; });
    _frameDrawn = false;
    _resting = false;
    if (Application::InBackground()) {
        Canvas::ForceUpdateCanvases(); // a phone has no surface to draw on now
        _resting = true;
    } else if (_window && !_alwaysDraw && !screenshotDue) {
        DrawIfChanged();
    } else if (_window || _alwaysDraw || screenshotDue) {
        DrawFrame();
    } else {
        // A headless frame without a screenshot needs no GL context, but the canvases are still
        // updated, so a tree dump below sees current layout.
        Canvas::ForceUpdateCanvases();
    }
    // Comes before Present because swapping buffers leaves the back buffer's contents undefined,
    // and the screenshot reads the frame just drawn.
    RunScheduled(_screenshots, true, now);
    RunScheduled(_dumps, false, now);
    if (_window && _frameDrawn) {
        _display->Present();
        // Recorded only once the frame is on the window; DrawIfChanged compares the next draw list
        // with this one.
        _presented.Record(_drawList, Application::ScreenWidth(), Application::ScreenHeight());
    }
    if (_automation) _automation->OnFrameEnd();
}

// Limits the loop's speed when there is a window. Without one it returns at once, so a headless
// run is not held back here. A resting frame waits in WaitAtRest instead of sleeping to the frame
// rate.
void UiSystem::PaceFrame() {
    if (!_window) return;
    // The automation driver steps frames itself: its `advance` keeps the frame rate at rest.
    if (_resting && !_automation) {
        WaitAtRest();
        return;
    }
    // Vsync usually paces the window; without it (a virtual display) sleep to the target rate.
    const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t frame = frequency / static_cast<std::uint64_t>(fps);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Sleeps for what is left of the frame, in whole milliseconds rounded down. With a counter of
    // 1,000,000 ticks a second at 60 fps, a frame is 16,666 ticks; if 10,000 have passed, the
    // remaining 6,666 give a delay of 6 ms.
    if (now - _lastPace < frame)
        SDL_Delay(static_cast<Uint32>((frame - (now - _lastPace)) * 1000 / frequency));
    _lastPace = SDL_GetPerformanceCounter();
}

// Reports the screenshots the run never reached, then takes things down in order of dependence:
// the automation driver, which holds a pointer to this system, then the renderer, then the display
// whose context the renderer needs.
void UiSystem::OnShutdown() {
    for (const auto& s : _screenshots)
        if (!s.done)
            Log::Warning("Screenshot at " + std::to_string(s.time) + " s was not taken: the run ended at " +
                         std::to_string(Time::UnscaledTime()) + " s (" + s.file + ")");
    _automation.reset();
    if (_renderer && _display) {
        // Release() frees objects of this context, so the context must be current first.
        _display->MakeCurrent();
        _renderer->Release();
    }
    _renderer.reset();
    _display.reset();
    _window = false;
}

// Queues each scripted event whose time has come. _nextInput only moves forward, so an event is
// sent once, and a long frame sends several in order. The small tolerance catches a clock that
// rounding left just short, such as 0.0999999 for an event at 0.1.
void UiSystem::QueueTimedInput() {
    const double now = Time::UnscaledTime();
    for (; _nextInput < _input.size() && _input[_nextInput].time <= now + 1e-6; ++_nextInput) {
        const TimedInput& e = _input[_nextInput];
        // Converted when the event is sent, not when it is parsed, so the script follows whatever
        // screen size and design resolution are in force at that moment.
        const Vec2 screen = ReferenceToScreen(e.units);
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

// Writes each entry of the list that is due and not yet done, as a PNG or as a tree dump, and logs
// the result.
void UiSystem::RunScheduled(std::vector<Scheduled>& list, bool screenshots, double now) {
    for (auto& s : list) {
        if (s.done || now + 1e-6 < s.time) continue;
        // Marked before the attempt, so a file that cannot be written is reported once and not
        // tried again every frame.
        s.done = true;
        std::string error;
        bool ok = false;
        if (screenshots) {
            int w = 0, h = 0;
            std::vector<std::uint8_t> pixels;
            // OnLateFrame has normally drawn this frame already, and several screenshots due
            // together share its pixels. The other branch is for a frame that was not drawn, in
            // the background or after a failed draw, where CaptureFrame tries again or gives the
            // reason.
            if (_frameDrawn && _renderer) {
                w = Application::ScreenWidth(), h = Application::ScreenHeight();
                pixels = _renderer->ReadPixels(w, h);
            } else {
                pixels = CaptureFrame(w, h, &error);
            }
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

// --- Platform events -----------------------------------------------------------------------------------

void UiSystem::PumpPlatformEvents() {
    int w = Application::ScreenWidth(), h = Application::ScreenHeight();
    const float ppp = _display ? _display->PixelsPerPoint() : 1.0f;
    // SDL gives mouse positions in window points from the top left. With 2 pixels per point and a
    // height of 1200, the point (50, 100) becomes (100, 1000).
    auto mousePoint = [&](int x, int y) { return Vec2{x * ppp, float(h) - y * ppp}; };
    // Gives each finger a small pointer id, its slot in _fingers, in place of SDL's own id. A
    // finger keeps its slot while it is down, and -1 marks a free one: if fingers A and B hold 0
    // and 1 and A lifts, the next finger gets 0 while B stays 1.
    auto fingerId = [&](SDL_FingerID id) {
        auto it = std::find(_fingers.begin(), _fingers.end(), static_cast<long long>(id));
        if (it != _fingers.end()) return static_cast<int>(it - _fingers.begin());
        auto free = std::find(_fingers.begin(), _fingers.end(), -1LL);
        if (free != _fingers.end()) {
            *free = id;
            return static_cast<int>(free - _fingers.begin());
        }
        _fingers.push_back(id);
        return static_cast<int>(_fingers.size() - 1);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (const LifecycleEvent event = LifecycleOf(e); event != LifecycleEvent::None) {
            OnLifecycle(event);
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
            // Asks for the pointer's current position, in window points like the button events, so
            // the scroll goes to what lies under the mouse.
            SDL_GetMouseState(&mx, &my);
            input.phase = PointerPhase::Scroll;
            input.position = mousePoint(mx, my);
            // A flipped wheel reports its values with the opposite sign; this turns them back, so
            // a flipped y of -1 becomes 1.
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
            input.pointerId = fingerId(e.tfinger.fingerId);
            // Touch positions run from 0 to 1 across the window, starting at the top. On a 1080 by
            // 1920 screen, (0.5, 0.25) becomes (540, 1440).
            input.position = {e.tfinger.x * float(w), (1.0f - e.tfinger.y) * float(h)};
            Input::Queue(input);
            // Freed only after the release is queued, which still needs the id. Without this the
            // slots would pile up, as later touches may carry new SDL ids.
            if (e.type == SDL_FINGERUP) _fingers[input.pointerId] = -1;
            break;
        }
        default:
            break;
        }
    }
}

// --- Lifecycle -------------------------------------------------------------------------------------------

void UiSystem::OnLifecycle(LifecycleEvent event) {
    switch (event) {
    case LifecycleEvent::Background:
        Application::SetInBackground(true);
        break;
    case LifecycleEvent::Foreground:
        Application::SetInBackground(false);
        // A phone may have taken the context while the app was away.
        if (_display && !_display->MakeCurrent()) {
            std::string error;
            if (!LoseContext(&error)) Log::Error("The GL context could not be made again: " + error);
        }
        // Makes the next frame draw even if its list equals the last one shown, since the window
        // may not have kept its pixels.
        _presented.Forget();
        break;
    case LifecycleEvent::Exposed:
        _presented.Forget(); // the window's pixels may have been lost: draw the next frame
        break;
    case LifecycleEvent::Terminate:
        Application::Get().Quit();
        break;
    case LifecycleEvent::None:
        break;
    }
}

// Replaces the GL context and builds a new renderer in it. The first EnsureDisplay makes sure
// there is a display to work on; the second creates the renderer, since the old one was dropped.
// If the context cannot be made again, _renderer stays null and a later EnsureDisplay tries anew.
bool UiSystem::LoseContext(std::string* error) {
    if (!EnsureDisplay(error)) return false;
    // NOTE: the renderer goes first and without GL calls: its names belong to the context that
    // goes. Textures keep theirs until the next upload finds them made under another context.
    _renderer.reset();
    if (!_display->RecreateContext(error)) return false;
    _presented.Forget();
    return EnsureDisplay(error);
}

// --- Drawing only on change -------------------------------------------------------------------------------

void UiSystem::DrawIfChanged() {
    const Vec2 screen{float(Application::ScreenWidth()), float(Application::ScreenHeight())};
    CanvasRenderer::BuildDrawList(_drawList, screen);
    if (_presented.Matches(_drawList, int(screen.x), int(screen.y))) {
        _resting = true;
        return;
    }
    DrawBuiltList();
}

void UiSystem::WaitAtRest() {
    // Input, a resize or the window's close wake the loop at once; otherwise the next frame runs
    // RestInterval after the last one.
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t rest = static_cast<std::uint64_t>(RestInterval * double(frequency));
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // With a null event pointer SDL leaves the waking event in its queue, where the next
    // PumpPlatformEvents finds it.
    if (now - _lastPace < rest)
        SDL_WaitEventTimeout(nullptr, static_cast<int>((rest - (now - _lastPace)) * 1000 / frequency));
    _lastPace = SDL_GetPerformanceCounter();
}

// --- Drawing -------------------------------------------------------------------------------------------

bool UiSystem::HasWindow() const {
    return _window;
}

// Only asks for the new size; true means the request was made. Application learns the size in
// OnLateFrame, from the drawable the window then really has.
bool UiSystem::ResizeWindow(int width, int height, std::string* error) {
    if (!_window || !_display || !_display->Window()) {
        if (error) *error = "there is no window to resize (the run is headless)";
        return false;
    }
    SDL_SetWindowSize(_display->Window(), width, height);
    return true;
}

// Makes a display and renderer exist and the context current, creating what is missing. A windowed
// run opened its display at startup; a headless one gets an offscreen surface here, the first time
// something must be drawn. Whatever fails is reset, so the next call starts over instead of using
// a half-made object.
bool UiSystem::EnsureDisplay(std::string* error) {
    if (!_display) {
        _display = std::make_unique<Display>();
        if (!_display->Open(DisplayMode::Offscreen, Application::ScreenWidth(), Application::ScreenHeight(),
                            _settings.title, error)) {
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

void UiSystem::DrawFrame() {
    const Vec2 screen{float(Application::ScreenWidth()), float(Application::ScreenHeight())};
    CanvasRenderer::BuildDrawList(_drawList, screen);
    DrawBuiltList();
}

// Draws _drawList as it stands, so BuildDrawList must have run for the current screen size just
// before. On failure _frameDrawn is left alone.
void UiSystem::DrawBuiltList() {
    std::string error;
    if (!EnsureDisplay(&error)) {
        // Logged once, as a missing display would otherwise repeat this every frame.
        Log::Once(LogLevel::Error, "ui-display", "Drawing is off: " + error);
        return;
    }
    _renderer->Draw(_drawList, Application::ScreenWidth(), Application::ScreenHeight(), _settings.clearColor);
    _frameDrawn = true;
    ++_framesDrawn;
}

// Draws a frame now and returns its pixels, with their size in width and height. An empty result
// means failure.
std::vector<std::uint8_t> UiSystem::CaptureFrame(int& width, int& height, std::string* error) {
    width = Application::ScreenWidth();
    height = Application::ScreenHeight();
    if (Application::InBackground()) {
        if (error) *error = "the app is in the background: nothing is drawn until it comes back";
        return {};
    }
    if (!EnsureDisplay(error)) return {};
    if (!_window) {
        // The offscreen surface was made at the screen size; a different size needs a new one.
        int w = 0, h = 0;
        _display->DrawableSize(w, h);
        if (w != width || h != height) {
            // The renderer must release its objects while the old context is still current, so it
            // goes before the display. For example, a surface made at 1920x1080 is replaced once
            // the screen has become 1280x720.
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

bool UiSystem::SaveScreenshot(const std::string& file, std::string* error) {
    int w = 0, h = 0;
    auto pixels = CaptureFrame(w, h, error);
    if (pixels.empty()) return false;
    return WritePng(file, pixels, w, h, error);
}

// --- Tree dumps -----------------------------------------------------------------------------------------

namespace {

// Describes a node and, by recursion, everything below it. Inactive nodes are included and told
// apart by "active" and "activeSelf".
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
        // A component waiting to be destroyed is left out, so the dump shows what will remain.
        if (c->IsPendingDestroy()) continue;
        components.push_back(ComponentRegistry::NameOf(*c));
        if (auto* text = dynamic_cast<const Text*>(c.get())) {
            j["text"] = text->GetText();
            // What was laid out (in reference units, like the rectangle) and whether it fit, so a
            // test can tell a clipped or overflowing text from one that holds its box.
            const TextLayoutResult& layout = const_cast<Text*>(text)->Layout();
            const Rect b = layout.bounds;
            // All four corners are transformed, not just two, because under rotation the lowest
            // and highest points can come from any of them. The box around them is then converted
            // to reference units.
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
    // Written compactly on one line. Invalid UTF-8 in a name or text is replaced, where the
    // default handler would throw and lose the whole dump.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool UiSystem::SaveTreeDump(const std::string& file, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    out << DumpTree() << "\n";
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // seen by the check below.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    return true;
}

// --- Reference units --------------------------------------------------------------------------------------

float UiSystem::PixelsPerReferenceUnit() {
    const float screenWidth = float(std::max(Application::ScreenWidth(), 1));
    // Without a canvas that scales with the screen there is no design: a unit is a pixel.
    const std::optional<Vec2> design = CanvasScaler::DesignResolution();
    return design ? screenWidth / design->x : 1.0f;
}
Vec2 UiSystem::ReferenceToScreen(Vec2 units) {
    return units * PixelsPerReferenceUnit();
}
Vec2 UiSystem::ScreenToReference(Vec2 pixels) {
    return pixels / PixelsPerReferenceUnit();
}

// Takes the upright box around the node's corners, so a rotated node gives a rectangle larger than
// itself. World positions are treated as screen pixels here.
Rect UiSystem::ReferenceBounds(const Node& node) {
    const Rect r = Rect::Bounds(node.WorldCorners());
    const Vec2 a = ScreenToReference(r.Min()), b = ScreenToReference(r.Max());
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace engine
