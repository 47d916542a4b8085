/*
 * Checks the log through what its receivers end up with: captures held in memory, a file, and a
 * listener callback. The log is shared by the whole process, so each test creates its own
 * LogCapture before it logs, and the keys remembered by Once are cleared before they are tested.
 * The last test also logs from inside a listener and from several threads at once.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(Log, CaptureSeesEveryLevelExactlyAndStopsWhenDestroyed) {
    auto outer = std::make_unique<LogCapture>();
    {
        LogCapture inner;
        Log::Info("解锁新动物");
        Log::Warning("careful");
        Log::Error("broken");
        EXPECT_EQ(inner.Lines(), (std::vector<std::string>{"解锁新动物", "careful", "broken"}));
        // Only "broken" has a "b" in it.
        EXPECT_EQ(inner.Count("b"), 1);
        EXPECT_FALSE(inner.Contains("absent"));
    }
    Log::Info("after inner");
    // The three lines logged while both captures lived, plus the one after the inner was
    // destroyed.
    EXPECT_EQ(outer->Lines().size(), 4u);
    EXPECT_EQ(outer->Lines().back(), "after inner");
}

TEST(Log, OnceLogsAKeyOnlyTheFirstTime) {
    Log::ForgetOnceKeys();
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        Log::Once(LogLevel::Warning, "glyph:龙", "missing glyph 龙");
        Log::Once(LogLevel::Warning, "glyph:关", "missing glyph 关");
    }
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"missing glyph 龙", "missing glyph 关"}));
    Log::ForgetOnceKeys();
    Log::Once(LogLevel::Warning, "glyph:龙", "missing glyph 龙");
    EXPECT_EQ(capture.Count("missing glyph 龙"), 2);
}

TEST(Log, FileAppendsLinesWithLevelUntilClosed) {
    // The process id keeps test runs going on at the same time out of each other's file.
    auto file = std::filesystem::temp_directory_path() / ("trelix_log_" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(file);
    ASSERT_TRUE(Log::OpenFile(file.string()));
    Log::Info("first");
    Log::Error("second");
    ASSERT_TRUE(Log::OpenFile(""));
    Log::Info("not in the file");
    EXPECT_EQ(ReadAll(file), "first\n[error] second\n");
    EXPECT_FALSE(Log::OpenFile("/nonexistent-dir/x/log.txt"));
    std::filesystem::remove(file);
}

TEST(Log, ListenerMayLogAndRemoveItselfAndOtherThreadsAreRecorded) {
    LogCapture capture;
    int id = 0;
    // The listener captures id by reference, because its value is known only after AddListener has
    // returned.
    id = Log::AddListener([&](LogLevel, std::string_view message) {
        if (message == "trigger") {
            Log::RemoveListener(id);
            Log::Info("from listener");
        }
    });
    Log::Info("trigger");
    // By now the listener has removed itself, so this trigger must add nothing.
    Log::Info("trigger");
    EXPECT_EQ(capture.Count("from listener"), 1);

    Log::SetConsole(engine::LogConsole::Off);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                Log::Info("threaded");
        });
    for (auto& t : threads)
        t.join();
    Log::SetConsole(engine::LogConsole::Split);
    // Four threads with 100 lines each; a lost line would lower the count.
    EXPECT_EQ(capture.Count("threaded"), 400);
}
