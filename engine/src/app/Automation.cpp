/*
 * Runs the application from text commands read line by line from one stream, with answers written
 * to another. OnFrame reads and executes lines one after another, so the frame loop stands still
 * while it waits for input, until a command asks for frames to run. Those frames are counted down
 * in _framesLeft with no line read, and OnFrameEnd then sends the delayed answer. Other commands
 * are answered before the next line is read, so answers come in the order of the commands. The
 * session ends on quit, at the end of the input, or when an answer cannot be written.
 */
#include "app/Automation.h"

#include "app/TextNumbers.h"
#include "engine/app/UiSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScreenDrawing.h"
#include "platform/Window.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

// Words are separated by any run of whitespace and there is no quoting, so a path or file name
// with a blank in it arrives as two arguments.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Frame counts are ints; a run longer than that is no command (a signal still stops any run).
constexpr double MaxFrames = std::numeric_limits<int>::max();
// No command is anywhere near this long; a longer line is refused whole rather than split.
constexpr std::size_t MaxLineBytes = 64 * 1024;

// An empty line is still a Line; End means that the stream finished with nothing left to hand
// over.
enum class LineRead { Line, TooLong, End };

// One line of standard input, without its end ("\n" or "\r\n", which the limit does not count).
// A line over MaxLineBytes is read to its end and refused, so it gets one answer, not several.
LineRead ReadLine(std::FILE* in, std::string& line) {
    line.clear();
    bool tooLong = false;
    // An int, not a char: EOF must stay distinct from every byte value, 0xFF included.
    int c;
    while ((c = std::getc(in)) != EOF && c != '\n') {
        if (line.size() <= MaxLineBytes) // one byte more than a line may hold: perhaps its "\r"
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    // A last line without a newline is still returned as a Line; the call after it finds nothing
    // and reports End.
    if (c == EOF && line.empty() && !tooLong) return LineRead::End;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The buffer can hold 65537 bytes. If the last was "\r" it has just been removed and 65536
    // remain, which is allowed; if it was anything else the line is one byte too long.
    return tooLong || line.size() > MaxLineBytes ? LineRead::TooLong : LineRead::Line;
}

// A node by its path from a scene root ("Canvas/top/btn_stop"), in any loaded scene.
Node* FindByPath(std::string_view path) {
    // When several scenes hold the same path, the first one in LoadedScenes order wins.
    for (Scene* scene : SceneManager::LoadedScenes())
        if (Node* n = scene->FindPath(path)) return n;
    return nullptr;
}

// Dumped without indentation, and JSON escapes line breaks inside strings, so the answer stays on
// one line. Invalid UTF-8, possible in names and log texts, is replaced; the default handler would
// throw instead.
std::string Ok(const nlohmann::json& value) {
    return "ok " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string Error(const std::string& message) {
    return "error " + message;
}

const char* Help =
    "commands: find PATH | tap PATH | tap X Y | press X Y [ID] | move X Y [ID] | release X Y [ID] | "
    "advance SECONDS | frames N | screenshot FILE | stats | dump [FILE] | log | back | resize W H | time | "
    "background | foreground | lose-context | memory | quit";

} // namespace

AutomationDriver::AutomationDriver(ScreenDrawing* drawing, std::FILE* in, std::FILE* out)
    : _drawing(drawing), _in(in), _out(out) {
    // The console already writes every line on standard error (FrameLoop::Startup); `log` hands
    // them out again.
    _listener = Log::AddListener([this](LogLevel level, std::string_view text) {
        const char* tag = level == LogLevel::Error     ? "error"
                          : level == LogLevel::Warning ? "warning"
                                                       : "info";
        // The text is copied because the view need not outlive this call. Lines stay in _log;
        // NewLogLines moves an index over them.
        _log.push_back(std::string(tag) + " " + std::string(text));
    });
    // Sent unasked, so whoever drives the session reads this line before the answer to the first
    // command.
    Answer(std::string("ready ") + Help);
}

AutomationDriver::~AutomationDriver() {
    // The listener captured `this`, so it must be gone before the members it writes to are.
    Log::RemoveListener(_listener);
}

void AutomationDriver::OnFrameEnd() {
    // Waits for the end of the last counted frame, so the reported time and frame number include
    // all that the run did.
    if (!_answerWhenDone || _framesLeft > 0) return;
    _answerWhenDone = false;
    Answer(Ok({{"time", Time::UnscaledTime()}, {"frame", Time::FrameCount()}}));
}

// Writes one answer line. Once nobody reads the answers (standard output closed) the session is
// over, as when standard input closes.
bool AutomationDriver::Answer(const std::string& answer) {
    if (_outputClosed) return false;
    // Flushed after every line: the other side usually waits for the answer before it sends more,
    // and a buffered one would leave both waiting.
    if (std::fprintf(_out, "%s\n", answer.c_str()) >= 0 && std::fflush(_out) == 0) return true;
    _outputClosed = true;
    Log::Warning(std::string("Automation: the answers cannot be written (") + std::strerror(errno) +
                 "); the session ends");
    Application::Get().Quit();
    return false;
}

void AutomationDriver::OnFrame() {
    if (_outputClosed) return;
    // Counts down a run begun by an earlier command; lines that arrive meanwhile stay unread in
    // the stream.
    if (_framesLeft > 0) {
        --_framesLeft;
        return;
    }
    std::string line;
    for (LineRead read; (read = ReadLine(_in, line)) != LineRead::End;) {
        // Empty lines and "#" comments get no answer at all. An overlong line is answered with an
        // error even if it starts with "#".
        if (read == LineRead::Line && (line.empty() || line[0] == '#')) continue;
        std::string answer = read == LineRead::TooLong
                                 ? Error("the line is longer than " + std::to_string(MaxLineBytes) + " bytes")
                                 : Execute(line);
        // Stops before the next ReadLine, which could block and hold up the shutdown.
        if (Application::Get().IsQuitting()) {
            Answer(answer);
            return;
        }
        // Execute returned an empty answer and set the count. With "frames 3" the count drops to 2
        // here, to 1 and 0 in the next two frames, and OnFrameEnd of that third frame answers;
        // with "frames 1" the answer comes at the end of this very frame.
        if (_framesLeft > 0) {
            _answerWhenDone = true;
            --_framesLeft; // this frame is the first of them
            return;
        }
        if (!Answer(answer)) return;
    }
    Application::Get().Quit(); // standard input closed: the session is over
}

// Returns the whole answer line, or an empty string when frames must run first. Commands that test
// their argument count in the condition fall through to the "bad command" answer at the end when
// it does not match; the others report their own usage.
std::string AutomationDriver::Execute(const std::string& line) {
    // Answer prints through "%s", which would cut an echoed command off at the NUL.
    if (line.find('\0') != std::string::npos) return Error("the line holds a NUL byte");
    const std::vector<std::string> args = Split(line);
    if (args.empty()) return Error("empty command");
    const std::string& cmd = args[0];
    double value = 0;
    if (cmd == "find" && args.size() == 2) return Find(args[1]);
    if (cmd == "tap") return Tap(args);
    if (cmd == "press") return Pointer(args, 0);
    if (cmd == "move") return Pointer(args, 1);
    if (cmd == "release") return Pointer(args, 2);
    if (cmd == "advance" || cmd == "frames") {
        const std::string usage = cmd == "frames" ? "frames N: a whole number of frames from 0 to 2147483647"
                                                  : "advance S: seconds from 0 up to 2147483647 frames";
        if (args.size() != 2 || !ParseFinite(args[1], value) || value < 0) return Error(usage);
        // Without a fixed step, seconds are turned into frames at 60 per second, so "advance 2"
        // runs 120 frames.
        const double step = Time::FixedStep() > 0 ? Time::FixedStep() : 1.0 / 60;
        // Part of a step counts as a whole frame: 6.5 steps become 7. The small subtraction keeps
        // rounding noise from adding one, so 6.0000000001 steps stay 6.
        const double frames = cmd == "frames" ? value : std::ceil(value / step - 1e-6);
        // Refuses fractions such as "frames 2.5", and counts beyond an int, before the cast below,
        // where an out-of-range value would be undefined behaviour.
        if (frames != std::floor(frames) || frames > MaxFrames) return Error(usage);
        _framesLeft = static_cast<int>(frames);
        // Zero frames leave nothing to wait for, so that case is answered at once and the next
        // line is read in the same frame.
        return _framesLeft > 0 ? "" : Ok({{"time", Time::UnscaledTime()}});
    }
    if (cmd == "screenshot" && args.size() == 2) {
        std::string error;
        // The driver can be built with a null drawing, so each command that uses it checks first.
        if (!_drawing) return Error("there is no screen to take a picture of");
        if (!_drawing->SaveScreenshot(args[1], &error)) return Error(error);
        return Ok(args[1]);
    }
    if (cmd == "stats" && args.size() == 1) {
        if (!_drawing) return Error("there is no screen to draw");
        // Per draw call: the picture and glyph page it binds and how it treats the stencil, so a
        // screen's calls can be told apart.
        nlohmann::json calls = nlohmann::json::array();
        for (const DrawCommand& c : _drawing->LastDrawList().Commands()) {
            nlohmann::json textures = nlohmann::json::array();
            for (int slot = 0; slot < c.textureCount; ++slot)
                textures.push_back(c.textures[slot] ? c.textures[slot]->Name() : "white");
            calls.push_back({{"textures", textures},
                             {"stencil", c.stencil == StencilMode::Test   ? "test"
                                         : c.stencil == StencilMode::Push ? "push"
                                                                          : "pop"},
                             {"stencilLevel", c.stencilLevel},
                             {"scissored", c.scissored},
                             {"triangles", c.Triangles()}});
        }
        return Ok({{"drawCalls", _drawing->LastDrawCalls()},
                   {"frame", Time::FrameCount()},
                   {"uploadBytes", _drawing->LastDrawList().UploadBytes()},
                   {"calls", calls}});
    }
    if (cmd == "dump" && args.size() <= 2) {
        // The dump is already JSON text; passing it through Ok would wrap it in quotes as a single
        // string.
        if (args.size() == 1) return "ok " + UiSystem::DumpTree();
        std::string error;
        if (!UiSystem::SaveTreeDump(args[1], &error)) return Error(error);
        return Ok(args[1]);
    }
    if (cmd == "log" && args.size() == 1) return NewLogLines();
    if (cmd == "back" && args.size() == 1) {
        Input::RaiseBack();
        return Ok("back");
    }
    if (cmd == "resize") {
        double w = 0, h = 0;
        const std::string usage = "resize W H: the window's new size in points, 16 to 8192 each";
        // Whole numbers within these limits also make the casts to int below exact.
        if (args.size() != 3 || !ParseFinite(args[1], w) || !ParseFinite(args[2], h) || w != std::floor(w) ||
            h != std::floor(h) || w < 16 || h < 16 || w > 8192 || h > 8192)
            return Error(usage);
        std::string error;
        if (!_drawing) return Error("there is no window to resize");
        if (!Window::Resize(*_drawing, static_cast<int>(w), static_cast<int>(h), &error)) return Error(error);
        return Ok({{"width", w}, {"height", h}});
    }
    if (cmd == "time" && args.size() == 1)
        return Ok({{"time", Time::UnscaledTime()},
                   {"frame", Time::FrameCount()},
                   {"drawn", _drawing ? _drawing->FramesDrawn() : 0},
                   {"background", Application::InBackground()}});
    if ((cmd == "background" || cmd == "foreground") && args.size() == 1) {
        Application::SetInBackground(cmd == "background");
        return Ok(cmd);
    }
    if (cmd == "lose-context" && args.size() == 1) {
        std::string error;
        if (!_drawing) return Error("there is no GL context to lose");
        if (!_drawing->LoseContext(&error)) return Error(error);
        return Ok(cmd);
    }
    if (cmd == "memory" && args.size() == 1) {
        const Texture::HeldPixels held = Texture::Held();
        return Ok({{"texturePixels", held.bytes}, {"uploadedTexturePixels", held.uploadedBytes}});
    }
    if (cmd == "quit" && args.size() == 1) {
        Application::Get().Quit();
        return Ok("quit");
    }
    if (cmd == "help") return Ok(Help);
    return Error("bad command \"" + line + "\"; " + Help);
}

std::string AutomationDriver::Find(const std::string& path) {
    Node* node = FindByPath(path);
    if (!node) return Error("no node " + path);
    return Ok({{"path", node->Path()},
               {"active", node->ActiveInHierarchy()},
               {"activeSelf", node->ActiveSelf()},
               {"rect", [&] {
                    const Rect r = UiSystem::ReferenceBounds(*node);
                    return nlohmann::json{r.x, r.y, r.width, r.height};
                }()}});
}

std::string AutomationDriver::Tap(const std::vector<std::string>& args) {
    Vec2 screen;
    if (args.size() == 2) {
        Node* node = FindByPath(args[1]);
        if (!node) return Error("no node " + args[1]);
        if (!node->ActiveInHierarchy()) return Error("node " + args[1] + " is inactive");
        auto corners = node->WorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre. Only this point is
        // passed on, not the node: the tap goes to whatever the event system finds there.
        screen = (corners[0] + corners[2]) / 2;
        if (!std::isfinite(screen.x) || !std::isfinite(screen.y))
            return Error("node " + args[1] + " has no finite rectangle");
    } else if (args.size() == 3) {
        float x = 0, y = 0;
        if (!ParseFloat(args[1], x) || !ParseFloat(args[2], y)) return Error("tap X Y: numbers expected");
        screen = UiSystem::ReferenceToScreen({x, y});
    } else {
        return Error("tap PATH | tap X Y");
    }
    Input::Tap(screen);
    // Delivered now rather than next frame, so the handlers have run before the answer goes out.
    Input::Dispatch();
    Vec2 units = UiSystem::ScreenToReference(screen);
    // Two bare numbers become the JSON array [x, y]; only a list of pairs that each begin with a
    // string becomes an object.
    return Ok({units.x, units.y});
}

// The phase is 0 for press, 1 for move and 2 for release, as Execute passes it. Without an ID the
// pointer is 0, the same finger that Tap uses.
std::string AutomationDriver::Pointer(const std::vector<std::string>& args, int phase) {
    float x = 0, y = 0;
    double id = 0;
    if ((args.size() != 3 && args.size() != 4) || !ParseFloat(args[1], x) || !ParseFloat(args[2], y) ||
        (args.size() == 4 && !ParseWhole(args[3], INT32_MIN, INT32_MAX, id)))
        return Error(args[0] + " X Y [ID]: numbers expected, ID a whole number that fits 32 bits");
    const Vec2 screen = UiSystem::ReferenceToScreen({x, y});
    const int pointer = static_cast<int>(id);
    if (phase == 0) Input::Press(screen, pointer);
    if (phase == 1) Input::Move(screen, pointer);
    if (phase == 2) Input::Release(screen, pointer);
    Input::Dispatch();
    return Ok({x, y});
}

std::string AutomationDriver::NewLogLines() {
    nlohmann::json lines = nlohmann::json::array();
    // The index is kept between calls, so each line is handed out once: after five lines were
    // read, two new ones make the next `log` return just those two.
    for (; _logRead < _log.size(); ++_logRead)
        lines.push_back(_log[_logRead]);
    return Ok(lines);
}

} // namespace engine
