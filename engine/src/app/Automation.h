#pragma once
// The automation driver: line commands on standard input, one answer line each on standard
// output ("ok <json>" or "error <message>"). Commands that look or act run at once; "advance" and
// "frames" let the game run and answer when the frames are done. See README for the commands.

#include "engine/math/Math.h"

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class ScreenDrawing;

class AutomationDriver {
public:
    // drawing takes the screenshots and holds the window; without one (the fuzzer) both are errors.
    AutomationDriver(ScreenDrawing* drawing, std::FILE* in, std::FILE* out);
    ~AutomationDriver();

    // Called at the start of every frame: blocks reading commands until one lets frames run.
    void OnFrame();
    // Called at the end of every frame: answers a finished "advance" or "frames".
    void OnFrameEnd();
    // Runs one command line and returns its answer (without the newline); frames to run are
    // added to FramesPending().
    std::string Execute(const std::string& line);
    int FramesPending() const { return _framesLeft; }

private:
    std::string Find(const std::string& path);
    std::string Tap(const std::vector<std::string>& args);
    std::string Pointer(const std::vector<std::string>& args, int phase);
    std::string NewLogLines();
    bool Answer(const std::string& answer);

    ScreenDrawing* _drawing;
    std::FILE* _in;
    std::FILE* _out;
    int _framesLeft{0};
    bool _answerWhenDone{false};
    bool _outputClosed{false};
    std::vector<std::string> _log;
    std::size_t _logRead{0};
    int _listener{-1};
};

} // namespace engine
