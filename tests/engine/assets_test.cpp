#include "engine/assets/Files.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::BinaryAsset;
using engine::LogCapture;
using engine::Resources;
using engine::TextAsset;

namespace {

// A copy of the fixture resources in a temporary folder, beside a folder outside the root, with
// links that stay inside the root and links that leave it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _base = fs::temp_directory_path() / ("trelix_resources_" + std::to_string(getpid()));
        fs::remove_all(_base);
        fs::create_directories(_base / "outside");
        fs::copy(fs::path(TRELIX_TEST_DATA_DIR) / "resources", Root(), fs::copy_options::recursive);
        std::ofstream(_base / "outside" / "secret.txt") << "secret";
        fs::create_symlink("../../outside/secret.txt", Root() / "Data" / "escape.txt");
        fs::create_symlink(_base / "outside", Root() / "LinkOut");
        fs::create_symlink("Data", Root() / "Linked");
        fs::create_symlink("notes.txt", Root() / "Data" / "alias.txt");
        Resources::SetRoot(Root().string());
        Resources::ClearCache();
        engine::Log::ForgetOnceKeys();
    }
    void TearDown() override {
        Resources::SetRoot("");
        fs::remove_all(_base);
    }
    fs::path Root() const { return _base / "root"; }

    fs::path _base;
};

} // namespace

TEST_F(ResourcesTest, PathsAreConfinedToTheRoot) {
    struct Case {
        std::string path;
        const char* expected; // the text, or null when the path reads as missing
        bool refused;         // logged as leaving the root
    };
    const std::string absolute = (Root() / "Data" / "notes").string();
    const std::vector<Case> cases{
        {"Data/notes", "第一行\n第二行\n", false},
        {"Data/alias", "第一行\n第二行\n", false},    // a link that stays inside
        {"Linked/notes", "第一行\n第二行\n", false},  // a linked folder inside the root
        {"Data/..hidden", "dots in the name", false}, // ".." only as part of a name
        {"Data//notes", "第一行\n第二行\n", false},
        {"Data/missing", nullptr, false},
        {"Data", nullptr, false}, // a folder is no file
        {"", nullptr, false},
        {"../outside/secret", nullptr, true},
        {"Data/../Data/notes", nullptr, true},
        {"Data/..", nullptr, true},
        {absolute, nullptr, true},
        {"Data\\notes", nullptr, true},
        {"Data/escape", nullptr, true},    // a file link leading out
        {"LinkOut/secret", nullptr, true}, // a folder link leading out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\"");
        LogCapture log;
        auto asset = Resources::Load<TextAsset>(c.path);
        if (c.expected) {
            ASSERT_TRUE(asset);
            EXPECT_EQ(asset->Text(), c.expected);
            EXPECT_EQ(asset->Path(), c.path);
        } else {
            EXPECT_FALSE(asset);
        }
        EXPECT_EQ(log.Count("refused"), c.refused ? 1 : 0);
        // A second attempt is refused as well, but logged only once.
        EXPECT_EQ(Resources::Load<TextAsset>(c.path) != nullptr, c.expected != nullptr);
        EXPECT_LE(log.Count("refused"), 1);
    }
}

TEST_F(ResourcesTest, ExtensionsOfTheAskedTypeDecideTheFile) {
    // levels.json and levels.txt both exist: the first extension of the text loader wins, and the
    // byte-order mark is not part of the text.
    auto text = Resources::Load<TextAsset>("Data/levels");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), R"({"name": "牛"})");

    auto blob = Resources::Load<BinaryAsset>("Bin/blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->Bytes(), (std::vector<unsigned char>{'a', 0, 'b', 0xff}));
    // A binary file may be named with its own extension; a text load does not see it.
    EXPECT_TRUE(Resources::Load<BinaryAsset>("Bin/picture.png"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Bin/picture"));
    EXPECT_FALSE(Resources::Load<BinaryAsset>("Bin/picture"));
}

TEST_F(ResourcesTest, CacheIsByTypeAndPathUntilCleared) {
    auto first = Resources::Load<TextAsset>("Data/notes");
    ASSERT_TRUE(first);
    std::ofstream(Root() / "Data" / "notes.txt") << "changed";
    EXPECT_EQ(Resources::Load<TextAsset>("Data/notes"), first);
    auto bytes = Resources::Load<BinaryAsset>("Data/notes.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->Bytes().begin(), bytes->Bytes().end()), "changed");

    Resources::ClearCache();
    auto reloaded = Resources::Load<TextAsset>("Data/notes");
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->Text(), "changed");
}

namespace {
struct Picture : engine::Asset {
    std::string source;
};
} // namespace

TEST_F(ResourcesTest, RegisteredLoadersAndUndecodableFiles) {
    Resources::RegisterLoader<Picture>(
        {".png"}, [](const std::string& file) -> std::shared_ptr<engine::Asset> {
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text != "PNGish") return nullptr;
            auto p = std::make_shared<Picture>();
            p->source = file;
            return p;
        });
    auto picture = Resources::Load<Picture>("Bin/picture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(fs::path(picture->source).filename(), "picture.png");

    std::ofstream(Root() / "Bin" / "broken.png") << "not a picture";
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Picture>("Bin/broken"));
    EXPECT_FALSE(Resources::Load<Picture>("Bin/broken"));
    EXPECT_EQ(log.Count("could not load"), 1);
}

TEST_F(ResourcesTest, AsyncRequestsCompleteOverLaterFramesInOrder) {
    std::vector<std::shared_ptr<engine::ResourceRequest>> requests;
    for (int i = 0; i < 9; ++i)
        requests.push_back(Resources::LoadAsync<TextAsset>(i == 4 ? "Data/missing" : "Data/notes"));
    // Cached or not, nothing is done before a frame has passed.
    for (auto& r : requests)
        EXPECT_FALSE(r->IsDone());

    std::vector<int> doneAfterFrame;
    for (int frame = 1; frame <= 5; ++frame) {
        Resources::PumpAsync();
        int done = 0;
        for (auto& r : requests)
            done += r->IsDone();
        doneAfterFrame.push_back(done);
        // Requests complete in the order they were made.
        for (int i = 1; i < int(requests.size()); ++i)
            EXPECT_LE(requests[i]->IsDone(), requests[i - 1]->IsDone());
    }
    EXPECT_EQ(doneAfterFrame.front(), 4); // a few per frame, not all at once
    EXPECT_EQ(doneAfterFrame.back(), 9);
    EXPECT_EQ(requests[0]->Get<TextAsset>(), Resources::Load<TextAsset>("Data/notes"));
    EXPECT_FALSE(requests[4]->GetAsset()); // done, and missing
}

// The file layer reads what is there byte for byte, names the file it cannot read, and refuses
// what is no file at all.
TEST_F(ResourcesTest, TheFileLayerReadsBytesAndNamesWhatItCannotRead) {
    const fs::path file = _base / "outside" / "bytes.bin";
    const std::string bytes("a\0b\xEF\xBB\xBF", 6);
    std::ofstream(file, std::ios::binary) << bytes;
    auto read = engine::Files::ReadAll(file.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);

    std::ofstream(_base / "outside" / "bom.txt", std::ios::binary) << "\xEF\xBB\xBFtext";
    EXPECT_EQ(engine::Files::ReadText((_base / "outside" / "bom.txt").string()), "text");

    for (const fs::path& bad : {_base / "outside" / "missing.txt", _base / "outside"}) {
        std::string error;
        EXPECT_FALSE(engine::Files::ReadAll(bad.string(), &error)) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
    EXPECT_FALSE(engine::Files::CanOpen((_base / "outside" / "missing.txt").string()));
    EXPECT_TRUE(engine::Files::CanOpen(file.string()));
}

// The resource root is looked for beside the running executable, first match first.
TEST(ResourceRoot, IsTheFirstFolderThatExistsBesideTheExecutable) {
    const fs::path exe = fs::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(Resources::FindRoot({"no-such-folder"}), std::nullopt);
    auto found = Resources::FindRoot({"no-such-folder", "..", "."});
    ASSERT_TRUE(found);
    EXPECT_EQ(fs::canonical(*found), exe.parent_path());
}
