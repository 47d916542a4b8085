#pragma once
// Base of the end-to-end fixtures that run the real executable: each test gets a folder of its
// own (preferences, log, screenshots), kept when the test fails so its run can be read afterwards.
#include "engine/testing/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

class TrelixRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder of this run's own: the same test in another checkout or a concurrent run
        // must not delete its log or prefs midway.
        _folder.emplace(std::string("trelix-e2e-") + info->test_suite_name() + "." + info->name() + "-");
        _dir = _folder->Path();
        std::filesystem::create_directories(_dir / "prefs");
    }
    void TearDown() override {
        if (HasFailure()) _folder->Keep(); // the run's log and pictures, to read afterwards
    }

    // A file of this test's folder, whole; empty when it does not exist.
    std::string Read(const std::filesystem::path& name) const {
        std::ifstream in(_dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A copy of the shipped resources to change.
    std::filesystem::path CopyResources() {
        std::filesystem::copy(TRELIX_RESOURCE_DIR, _dir / "resources",
                              std::filesystem::copy_options::recursive);
        return _dir / "resources";
    }

    std::optional<engine::testing::TempFolder> _folder;
    std::filesystem::path _dir;
};
