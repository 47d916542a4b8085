#pragma once
// The real executable as a child process driven through its automation commands (one command line
// out, one answer line back), and what the end-to-end tests read from its tree dumps.
#include "TrelixRunTest.h"
#include "data/TrelixScenePaths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A child process with its standard input and output connected to us.
class Child {
public:
    // With `errorFile`, the child's standard error goes to that file (what Java code in the game
    // prints lands there).
    explicit Child(const std::vector<std::string>& argv, const std::string& errorFile = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (!errorFile.empty())
                if (std::FILE* error = std::fopen(errorFile.c_str(), "w")) dup2(fileno(error), 2);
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

// Calls `visit` on every node of a tree dump.
inline void VisitNodes(const nlohmann::json& dump, const std::function<void(const nlohmann::json&)>& visit) {
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        visit(node);
        if (node.contains("children"))
            for (const auto& child : node["children"])
                walk(child);
    };
    if (!dump.contains("scenes")) return;
    for (const auto& scene : dump["scenes"]) // references into the dump, which NodeAt hands out
        if (scene.contains("nodes"))
            for (const auto& root : scene["nodes"])
                walk(root);
}

inline const nlohmann::json* NodeAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* found = nullptr;
    VisitNodes(dump, [&](const nlohmann::json& node) {
        if (!found && node.value("path", "") == path) found = &node;
    });
    return found;
}

namespace Paths = TrelixPort::ScenePaths;
using TrelixPort::Prop;

// The automation's path of an authored node of the scene shown, named by its path from the scene's
// canvas (or from its `parent` there) in the scene path table.
inline std::string OnCanvas(std::string_view path) {
    return "Canvas/" + std::string(path);
}
inline std::string OnCanvas(std::string_view parent, std::string_view path) {
    return OnCanvas(Paths::Under(parent, path));
}
// The same on the canvas the pause popup moves to when it first opens.
inline std::string OnPauseCanvas(std::string_view path) {
    return "TrelixPauseCanvas/" + std::string(path);
}

// An automation answer that is not an error.
inline bool Ok(const std::string& answer) {
    return answer.rfind("ok", 0) == 0;
}

inline bool Shown(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* node = NodeAt(dump, path);
    return node && node->value("active", false);
}

inline std::string TextAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* node = NodeAt(dump, path);
    return node ? node->value("text", "") : "<no node " + path + ">";
}

// Every animal node of the active phase: "Canvas/.../Phase_X/Animal_<i>_<type>" by index.
inline std::vector<std::string> AnimalPaths(const nlohmann::json& dump) {
    std::vector<std::string> paths;
    VisitNodes(dump, [&](const nlohmann::json& node) {
        const std::string name = node.value("name", "");
        const std::string path = node.value("path", "");
        size_t index = 0, digits = 0;
        if (name.rfind("Animal_", 0) != 0 || path.find("/RuntimeLevel/") == std::string::npos) return;
        for (char c : name.substr(7)) {
            if (c < '0' || c > '9') break;
            index = index * 10 + size_t(c - '0');
            ++digits;
        }
        if (digits == 0 || name.size() <= 7 + digits || name[7 + digits] != '_') return;
        if (paths.size() <= index) paths.resize(index + 1);
        paths[index] = path;
    });
    return paths;
}

// A run of the game executable with this test's preferences and log.
class TrelixGameRun : public TrelixRunTest {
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

    // Advances the game by `step` seconds until a new log line contains `text` (or `limit` passes).
    bool AdvanceUntilLog(Child& game, const std::string& text, double limit, double step = 0.1) {
        for (double t = 0; t < limit; t += step) {
            if (_log.find(text) != std::string::npos) return true;
            game.Ask("advance " + std::to_string(step));
            _log += game.Ask("log");
        }
        return _log.find(text) != std::string::npos;
    }

    // From the game's start to the first level's board, past its entrance.
    void EnterBoard(Child& game) {
        _log.clear();
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        ASSERT_EQ(game.Ask("tap " + OnCanvas(Paths::Start::StartButton)).rfind("ok", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
        game.Ask("advance 0.5");
    }

    // The tap order the level tool finds for each phase of a level (of the shipped set unless a
    // file is given), as animal indices.
    std::vector<std::vector<int>> Solve(const std::string& level,
                                        const std::string& file = TRELIX_RESOURCE_DIR
                                        "/Trelix/Data/levels.json") const {
        std::string command = std::string(TRELIX_BINARY_DIR) + "/tools/levels/trelix-levels solve " + file +
                              " --level " + level + " > " + (_dir / "solve.txt").string();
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

    // After the phase's entrance, taps its animals in the order given (indices into AnimalPaths),
    // each to the end of its run.
    void PlayPhase(Child& game, const std::vector<int>& taps) {
        game.Ask("advance 0.5"); // the entrance
        auto paths = AnimalPaths(Dump(game));
        for (int index : taps) {
            ASSERT_LT(static_cast<size_t>(index), paths.size());
            std::string answer = game.Ask("tap " + paths[index]);
            EXPECT_EQ(answer.rfind("ok", 0), 0u) << answer;
            game.Ask("advance 0.8"); // an escape takes 0.72 s, a bump at most 0.63
        }
    }

    static nlohmann::json Dump(Child& game) {
        std::string dump = game.Ask("dump");
        EXPECT_EQ(dump.rfind("ok ", 0), 0u);
        return nlohmann::json::parse(dump.size() > 3 ? dump.substr(3) : "{}", nullptr, false);
    }

    std::string _log;
};
