#pragma once
// Test support for the game tests: a private resource root and preference folder per data test,
// an engine started like the game, copies of the shipped resources to change, small fixtures.

#include "app/TrelixGame.h"
#include "data/TrelixLanguage.h"
#include "engine/app/UiSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempFolder.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace TrelixTest {

// "<base><Suite>.<Name>-": a temporary folder's prefix that says which test made it.
inline std::string TestFolderPrefix(std::string_view base) {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(base) + info->test_suite_name() + "." + info->name() + "-";
}

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder.emplace(TestFolderPrefix("trelix-game-test-"));
        _dir = _folder->Path();
        std::filesystem::create_directories(_dir / "resources");
        engine::StaticReset::ResetAll();
        engine::Resources::SetRoot((_dir / "resources").string());
        engine::Resources::ClearCache();
        OpenPrefs();
        engine::Prefs::DeleteAll();
        // The shipped texts, so what the code under test shows reads as the game's.
        std::filesystem::create_directories(_dir / "resources/Trelix");
        std::filesystem::copy(std::filesystem::path(TRELIX_RESOURCE_DIR) / "Trelix/Text",
                              _dir / "resources/Trelix/Text");
        TrelixPort::TrelixLanguage::Use("zh");
    }

    void TearDown() override {
        engine::StaticReset::ResetAll();
        _folder.reset();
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

    // The test's own folder (resources/ and prefs/ inside), unique on the machine.
    std::optional<engine::testing::TempFolder> _folder;
    std::filesystem::path _dir;
};

} // namespace TrelixTest

// --- A running game ------------------------------------------------------------------------------

namespace TrelixTest {

// An engine started the way the executable starts it: the game installed (components, font,
// app launch after the first scene) and the UI subsystem, headless on the fixed step.
inline std::unique_ptr<engine::testing::Harness> StartGame(engine::testing::HarnessOptions options = {}) {
    TrelixPort::InstallGame();
    engine::UiSystem::Install(TrelixPort::UiSettings());
    return std::make_unique<engine::testing::Harness>(std::move(options));
}

// The engine with the game's components, the UI and the texts of the root's string tables, but no
// start-up hooks: the test decides when the app is launched.
inline std::unique_ptr<engine::testing::Harness> StartEngine(engine::testing::HarnessOptions options = {}) {
    TrelixPort::RegisterGame();
    engine::UiSystem::Install(TrelixPort::UiSettings());
    auto harness = std::make_unique<engine::testing::Harness>(std::move(options));
    TrelixPort::TrelixLanguage::Install();
    return harness;
}

// A resource root of its own: a copy of the shipped scenes and string tables (and whatever a test
// adds).
class ResourceCopy {
public:
    explicit ResourceCopy(std::initializer_list<const char*> folders = {"Scenes", "Trelix/Text"})
        : _folder(TestFolderPrefix("trelix-game-root-")), _root(_folder.Path()) {
        for (const char* folder : folders) {
            std::filesystem::create_directories((_root / folder).parent_path());
            std::filesystem::copy(std::filesystem::path(TRELIX_RESOURCE_DIR) / folder, _root / folder,
                                  std::filesystem::copy_options::recursive);
        }
    }

    void Write(std::string_view relativePath, std::string_view text) const {
        auto path = _root / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Root() const { return _root.string(); }

private:
    engine::testing::TempFolder _folder;
    std::filesystem::path _root;
};

// A short silent 16-bit mono PCM WAV file.
inline void WriteWav(const std::filesystem::path& file, float seconds = 2.0f) {
    std::filesystem::create_directories(file.parent_path());
    const std::uint32_t rate = 8000, samples = static_cast<std::uint32_t>(rate * seconds), data = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + data);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out << "data";
    u32(data);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(0);
}

// A scene of one screen-space canvas scaled from the 750 x 1334 design, with a hit tester.
// What a node's text shows, or "<no text>" when the node is missing or has none.
inline std::string TextOf(const engine::Node* node) {
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string("<no text>");
}

inline constexpr const char* UiScene = R"({"nodes": [{"name": "Canvas", "components": [
    {"type": "Canvas"},
    {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [750, 1334]}},
    {"type": "GraphicRaycaster"}]}]})";

// The smallest level data the app accepts.
inline constexpr const char* OneLevel =
    R"({"order": ["1"], "levels": [{"id": "1", "phases": [{"name": "Easy", "scaleX": 1, "scaleY": 1,
                                                           "animals": [{"x": 0, "y": 0, "angle": 0}]}]}]})";

} // namespace TrelixTest
