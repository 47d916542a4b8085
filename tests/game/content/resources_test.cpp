// Every resource the game names resolves to a real file: the "Trelix/..." literals of the game's
// code, the resource paths inside its scenes and data files, and the paths it builds from parts
// (listed in fixtures/resource-paths.txt).

#include "content_scan.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace TrelixContent;

// Gathers the resource paths the game can ask for from three places and fails when one has no file
// behind it. Literals from the code and strings from the shipped JSON go into a map of whole
// paths, while code literals that are finished at run time go into a map of prefixes; a hand-kept
// list supplies the finished forms of built paths. Whole paths are resolved through the engine's
// own lookup, and prefixes are matched against directory entries. The last two tests check the
// list expansion and the literal scanner themselves, because either could find nothing and leave
// the main check passing.
const std::vector<std::string> Extensions{".png", ".json", ".wav", ".ogg", ".otf", ".ttf", ".ttc", ".txt"};

class ContentResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Root and cache are static state of Resources, so both are set anew before each test and
        // no result depends on what ran earlier.
        engine::Resources::SetRoot(ResourceRoot().string());
        engine::Resources::ClearCache();
    }

    static bool Resolves(const std::string& path) {
        return !engine::Resources::Resolve(path, Extensions).empty();
    }

    // A path completed at run time ("Trelix/Skins/" + n): some file must start with it.
    static bool PrefixMatches(const std::string& prefix) {
        fs::path dir = ResourceRoot() / fs::path(prefix).parent_path();
        // A prefix ending in a slash has no name part, so the empty stem matches the first entry
        // found: "Trelix/Skins/" only needs a directory that isn't empty. "Trelix/Skins/a" would
        // need an entry in the same directory whose name begins with "a".
        std::string stem = prefix.back() == '/' ? "" : fs::path(prefix).filename().string();
        // Iterating a directory that doesn't exist would throw; returning false lets the prefix be
        // reported like any other miss.
        if (!fs::is_directory(dir)) return false;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(stem, 0) == 0) return true;
        return false;
    }

    // Expands "{1..3}" and "{a,b}" (one group per call, recursively).
    static std::vector<std::string> Expand(const std::string& pattern) {
        size_t open = pattern.find('{');
        if (open == std::string::npos) return {pattern};
        size_t close = pattern.find('}', open);
        std::string head = pattern.substr(0, open), body = pattern.substr(open + 1, close - open - 1),
                    tail = pattern.substr(close + 1);
        std::vector<std::string> choices;
        // A range includes both ends, so "{1..3}" gives 1, 2 and 3, while a descending range gives
        // no path at all.
        if (size_t dots = body.find(".."); dots != std::string::npos) {
            for (int v = std::stoi(body.substr(0, dots)); v <= std::stoi(body.substr(dots + 2)); ++v)
                choices.push_back(std::to_string(v));
        } else {
            std::stringstream s(body);
            for (std::string c; std::getline(s, c, ',');)
                choices.push_back(c);
        }
        std::vector<std::string> out;
        // Only the leftmost group is replaced here and the recursion handles the rest, so the
        // leftmost varies slowest: "a{x,y}b{1..2}" becomes "axb{1..2}" and "ayb{1..2}", then axb1,
        // axb2, ayb1, ayb2.
        for (const auto& c : choices)
            for (auto& e : Expand(head + c + tail))
                out.push_back(std::move(e));
        return out;
    }

    // Paths in `built` must resolve. Paths in `owed` are excused when code or data names them and
    // no file exists yet.
    struct Listed {
        std::vector<std::string> built;
        std::set<std::string> owed;
    };

    static Listed ReadList() {
        Listed l;
        std::stringstream s(ReadFile(TestData() / "resource-paths.txt"));
        for (std::string line; std::getline(s, line);) {
            if (line.empty() || line[0] == '#') continue;
            // The path starts after the five characters of "owed ". It is stored as written,
            // without expansion, so each owed path needs its own line.
            if (line.rfind("owed ", 0) == 0)
                l.owed.insert(line.substr(5));
            else
                for (auto& p : Expand(line))
                    l.built.push_back(std::move(p));
        }
        return l;
    }
};

TEST_F(ContentResources, EveryPathNamedInCodeScenesAndDataResolves) {
    Listed list = ReadList();
    // emplace keeps the first entry, so a path named in several places is reported once, with the
    // place where it was first seen.
    std::map<std::string, std::string> paths;    // path -> where it was found
    std::map<std::string, std::string> prefixes; // run-time completed prefix -> where
    for (const auto& file : GameSources())
        for (const auto& lit : CppStringLiterals(ReadFile(file))) {
            if (lit.text.rfind("Trelix/", 0) != 0) continue;
            std::string where = fs::relative(file, RepoRoot()).string() + ":" + std::to_string(lit.line);
            (lit.concatenated || lit.text.back() == '/' ? prefixes : paths).emplace(lit.text, where);
        }
    // Counts every occurrence, repeats included, so it measures how much the scan saw and not how
    // many distinct paths there are.
    size_t fromData = 0;
    for (const auto& file : ShippedJson()) {
        auto doc = nlohmann::json::parse(ReadFile(file), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << fs::relative(file, RepoRoot()) << " is not valid JSON";
        std::vector<std::string> strings;
        JsonStrings(doc, strings);
        for (auto& s : strings)
            if (s.rfind("Trelix/", 0) == 0 && s.back() != '/') {
                paths.emplace(s, fs::relative(file, RepoRoot()).string());
                ++fromData;
            }
    }
    // The scan must see the shipped data: the catalog's pictures and the skeleton library alone name dozens.
    EXPECT_GE(fromData, 30u);

    // Misses are collected into one string so a single run names them all. The owed list excuses
    // whole paths only, not prefixes or listed built paths.
    std::string missing;
    for (const auto& [path, where] : paths)
        if (!Resolves(path) && !list.owed.count(path)) missing += "\n  " + path + "  (" + where + ")";
    for (const auto& [prefix, where] : prefixes)
        if (!PrefixMatches(prefix))
            missing += "\n  " + prefix + "...  (" + where + ", completed at run time)";
    for (const auto& path : list.built)
        if (!Resolves(path)) missing += "\n  " + path + "  (fixtures/resource-paths.txt)";
    EXPECT_TRUE(missing.empty()) << "resource paths without a file under resources/:" << missing;
}

TEST_F(ContentResources, RunTimeListExpandsItsRanges) {
    // The list is the only place that names these paths; a broken pattern would check nothing.
    EXPECT_EQ(Expand("Trelix/Skins/{1..3}"),
              (std::vector<std::string>{"Trelix/Skins/1", "Trelix/Skins/2", "Trelix/Skins/3"}));
    EXPECT_EQ(Expand("a{x,y}b{1..2}"), (std::vector<std::string>{"axb1", "axb2", "ayb1", "ayb2"}));
    Listed list = ReadList();
    EXPECT_EQ(std::count_if(list.built.begin(), list.built.end(),
                            [](auto& p) { return p.rfind("Trelix/Skins/", 0) == 0; }),
              25);
}

TEST_F(ContentResources, LiteralScannerSeesPathsAndRunTimePrefixes) {
    // Five source lines give four literals: the commented one is skipped, and the quote inside the
    // character literal opens no string. The second path counts as concatenated although a closing
    // parenthesis stands before the plus. Lines count from 1, and escapes stay as written, so the
    // last text keeps its backslash.
    auto lits = CppStringLiterals("// \"Trelix/InComment\"\n"
                                  "auto a = \"Trelix/UI/logo\";\n"
                                  "auto b = std::string(\"Trelix/Skins/\") + std::to_string(n);\n"
                                  "auto c = R\"x(Trelix/Raw)x\"; char q = '\"';\n"
                                  "auto d = \"esc\\\"aped\";\n");
    ASSERT_EQ(lits.size(), 4u);
    EXPECT_EQ(lits[0].text, "Trelix/UI/logo");
    EXPECT_FALSE(lits[0].concatenated);
    EXPECT_EQ(lits[0].line, 2);
    EXPECT_EQ(lits[1].text, "Trelix/Skins/");
    EXPECT_TRUE(lits[1].concatenated);
    EXPECT_EQ(lits[2].text, "Trelix/Raw");
    EXPECT_EQ(lits[3].text, "esc\\\"aped");
}

} // namespace
