// The automation driver reading any bytes as its standard input: every line gets an answer and
// nothing it parses is cast out of range. Commands that write files (dump FILE, screenshot FILE)
// are left out, so the fuzzer cannot write where the input says.
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "app/Automation.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input, line;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    while (std::getline(lines, line)) {
        std::string first;
        std::istringstream(line) >> first;
        if (first == "dump" || first == "screenshot") continue;
        input += line + "\n";
    }
    if (input.empty()) input = "\n";
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    if (in && out) {
        engine::Log::SetConsole(engine::LogConsole::Off); // the `log` command still reads every line
        engine::AutomationDriver driver(nullptr, in, out);
        for (int frame = 0; frame < 64; ++frame) {
            driver.OnFrame();
            driver.OnFrameEnd();
        }
    }
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    engine::StaticReset::ResetAll();
    return 0;
}
