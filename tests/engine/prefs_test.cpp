#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/testing/FailingWrites.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test programs running at once out of each other's
        // folders.
        _folder =
            fs::temp_directory_path() / ("trelix_prefs_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(_folder);
        Prefs::Open(_folder.string());
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Matches by name without opening anything, so folders, pipes and links count as well and
    // cannot block it. The folder must exist, or the iterator throws.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(_folder))
            if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
                out.push_back(entry.path());
        return out;
    }

    fs::path _folder;
};

// A file that cannot be opened reads as empty, so callers check separately that it exists.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The payload written with counter i: its length and letters change with i, so a store mixing two
// saves, or cut short, cannot pass for a complete one.
std::string Payload(int i) {
    // For i = 27 this is 1000 + 999 = 1999 times 'b', then "·27".
    return std::string(1000 + (i * 37) % 5000, char('a' + i % 26)) + "·" + std::to_string(i);
}

} // namespace

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirTypes) {
    Prefs::SetInt("TrelixStage.Level", 7);
    Prefs::SetInt("min", INT32_MIN);
    Prefs::SetInt("max", INT32_MAX);
    Prefs::SetString("TrelixStage.Daily", "20240315");
    Prefs::SetString("odd", "引号\"\\\n\ttab");
    Prefs::SetString("empty", "");
    // The second type set for a key replaces the first, on disk too.
    Prefs::SetInt("replaced", 1);
    Prefs::SetString("replaced", "now a text");
    Prefs::SetInt("gone", 5);
    Prefs::DeleteKey("gone");
    ASSERT_TRUE(Prefs::Save());

    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 7);
    EXPECT_EQ(Prefs::GetInt("min"), INT32_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT32_MAX);
    EXPECT_EQ(Prefs::GetString("TrelixStage.Daily"), "20240315");
    EXPECT_EQ(Prefs::GetString("odd"), "引号\"\\\n\ttab");
    // An empty text is a value: the key exists and the fallback stays unused.
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "fallback"), "");
    // A key holds one type; asking for the other gives the fallback.
    EXPECT_EQ(Prefs::GetString("replaced"), "now a text");
    EXPECT_EQ(Prefs::GetInt("replaced", -1), -1);
    EXPECT_EQ(Prefs::GetString("TrelixStage.Level", "x"), "x");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_EQ(Prefs::GetInt("absent", 3), 3);

    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(_folder.string());
    EXPECT_FALSE(Prefs::HasKey("TrelixStage.Level"));
    // A store saved with no keys is still a readable one and must not be set aside.
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(PrefsTest, AnUnreadableStoreIsSetAsideAndTheGameStartsEmpty) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty file", ""},
        {"cut short", R"({"TrelixStage.Level": 4, "TrelixStage.Da)"},
        {"not JSON", "garbage \x01\xff"},
        {"JSON but not an object", "[1, 2, 3]"},
        {"larger than any store", "{\"a\": \"" + std::string(2 << 20, 'x') + "\"}"},
        // Once overflowed the stack of the log line that quoted it, at every start.
        {"nested 100,000 arrays deep",
         R"({"TrelixStage.Level": 9, "deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}"},
    };
    for (const auto& [what, contents] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        std::ofstream(_folder / "prefs.json", std::ios::binary) << contents;

        LogCapture log;
        Prefs::Open(_folder.string());
        EXPECT_FALSE(Prefs::HasKey("TrelixStage.Level"));
        EXPECT_EQ(Prefs::GetInt("TrelixStage.Level", 1), 1);
        EXPECT_EQ(log.Count("cannot be read"), 1);
        for (const auto& line : log.Lines())
            EXPECT_LT(line.size(), 400u);
        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), contents); // kept as it was
        EXPECT_FALSE(fs::exists(_folder / "prefs.json"));

        // The next save writes a fresh store that reads back.
        Prefs::SetInt("TrelixStage.Level", 2);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Open(_folder.string());
        EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 2);
    }
}

// Something that is no regular file in the store's place: it was once read as one (a folder
// aborted start-up, a pipe blocked it for ever, /dev/zero was read until memory ran out).
TEST_F(PrefsTest, AStoreThatIsNoRegularFileIsSetAsideWithoutBlocking) {
    // The folder gets a child so that a plain remove cannot delete it. The dangling link has no
    // target, so a check that follows links would report nothing there, yet it has to be set aside
    // too.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        make(_folder / "prefs.json");

        LogCapture log;
        Prefs::Open(_folder.string());
        EXPECT_EQ(log.Count("cannot be read"), 1);
        EXPECT_EQ(SetAsideFiles().size(), 1u);
        Prefs::SetInt("TrelixStage.Level", 2);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Open(_folder.string());
        EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 2);
    }
}

TEST_F(PrefsTest, AValueOfNeitherTypeDefaultsAloneAndIsLoggedByItsKey) {
    std::string large = "[7";
    while (large.size() < 200000)
        large += ", 7";
    large += "]";
    for (const std::string& bad : std::vector<std::string>{
             "1.5", "1e12", "4294967296", "true", "null", "{\"a\": 1}", "[7]",
             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", large}) {
        SCOPED_TRACE(bad.substr(0, 40));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        std::ofstream(_folder / "prefs.json", std::ios::binary)
            << R"({"TrelixStage.Prop.ufo": 9, "TrelixStage.Level": )" << bad
            << R"(, "TrelixStage.Daily": "20240315"})";

        LogCapture log;
        Prefs::Open(_folder.string());
        EXPECT_EQ(log.Count("\"TrelixStage.Level\" holds"), 1);
        EXPECT_EQ(log.Count("Prefs:"), 1);
        for (const auto& line : log.Lines())
            EXPECT_LT(line.size(), 400u); // the value is quoted, never dumped whole
        EXPECT_FALSE(Prefs::HasKey("TrelixStage.Level"));
        EXPECT_EQ(Prefs::GetInt("TrelixStage.Prop.ufo"), 9);
        EXPECT_EQ(Prefs::GetString("TrelixStage.Daily"), "20240315");
        EXPECT_TRUE(SetAsideFiles().empty());
    }
}

// Bytes that are no UTF-8 inside texts cost only their own keys; the file as it was is kept beside.
TEST_F(PrefsTest, TextsThatAreNotUtf8DefaultAloneAndTheOriginalIsKeptBeside) {
    const std::string original = "{\"TrelixStage.Level\": 9, \"TrelixStage.Daily\": \"2024\xff\", "
                                 "\"name\": \"小\xe5\xb0\", \"\xc0\xaf\": 3, \"skin\": \"熊猫\"}";
    std::ofstream(_folder / "prefs.json", std::ios::binary) << original;

    LogCapture log;
    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 9);
    EXPECT_EQ(Prefs::GetString("skin"), "熊猫");
    EXPECT_FALSE(Prefs::HasKey("TrelixStage.Daily"));
    EXPECT_FALSE(Prefs::HasKey("name"));
    EXPECT_EQ(log.Count("\"TrelixStage.Daily\" holds a text that is not UTF-8"), 1);
    EXPECT_EQ(log.Count("\"name\" holds a text that is not UTF-8"), 1);
    EXPECT_EQ(log.Count("a key that is not UTF-8"), 1);
    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), original);

    // The store now holds what could be read, so the next start finds nothing to set aside.
    log.Clear();
    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 9);
    EXPECT_EQ(Prefs::GetString("skin"), "熊猫");
    EXPECT_EQ(log.Count("Prefs:"), 0);
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

TEST_F(PrefsTest, ALeftoverFolderInTheTemporaryFilesPlaceIsMovedAsideAndSavesGoOn) {
    Prefs::SetInt("kept", 1);
    ASSERT_TRUE(Prefs::Save());
    // A folder with something in it can be neither opened for writing nor removed by a plain
    // remove.
    fs::create_directories(_folder / "prefs.json.tmp" / "inside");
    Prefs::SetInt("kept", 2);
    EXPECT_TRUE(Prefs::Save()); // once failed for good
    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("kept"), 2);
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

TEST_F(PrefsTest, AFailedWriteKeepsTheValuesAndTheNextSaveRetries) {
    Prefs::SetInt("kept", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("kept", 2);
    bool written;
    {
        LogCapture log;
        engine::testing::FailingWrites full; // the temporary file cannot be written
        written = Prefs::Save();
        EXPECT_EQ(log.Count("save failed"), 1);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Prefs::GetInt("kept"), 2);
    EXPECT_NE(ReadAll(_folder / "prefs.json").find("\"kept\": 1"),
              std::string::npos); // the old store is intact

    EXPECT_TRUE(Prefs::Save()); // nothing changed since the failure, yet it writes
    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("kept"), 2);
}

// What a second process finds on a store this one holds: Open says so, the keys read, and its
// saves write nothing (once, two games on one store wrote over each other's progress and over
// each other's temporary file).
static int SecondProgramOpening(const fs::path& folder) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        engine::Log::SetConsole(engine::LogConsole::Off);
        const bool opened = Prefs::Open(folder.string());
        const int level = Prefs::GetInt("TrelixStage.Level");
        Prefs::SetInt("TrelixStage.Level", 2);
        const bool saved = Prefs::Save();
        _exit((opened ? 1 : 0) | (saved ? 2 : 0) | (level == 30 ? 4 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PrefsTest, OneProgramAtATimeWritesAStore) {
    Prefs::SetInt("TrelixStage.Level", 30);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(SecondProgramOpening(_folder), 4); // refused, read level 30, saved nothing
    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 30);
    Prefs::SetInt("TrelixStage.Level", 31); // this program still saves
    EXPECT_TRUE(Prefs::Save());

    // The lock goes with the folder: once this program opens another, the next one may write.
    Prefs::Open((_folder / "elsewhere").string());
    EXPECT_EQ(SecondProgramOpening(_folder), 1 | 2);
    Prefs::Open(_folder.string());
    EXPECT_EQ(Prefs::GetInt("TrelixStage.Level"), 2);
    for (auto& entry : fs::directory_iterator(_folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A child process saves again and again and is killed at a random moment; every store found
// afterwards is one complete save, the last one or the one before.
TEST_F(PrefsTest, AStoreKilledMidSaveIsTheOldOrTheNewOneNeverBroken) {
    std::mt19937 random(12345);
    constexpr int SavesPerChild = 200;
    int last = -1;
    int interrupted = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log::SetConsole(engine::LogConsole::Off);
            for (int i = last + 1; i <= last + SavesPerChild; ++i) {
                Prefs::SetInt("counter", i);
                Prefs::SetString("payload", Payload(i));
                Prefs::SetInt("check", -i);
                if (!Prefs::Save()) _exit(2);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            ++interrupted;
        else
            ASSERT_EQ(WEXITSTATUS(status), 0);

        LogCapture log;
        Prefs::Open(_folder.string());
        EXPECT_EQ(log.Count("cannot be read"), 0);
        ASSERT_TRUE(SetAsideFiles().empty());
        if (!Prefs::HasKey("counter")) {
            EXPECT_EQ(last, -1); // killed before the very first save landed
            continue;
        }
        int counter = Prefs::GetInt("counter");
        EXPECT_GE(counter, last);
        EXPECT_EQ(Prefs::GetString("payload"), Payload(counter));
        EXPECT_EQ(Prefs::GetInt("check"), -counter);
        last = counter;
    }
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(last, 0);
}
