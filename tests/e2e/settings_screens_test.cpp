// The real executable under --automation on the start screen's settings, skin picker and handbook:
// music switched off is silent in what SDL's disk driver mixed and switched on after a relaunch is
// heard, vibration off means no vibration on a bump, the picker's previews over two openings, the
// handbook of a stored collection, and a start scene without these nodes falling back to the
// windows built from code.
#include "TrelixGameRun.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The tests launch the game from this fixture, reach the start screen with ToStart, act through
// Tap, and read results from a dump, the log or the stored preferences. Launches within one test
// share the preferences folder in _dir, so a relaunch sees what the run before it saved.
class SettingsScreens : public TrelixGameRun {
protected:
    // Runs the game to its start screen.
    void ToStart(Child& game) {
        ASSERT_TRUE(game.Started());
        // The ready line is taken off the game's output before the first command is sent.
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        // One test may launch the game twice. Without this, the log text of the first run would
        // still be there when the second is searched for its own lines.
        _log.clear();
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 6));
        game.Ask("advance 0.3");
    }
    // Advances 0.3 s after the tap, so the next command meets the screen as the tap left it. A
    // refused tap is reported with its path, and the test goes on.
    void Tap(Child& game, const std::string& path) {
        const std::string answer = game.Ask("tap " + path);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << path << ": " << answer;
        game.Ask("advance 0.3");
    }
    // Parsing does not throw on malformed text but gives a discarded value. The -1 defaults used
    // by the callers cover a missing key in a valid object.
    json Prefs() { return json::parse(Read("prefs/prefs.json"), nullptr, false); }
    static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// The nodes of a dump that `keep` selects.
std::vector<json> NodesWhere(const json& dump, const std::function<bool(const json&)>& keep) {
    // Holds copies of the nodes, not pointers, because callers pass a temporary dump that is gone
    // once the call returns.
    std::vector<json> out;
    VisitNodes(dump, [&](const json& node) {
        if (keep(node)) out.push_back(node);
    });
    return out;
}

// The screen rectangle [x, y, w, h] of a node of the dump (zeros when it is missing).
std::array<double, 4> RectAt(const json& dump, const std::string& path) {
    const json* node = NodeAt(dump, path);
    if (!node || !node->contains("rect")) return {};
    const json& r = (*node)["rect"];
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// Loudest sample of 16-bit stereo at 44.1 kHz between two times (seconds) of a disk-driver file.
int Peak(const std::vector<std::int16_t>& samples, double from, double to) {
    // Seconds become whole frames before doubling for the two channels, so the index starts on a
    // frame: 1.5 s is frame 66150, sample 132300. A negative time is raised to 0 first, since it
    // can't be cast to an unsigned index.
    const auto begin = static_cast<std::size_t>(std::max(0.0, from) * 44100) * 2;
    // A window past the end is cut to the samples there are. If nothing is left of it, the loop
    // does not run and the peak is 0.
    const auto end = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * 44100) * 2);
    int peak = 0;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// Seconds until the first sample that can be heard (the end of the file when none can).
double FirstAudible(const std::vector<std::int16_t>& samples) {
    // Counts samples of both channels, and the halving below turns that into frames: index 88201,
    // a right-hand sample, is frame 44100 and so 1.0 s. The threshold of 60 is also the one the
    // silence check uses.
    std::size_t i = 0;
    while (i < samples.size() && std::abs(int(samples[i])) < 60)
        ++i;
    return double(i / 2) / 44100;
}

// Takes the file as bare 16-bit samples in the machine's own byte order, without a header. An odd
// last byte is dropped. A file that can't be opened gives no samples, which the length checks in
// the music test then catch.
std::vector<std::int16_t> Samples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// The disk driver mixes in real time, so the game is held between commands for real seconds.
TEST_F(SettingsScreens, MusicOffIsSilentAndOnAfterARelaunchStartsTheMenuMusic) {
    // Set in the test's own environment before the launch so that the game inherits it, and unset
    // after both runs so that later tests don't get the disk driver.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const fs::path first = _dir / "first.raw", second = _dir / "second.raw";
    {
        setenv("SDL_DISKAUDIOFILE", first.c_str(), 1);
        Child game(Trelix({"--automation"}));
        ToStart(game);
        Sleep(1200); // the menu music plays
        Tap(game, OnCanvas(Paths::Start::SettingsButton));
        // The row's On node is the one tapped to switch music off, as the stored 0 below confirms.
        // The second run taps Off to switch it on again.
        Tap(game, OnCanvas(Paths::Under(Paths::Start::SettingsPanel, Paths::Settings::MusicRow),
                           Paths::Settings::Row::On));
        // Real time, not game time: this wait makes the stretch at the end of the file that is
        // later checked for silence.
        Sleep(1500);
        game.Ask("quit");
        // The game has exited before its preferences and its sound file are read.
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_EQ(Prefs().value("TrelixStage.Music", -1), 0) << Read("prefs/prefs.json");
    {
        setenv("SDL_DISKAUDIOFILE", second.c_str(), 1);
        Child game(Trelix({"--automation"}));
        ToStart(game);
        Sleep(1200); // launched with music off: nothing plays
        Tap(game, OnCanvas(Paths::Start::SettingsButton));
        Tap(game, OnCanvas(Paths::Under(Paths::Start::SettingsPanel, Paths::Settings::MusicRow),
                           Paths::Settings::Row::Off));
        Sleep(1500);
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(Prefs().value("TrelixStage.Music", -1), 1);

    auto a = Samples(first), b = Samples(second);
    // Samples are halved to frames, then divided by the rate. The waits alone come to 1.2 + 1.5 =
    // 2.7 s, so the 2.5 s asked for below leaves a little room.
    const double lengthA = a.size() / 2 / 44100.0, lengthB = b.size() / 2 / 44100.0;
    ASSERT_GT(lengthA, 2.5) << "the disk driver wrote too little";
    ASSERT_GT(lengthB, 2.5);
    // Each switch happened at least 1.5 s before the end of its file and at least 1.2 s after the
    // start screen showed; how long the taps and the quit took on a busy machine is unknown, so
    // the checks lean only on those bounds.
    EXPECT_LT(FirstAudible(a), 1.2) << "with music on it plays from the first screen";
    // In a file of 4 s this looks at 0 to 2.5 s and the next check at 3 to 4 s. The switch came by
    // 2.5 s at the latest, so the first window holds all the music before it, and the half second
    // between the windows gives the sound time to stop.
    EXPECT_GT(Peak(a, 0, lengthA - 1.5), 1500) << "the menu music before it was switched off";
    EXPECT_LT(Peak(a, lengthA - 1.0, lengthA), 60) << "the music after it was switched off";
    EXPECT_GT(FirstAudible(b), 1.2) << "launched with music off, yet something played at once";
    EXPECT_GT(Peak(b, lengthB - 1.0, lengthB), 1500) << "music switched on";
}

// Two animals facing each other: tapping the first bumps it into the second.
constexpr const char* FacingLevel =
    R"({"order": ["1"], "levels": [{"id": "1", "phases": [{"name": "Easy", "scaleX": 1, "scaleY": 1,
    "animals": [{"x": 0, "y": -200, "angle": 180, "type": "zhu"}, {"x": 0, "y": 200, "angle": 0, "type": "zhu"}]}]}]})";

TEST_F(SettingsScreens, VibrationOffMeansNoVibrationOnABump) {
    // The level file is replaced in a copy, so the shipped resources stay as they are for other
    // tests.
    fs::copy(TRELIX_RESOURCE_DIR, _dir / "resources", fs::copy_options::recursive);
    std::ofstream(_dir / "resources/Trelix/Data/levels.json") << FacingLevel;
    // One full run from empty preferences, so neither the setting nor the progress of an earlier
    // run carries over. Returns whether the log of this run mentions a vibration.
    auto bump = [&](bool switchOff) {
        fs::remove_all(_dir / "prefs");
        fs::create_directories(_dir / "prefs");
        Child game(Trelix({"--automation", "--resources", (_dir / "resources").string()}));
        ToStart(game);
        if (switchOff) {
            Tap(game, OnCanvas(Paths::Start::SettingsButton));
            Tap(game, OnCanvas(Paths::Under(Paths::Start::SettingsPanel, Paths::Settings::VibrationRow),
                               Paths::Settings::Row::On));
            Tap(game, OnCanvas(Paths::Start::SettingsClose));
        }
        Tap(game, OnCanvas(Paths::Start::StartButton));
        game.Ask("advance 1");
        // The first animal's node is looked up by the start of its name, and its full path is then
        // taken from the dump.
        auto animals = NodesWhere(
            Dump(game), [](const json& n) { return n.value("name", "").rfind("Animal_0_", 0) == 0; });
        EXPECT_EQ(animals.size(), 1u);
        if (!animals.empty()) Tap(game, animals[0].value("path", ""));
        game.Ask("advance 1");
        // The log has to be fetched before quit, while the game still answers.
        _log += game.Ask("log");
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
        return _log.find("Vibration: ") != std::string::npos;
    };
    EXPECT_TRUE(bump(false)) << "with the setting on, the bump vibrates";
    // Runs last on purpose: the preferences it leaves behind are the ones the next line reads.
    EXPECT_FALSE(bump(true));
    EXPECT_EQ(Prefs().value("TrelixStage.Vibration", -1), 0);
}

TEST_F(SettingsScreens, ThePickerKeepsOnePreviewPerSkinAndStoresTheChoice) {
    Child game(Trelix({"--automation"}));
    ToStart(game);
    Tap(game, OnCanvas(Paths::Start::SkinButton));
    Tap(game, OnCanvas(Paths::Start::SkinClose));
    // The second opening is the point: previews left over from the first would push the count
    // below past five.
    Tap(game, OnCanvas(Paths::Start::SkinButton));
    const auto previews = NodesWhere(Dump(game), [](const json& n) {
        return n.value("name", "") == "SpinePreview" && n.value("active", false);
    });
    EXPECT_EQ(previews.size(), 5u);
    // Picking a skin also closes the picker, with no tap on its close button.
    Tap(game, "Canvas/skinnode/kuang/ScrollView/view/content/SpineSkin1");
    EXPECT_FALSE(Shown(Dump(game), OnCanvas(Paths::Start::SkinPopup)));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    const json prefs = Prefs();
    // One pick writes four keys, and their numbers differ: Skin holds 2 where the other three hold
    // 1.
    EXPECT_EQ(prefs.value("TrelixStage.AnimalSkin", -1), 1);
    EXPECT_EQ(prefs.value("TrelixStage.Skin", -1), 2);
    EXPECT_EQ(prefs.value("TrelixStage.RedPig", -1), 1);
    EXPECT_EQ(prefs.value("TrelixStage.AnimalSkinOverride", -1), 1);
}

TEST_F(SettingsScreens, TheHandbookOfThreePetsScrollsKeepsAJitteryTapAndNamesALockedPet) {
    std::ofstream(_dir / "prefs/prefs.json") << R"({"TrelixStage.CollectedPets": 3})";
    Child game(Trelix({"--automation"}));
    ToStart(game);
    Tap(game, OnCanvas(Paths::Start::HandbookButton));
    json dump = Dump(game);
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::ProgressLabel)),
              "收藏进度  3 / 25");
    const std::string grid = OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::ListContent);
    EXPECT_EQ(
        NodesWhere(dump, [](const json& n) { return n.value("name", "").rfind("Pet_", 0) == 0; }).size(),
        25u);

    // The list's top edge, its y plus its height, read from a fresh dump at each call. It grows as
    // the list is dragged towards larger y.
    auto gridTop = [&] {
        const auto r = RectAt(Dump(game), grid);
        return r[1] + r[3];
    };
    const double top = gridTop();
    game.Ask("press 375 500");
    // Eight moves of 40 or less carry the finger from 500 to 800. Of those 300 units the list has
    // to follow more than 200.
    for (int y = 520; y <= 800; y += 40)
        game.Ask("move 375 " + std::to_string(y));
    game.Ask("release 375 800");
    game.Ask("advance 0.5");
    EXPECT_GT(gridTop(), top + 200) << "a drag moves the list";
    EXPECT_FALSE(Shown(Dump(game), OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::Detail)))
        << "and opens nothing";
    // Twelve drags of 700 bring the list to its end. One more drag after that must leave the top
    // edge within 1 of where it was.
    for (int i = 0; i < 12; ++i) {
        game.Ask("press 375 300");
        game.Ask("move 375 700");
        game.Ask("move 375 1000");
        game.Ask("release 375 1000");
    }
    game.Ask("advance 1");
    const double clamped = gridTop();
    game.Ask("press 375 300");
    game.Ask("move 375 700");
    game.Ask("release 375 700");
    game.Ask("advance 1");
    EXPECT_NEAR(gridTop(), clamped, 1) << "the list stops at its end";

    // The same drags the other way bring the first pets back into view before one of them is
    // pressed at its centre.
    for (int i = 0; i < 12; ++i) {
        game.Ask("press 375 900");
        game.Ask("move 375 500");
        game.Ask("move 375 200");
        game.Ask("release 375 200");
    }
    game.Ask("advance 1");
    const auto cell = RectAt(Dump(game), grid + "/Pet_2");
    const double x = cell[0] + cell[2] / 2, y = cell[1] + cell[3] / 2;
    const std::string at = std::to_string(x) + " ";
    game.Ask("press " + at + std::to_string(y));
    // A shift of 6 between press and release must still count as a tap, unlike the long drag
    // above, which opened nothing.
    game.Ask("move " + at + std::to_string(y + 6));
    game.Ask("release " + at + std::to_string(y + 6));
    game.Ask("advance 0.3");
    EXPECT_TRUE(Shown(Dump(game), OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::Detail)))
        << "a jittery tap opens the detail";
    Tap(game, OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::DetailClose));
    // With three pets collected this one is still locked, so the tap brings up a notice.
    Tap(game, grid + "/Pet_4");
    EXPECT_EQ(TextAt(Dump(game), "Canvas/CollectionNotice/Message"), "暂未解锁，继续闯关即可解锁～");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(SettingsScreens, AStartSceneWithoutThePopupsOpensTheWindowsBuiltFromCode) {
    fs::copy(TRELIX_RESOURCE_DIR, _dir / "resources", fs::copy_options::recursive);
    const fs::path scene = _dir / "resources/Scenes/start.json";
    json start = json::parse(std::ifstream(scene));
    // A reference, so that erasing here changes the scene that is written back below.
    auto& children = start["nodes"][0]["children"];
    for (auto it = children.begin(); it != children.end();) {
        const std::string name = (*it)["name"];
        // erase already returns the element after the removed one. Stepping on as well would skip
        // a neighbour, or run past the end after the last.
        it = name == Paths::Start::SettingsPopup || name == Paths::Start::SkinPopup ||
                     name == Paths::Start::HandbookPopup
                 ? children.erase(it)
                 : it + 1;
    }
    std::ofstream(scene) << start.dump();

    Child game(Trelix({"--automation", "--resources", (_dir / "resources").string()}));
    ToStart(game);
    struct Case {
        std::string button;
        const char* title;
    };
    // The three windows share the same node paths, so the title tells them apart, and each is
    // closed before the next button is tapped.
    for (const Case& c : {Case{OnCanvas(Paths::Start::SettingsButton), "设置"},
                          Case{OnCanvas(Paths::Start::SkinButton), "换肤"},
                          Case{OnCanvas(Paths::Start::HandbookButton), "图鉴"}}) {
        Tap(game, c.button);
        EXPECT_EQ(TextAt(Dump(game), "Canvas/Modal/Window/Title"), c.title) << c.button;
        Tap(game, "Canvas/Modal/Window/Close");
    }
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

} // namespace
