#pragma once
// Test support for the game's data classes: a private resource root and preference folder per
// test, and clean process-wide caches.

#include "engine/assets/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace TrelixTest {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() / "trelix-game-tests" /
            (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir / "resources");
        engine::StaticReset::ResetAll();
        engine::Resources::SetRoot((_dir / "resources").string());
        engine::Resources::ClearCache();
        OpenPrefs();
        engine::Prefs::DeleteAll();
    }

    void TearDown() override {
        engine::StaticReset::ResetAll();
        std::filesystem::remove_all(_dir);
    }

    // Writes a resource file ("Trelix/Data/levels.json") under the test's root.
    void WriteResource(std::string_view relativePath, std::string_view text) {
        auto path = _dir / "resources" / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        engine::Resources::ClearCache();
    }

    // A catalog of `count` pets with ids 1..count.
    void WriteCatalog(int count) {
        std::string json = R"({"items":[)";
        for (int i = 1; i <= count; ++i)
            json += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"p)" +
                std::to_string(i) + R"("})";
        WriteResource("Trelix/Data/collection.json", json + "]}");
    }

    // Reopens the store from disk, so a value read afterwards is what a restart would see.
    void OpenPrefs() { engine::Prefs::Open((_dir / "prefs").string()); }

    std::filesystem::path _dir;
};

} // namespace TrelixTest
