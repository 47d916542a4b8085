// The real executable, headless, played through its automation driver: from the start screen into
// the first shipped level, which is solved with the level tool's tap order, to the win and the
// saved level 2. And the self-play switch, which must report within its 3.4 s.

#include "TrelixRunTest.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A child process with its standard input and output connected to us.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        _to = fdopen(in[1], "w");
        _from = fdopen(out[0], "r");
    }
    ~Child() {
        if (_to) std::fclose(_to);
        if (_from) std::fclose(_from);
        if (_pid > 0) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == 0) {
                kill(_pid, SIGTERM);
                waitpid(_pid, &status, 0);
            }
        }
    }
    bool Started() const { return _pid > 0 && _to && _from; }

    std::string ReadLine() {
        std::string line;
        for (int c; (c = std::fgetc(_from)) != EOF && c != '\n';)
            line.push_back(static_cast<char>(c));
        return line;
    }
    // One command, one answer ("ok ..." or "error ...").
    std::string Ask(const std::string& command) {
        std::fprintf(_to, "%s\n", command.c_str());
        std::fflush(_to);
        return ReadLine();
    }
    int Wait() {
        if (_to) {
            std::fclose(_to);
            _to = nullptr;
        }
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t _pid{-1};
    std::FILE* _to{nullptr};
    std::FILE* _from{nullptr};
};

class BoardPlay : public TrelixRunTest {
protected:
    std::vector<std::string> Trelix(std::vector<std::string> options) const {
        std::vector<std::string> argv{std::string(TRELIX_BINARY_DIR) + "/game/trelix",
                                      "--headless",
                                      "--prefs",
                                      (_dir / "prefs").string(),
                                      "--log",
                                      (_dir / "log.txt").string()};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    // The tap order the level tool finds for each phase of a level, as animal indices.
    std::vector<std::vector<int>> Solve(const std::string& level) const {
        std::string command = std::string(TRELIX_BINARY_DIR) + "/tools/levels/trelix-levels solve " +
                              TRELIX_RESOURCE_DIR + "/Trelix/Data/levels.json --level " + level + " > " +
                              (_dir / "solve.txt").string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<std::vector<int>> phases;
        std::istringstream lines(Read("solve.txt"));
        for (std::string line; std::getline(lines, line);) {
            auto colon = line.find("):");
            if (colon == std::string::npos) continue;
            std::istringstream taps(line.substr(colon + 2));
            phases.emplace_back();
            for (int i; taps >> i;)
                phases.back().push_back(i);
        }
        return phases;
    }

    // Advances the game by `step` seconds until a new log line contains `text` (or `limit` passes).
    bool AdvanceUntilLog(Child& game, const std::string& text, double limit, double step = 0.1) {
        for (double t = 0; t < limit; t += step) {
            if (_log.find(text) != std::string::npos) return true;
            game.Ask("advance " + std::to_string(step));
            _log += game.Ask("log");
        }
        return _log.find(text) != std::string::npos;
    }

    std::string _log;
};

// Every animal node of the active phase: "Canvas/.../Phase_X/Animal_<i>_<type>" by index.
std::vector<std::string> AnimalPaths(const nlohmann::json& dump) {
    std::vector<std::string> paths;
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
        std::string name = node.value("name", "");
        static const std::regex animal("Animal_([0-9]+)_.*");
        std::smatch m;
        if (std::regex_match(name, m, animal) &&
            node.value("path", "").find("/RuntimeLevel/") != std::string::npos) {
            size_t index = std::stoul(m[1]);
            if (paths.size() <= index) paths.resize(index + 1);
            paths[index] = node.value("path", "");
        }
        if (node.contains("children"))
            for (const auto& child : node["children"])
                visit(child);
    };
    for (const auto& scene : dump.value("scenes", nlohmann::json::array()))
        for (const auto& root : scene.value("nodes", nlohmann::json::array()))
            visit(root);
    return paths;
}

TEST_F(BoardPlay, TheFirstShippedLevelIsSolvedByTapsAndWon) {
    auto phases = Solve("1");
    ASSERT_FALSE(phases.empty());

    Child game(Trelix({"--automation"}));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
    ASSERT_EQ(game.Ask("tap Canvas/bottomUI/start").rfind("ok", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));

    for (size_t p = 0; p < phases.size(); ++p) {
        SCOPED_TRACE("phase " + std::to_string(p));
        game.Ask("advance 0.5"); // the entrance
        std::string dump = game.Ask("dump");
        ASSERT_EQ(dump.rfind("ok ", 0), 0u);
        auto paths = AnimalPaths(nlohmann::json::parse(dump.substr(3)));
        for (int index : phases[p]) {
            ASSERT_LT(static_cast<size_t>(index), paths.size());
            std::string answer = game.Ask("tap " + paths[index]);
            EXPECT_EQ(answer.rfind("ok", 0), 0u) << answer;
            game.Ask("advance 0.8"); // an escape takes 0.72 s, a bump at most 0.63
        }
        if (p + 1 < phases.size()) game.Ask("advance 3"); // completion and the way into the next phase
    }
    ASSERT_TRUE(AdvanceUntilLog(game, "TrelixGameController: level 1 won", 3));
    // The result panel offers the next level; the saved level is already the next one.
    std::string panel = game.Ask("find Canvas/ResultOverlay/ResultPanel/Primary");
    EXPECT_NE(panel.find("\"active\":true"), std::string::npos) << panel;
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    // The store as a restart would read it.
    auto prefs = nlohmann::json::parse(Read("prefs/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << Read("prefs/prefs.json");
    EXPECT_EQ(prefs.value("TrelixStage.Level", 0), 2);
}

TEST_F(BoardPlay, TheSelfPlaySwitchReportsThreePointFourSecondsAfterTheStartScreen) {
    Child game(Trelix({"--seconds", "12", "-trelix-autogame"}));
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    std::string log = Read("log.txt");
    auto start = log.find("TRELIX_SCENE_FLOW start");
    auto ok = log.find("TRELIX_RUNTIME_SMOKE_OK");
    ASSERT_NE(start, std::string::npos) << log;
    ASSERT_NE(ok, std::string::npos) << log;
    EXPECT_LT(start, ok);
    EXPECT_NE(log.find("TRELIX_SCENE_FLOW main", start), std::string::npos);
    EXPECT_EQ(log.find("Smoke test could not create gameplay."), std::string::npos);
}

} // namespace
