// The engine demo run as a program: a headless screenshot whose ink lies inside the rectangles the
// tree dump reports (and nowhere else), the automation driver's line protocol, and replayed input.

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/testing/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Rect;

namespace {

const std::string Demo = std::string(TRELIX_BINARY_DIR) + "/tools/engine-demo/engine-demo";

// A folder of the test's own, unique on the machine; the demo's preferences live in it too, never
// in the user's real preference folder.
struct TempDir {
    engine::testing::TempFolder folder{"trelix-ui-e2e-"};
    std::string operator/(const char* name) const { return (folder.Path() / name).string(); }
};

// Runs the demo headless; its output goes to `logFile` and its preferences next to it. The log
// (standard error) goes there too, unless `errors` sends it elsewhere.
int RunDemo(const std::string& args, const std::string& logFile, const std::string& errors = "2>&1") {
    std::string prefs = (fs::path(logFile).parent_path() / "prefs").string();
    std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + Demo + " --headless --prefs " +
                          prefs + " " + args + " > " + logFile + " " + errors;
    return std::system(command.c_str());
}

std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Finds a node by its path in a tree dump.
const nlohmann::json* FindNode(const nlohmann::json& nodes, const std::string& path) {
    for (const auto& n : nodes) {
        if (n["path"] == path) return &n;
        if (auto* found = FindNode(n["children"], path)) return found;
    }
    return nullptr;
}

struct Frame {
    std::shared_ptr<engine::Texture> png;
    nlohmann::json tree;

    Rect NodeRect(const std::string& path) const {
        for (const auto& scene : tree["scenes"])
            if (auto* n = FindNode(scene["nodes"], path)) {
                const auto& r = (*n)["rect"];
                return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            }
        ADD_FAILURE() << "no node " << path << " in the dump";
        return {};
    }
    // Ink: any colour clearly different from the demo's cream background. (x, y) with y up.
    bool Ink(int x, int y) const {
        const std::uint8_t* p = png->Pixels() + ((png->Height() - 1 - y) * png->Width() + x) * 4;
        auto far = [](int a, int b) { return std::abs(a - b) > 12; };
        return far(p[0], 240) || far(p[1], 235) || far(p[2], 219);
    }
    engine::Color32 At(int x, int y) const {
        const std::uint8_t* p = png->Pixels() + ((png->Height() - 1 - y) * png->Width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    int InkIn(Rect r) const {
        int count = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(png->Height(), int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(png->Width(), int(r.x + r.width)); ++x)
                count += Ink(x, y);
        return count;
    }
};

Rect Grow(Rect r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

} // namespace

TEST(UiDemo, HeadlessScreenshotShowsEveryElementInsideItsRectangle) {
    TempDir dir;
    const std::string png = dir / "demo.png", tree = dir / "demo.json", log = dir / "log.txt";
    ASSERT_EQ(RunDemo("--screenshot 0.2=" + png + " --dump-tree 0.2=" + tree + " --seconds 0.3", log), 0)
        << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("Screenshot " + png), std::string::npos) << ReadFile(log);
    Frame f;
    std::string error;
    f.png = engine::Texture::LoadFile(png, &error);
    ASSERT_TRUE(f.png) << error;
    ASSERT_EQ(f.png->Width(), 750);
    ASSERT_EQ(f.png->Height(), 1334);
    f.tree = nlohmann::json::parse(ReadFile(tree));

    // Where ink may be: each element's rectangle, texts with a few pixels for overhang, outline
    // and shadow. The picture keeps its 2:1 aspect, so only the middle half of its square box.
    Rect box = f.NodeRect("Canvas/AspectBox");
    const Rect picture{box.x, box.y + box.height / 4, box.width, box.height / 2};
    struct Element {
        const char* name;
        Rect rect;
        float minInk; // fraction of the rectangle
    };
    const Element elements[] = {
        {"Title24", Grow(f.NodeRect("Canvas/Title24"), 4), 0.05f},
        {"Title36", Grow(f.NodeRect("Canvas/Title36"), 4), 0.05f},
        {"Title52", Grow(f.NodeRect("Canvas/Title52"), 4), 0.08f},
        {"Bold", Grow(f.NodeRect("Canvas/Bold"), 4), 0.08f},
        {"Outlined", Grow(f.NodeRect("Canvas/Outlined"), 8), 0.08f},
        {"picture", Grow(picture, 1), 0.95f},
        {"scroll viewport", Grow(f.NodeRect("Canvas/ScrollView/Viewport"), 1), 0.95f},
        {"group", Grow(f.NodeRect("Canvas/Group"), 1), 0.95f},
        {"rotated", Grow(f.NodeRect("Canvas/Rotated"), 1), 0.45f},
    };
    for (const auto& e : elements)
        EXPECT_GT(f.InkIn(e.rect), e.minInk * e.rect.width * e.rect.height) << e.name;
    int stray = 0;
    for (int y = 0; y < 1334; ++y)
        for (int x = 0; x < 750; ++x) {
            if (!f.Ink(x, y)) continue;
            bool inside = false;
            for (const auto& e : elements)
                inside = inside || e.rect.Contains({x + 0.5f, y + 0.5f});
            stray += !inside;
        }
    EXPECT_EQ(stray, 0) << "ink outside every element";

    // The list's content reaches far past its viewport, and nothing of it shows there.
    const Rect view = f.NodeRect("Canvas/ScrollView/Viewport"),
               content = f.NodeRect("Canvas/ScrollView/Viewport/Content");
    EXPECT_GT(content.y + content.height, view.y + view.height + 100);
    EXPECT_LT(content.y, view.y - 100);
    EXPECT_EQ(f.InkIn({view.x, view.y + view.height + 1, view.width, 20}), 0);
    EXPECT_EQ(f.InkIn({view.x, view.y - 70, view.width, 68}), 0);

    // Half transparency: neither the panel's pure blue nor the stripes' pure yellow shows.
    const Rect group = f.NodeRect("Canvas/Group");
    int pure = 0;
    for (int y = int(group.y) + 2; y < int(group.y + group.height) - 2; ++y)
        for (int x = int(group.x) + 2; x < int(group.x + group.width) - 2; ++x) {
            engine::Color32 c = f.At(x, y);
            pure += (c.b > 215 && c.r < 40) || (c.r > 230 && c.g > 200 && c.b < 60);
        }
    EXPECT_EQ(pure, 0);

    // Rotation by 30 degrees: a rotated corner is inked, the unrotated corner is not.
    const Rect rotated = f.NodeRect("Canvas/Rotated");
    const engine::Vec2 c = rotated.Center();
    EXPECT_TRUE(f.Ink(int(c.x - 125), int(c.y + 33)));
    EXPECT_FALSE(f.Ink(int(c.x + 95), int(c.y + 95)));
}

TEST(UiDemo, AutomationDriverAnswersLineCommands) {
    TempDir dir;
    const std::string commands = dir / "commands.txt", out = dir / "out.txt", shot = dir / "shot.png";
    {
        std::ofstream c(commands);
        c << "find Canvas/Bold\n"
          << "find Canvas/Nope\n"
          << "advance 0.5\n"
          << "find Canvas/ScrollView/Viewport/Content\n"
          << "press 560 680\n"
          << "move 560 700\n"
          << "move 560 760\n"
          << "release 560 760\n"
          << "frames 2\n"
          << "find Canvas/ScrollView/Viewport/Content\n"
          << "tap Canvas/Bold\n"
          << "screenshot " << shot << "\n"
          << "bogus\n"
          << "log\n"
          << "time\n"
          << "quit\n";
    }
    ASSERT_EQ(RunDemo("--automation < " + commands, out, "2>/dev/null"), 0); // the answers alone
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(out));
    for (std::string l; std::getline(in, l);)
        if (l.rfind("ok", 0) == 0 || l.rfind("error", 0) == 0 || l.rfind("ready", 0) == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), 17u) << ReadFile(out);
    EXPECT_EQ(lines[0].rfind("ready", 0), 0u);
    auto json = [&](int i) { return nlohmann::json::parse(lines[i].substr(3)); };
    auto bold = json(1);
    EXPECT_TRUE(bold["active"].get<bool>());
    EXPECT_EQ(bold["rect"], nlohmann::json({25, 870, 340, 64}));
    EXPECT_EQ(lines[2], "error no node Canvas/Nope");
    EXPECT_NEAR(json(3)["time"].get<double>(), 0.5, 0.02);
    const float before = json(4)["rect"][1].get<float>();
    const float after = json(10)["rect"][1].get<float>();
    EXPECT_NEAR(after - before, 60, 1.5f) << "the drag moved the list up by what followed the threshold";
    EXPECT_EQ(json(12), shot);
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(lines[13].rfind("error bad command", 0), 0u);
    EXPECT_TRUE(json(14).is_array());
    EXPECT_GT(json(15)["time"].get<double>(), 0.5);
    EXPECT_EQ(lines[16], "ok \"quit\"");
}

// Every line gets exactly one answer, and a line that cannot be carried out is an error: each of
// these was once split into several answers, left unanswered, or cast out of range.
TEST(UiDemo, AutomationDriverRefusesMalformedLinesWithOneErrorEach) {
    TempDir dir;
    const std::string commands = dir / "commands.txt", out = dir / "out.txt";
    const std::vector<std::string> refused = {
        "find " + std::string(70000, 'x'), // longer than a line may be
        std::string("\0time", 5),          // starts with NUL
        "advance 1e9",
        "frames 3e9",
        "frames 2.5",
        "frames -1",
        "press 10 10 2147483648",
        "release 10 10 1e300",
    };
    {
        std::ofstream c(commands, std::ios::binary);
        for (const std::string& line : refused)
            c << line << "\n";
        c << "time\nquit\n";
    }
    ASSERT_EQ(RunDemo("--automation < " + commands, out, "2>/dev/null"), 0); // the answers alone
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(out));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), refused.size() + 3) << ReadFile(out); // ready, the refusals, time, quit
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind("error ", 0), 0u) << refused[i].substr(0, 40) << " -> " << lines[i + 1];
    EXPECT_EQ(lines[refused.size() + 1].rfind("ok {", 0), 0u);
}

// The limit is on a line's content: a line of the limit's length ending in "\r\n" was once refused.
TEST(UiDemo, AutomationLinesUpToTheLimitAreTakenWithEitherLineEnd) {
    TempDir dir;
    const std::string commands = dir / "commands.txt", out = dir / "out.txt";
    const std::string atLimit = "find " + std::string(65536 - 5, 'x'), overLimit = atLimit + "x";
    {
        std::ofstream c(commands, std::ios::binary);
        c << atLimit << "\n"
          << atLimit << "\r\n"
          << overLimit << "\n"
          << overLimit << "\r\n"
          << "quit\r\n";
    }
    ASSERT_EQ(RunDemo("--automation < " + commands, out, "2>/dev/null"), 0);
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(out));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l.substr(0, 20));
    const std::vector<std::string> expected{"ready commands: find", "error no node xxxxxx",
                                            "error no node xxxxxx", "error the line is lo",
                                            "error the line is lo", "ok \"quit\""};
    EXPECT_EQ(lines, expected);
}

// Nobody reads the answers any more: the session ends as when its commands end, shut down cleanly,
// where the first answer written once killed the run with SIGPIPE.
TEST(UiDemo, AnAutomationRunWhoseOutputIsClosedEndsCleanly) {
    TempDir dir;
    const std::string commands = dir / "commands.txt", errors = dir / "errors.txt";
    std::ofstream(commands) << "time\nadvance 0.2\ntime\n";
    int answers[2];
    ASSERT_EQ(pipe(answers), 0);
    close(answers[0]); // the reader has gone before the first answer
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!freopen(commands.c_str(), "r", stdin) || !freopen(errors.c_str(), "w", stderr)) _exit(126);
        dup2(answers[1], 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string prefs = dir / "prefs";
        execl(Demo.c_str(), Demo.c_str(), "--headless", "--automation", "--prefs", prefs.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(answers[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(errors).find("the answers cannot be written"), std::string::npos) << ReadFile(errors);
}

TEST(UiDemo, TreeDumpsGiveReferenceUnitsAtEveryScreenSize) {
    TempDir dir;
    // Half the design width: pixels are half a unit, yet the dump reads as at 750 wide (it once
    // gave pixels there, so the same node read differently from `find`).
    const std::string tree = dir / "tree.json", log = dir / "log.txt";
    ASSERT_EQ(RunDemo("--screen-size 375x667 --dump-tree 0.1=" + tree + " --seconds 0.2", log), 0)
        << ReadFile(log);
    auto dump = nlohmann::json::parse(ReadFile(tree));
    EXPECT_EQ(dump["screen"], nlohmann::json({375, 667}));
    const nlohmann::json* bold = nullptr;
    for (const auto& scene : dump["scenes"])
        if (!bold) bold = FindNode(scene["nodes"], "Canvas/Bold");
    ASSERT_TRUE(bold);
    EXPECT_EQ((*bold)["rect"], nlohmann::json({25, 870, 340, 64}));
}

TEST(UiDemo, ReplayedInputDragsTheList) {
    TempDir dir;
    const std::string input = dir / "input.txt", before = dir / "before.json", after = dir / "after.json",
                      log = dir / "log.txt";
    {
        std::ofstream i(input);
        i << "# time action x y (reference units)\n"
          << "0.10 press 560 680\n"
          << "0.12 move 560 700\n"
          << "0.14 move 560 780\n"
          << "0.16 release 560 780\n";
    }
    ASSERT_EQ(RunDemo("--input " + input + " --dump-tree 0.05=" + before + " --dump-tree 0.5=" + after +
                          " --seconds 0.6",
                      log),
              0)
        << ReadFile(log);
    auto y = [](const std::string& file) {
        auto tree = nlohmann::json::parse(ReadFile(file));
        for (const auto& scene : tree["scenes"])
            if (auto* n = FindNode(scene["nodes"], "Canvas/ScrollView/Viewport/Content"))
                return (*n)["rect"][1].get<float>();
        return 0.0f;
    };
    EXPECT_GT(y(after) - y(before), 70); // dragged 80 past the threshold (and then clamped or glided)

    // A malformed script is refused with its line, and the run ends with an error code.
    {
        std::ofstream i(input);
        i << "0.1 press 1 2\n0.2 jump 3 4\n";
    }
    EXPECT_NE(RunDemo("--input " + input + " --seconds 0.1", log), 0);
    EXPECT_NE(ReadFile(log).find("input.txt:2"), std::string::npos) << ReadFile(log);
    // A pointer id that fits no int is malformed too (it was cast out of range).
    {
        std::ofstream i(input);
        i << "0.1 press 1 2\n0.2 release 1 2 1e300\n";
    }
    EXPECT_NE(RunDemo("--input " + input + " --seconds 0.1", log), 0);
    EXPECT_NE(ReadFile(log).find("input.txt:2"), std::string::npos) << ReadFile(log);
}
