// The app's lifecycle on the board, through the automation's `background`, `foreground` and
// `lose-context`, headless and in a window: the level pauses behind its pause popup and nothing is
// drawn until the app comes back; the popup stays until the player closes it; after a lost GL
// context every texture and atlas page is back, so the next picture equals the one before, and no
// picture on the GPU is held in memory as well, before or after.

#include "RunModes.h"
#include "TrelixGameRun.h"
#include "engine/render/Texture.h"
#include "engine/testing/SanitizerRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

class Lifecycle : public TrelixModeRun {
protected:
    static long long FramesDrawn(Child& game) {
        const auto answer = nlohmann::json::parse(game.Ask("time").substr(3));
        return answer.at("drawn").get<long long>();
    }
    // Bytes of pixels held in memory by textures that are on the GPU as well.
    static long long HeldTwice(Child& game) {
        const auto answer = nlohmann::json::parse(game.Ask("memory").substr(3));
        return answer.at("uploadedTexturePixels").get<long long>();
    }
    static bool PauseShown(Child& game) {
        return game.Ask("find " + OnPauseCanvas(Paths::Main::PausePopup)).find("\"active\":true") !=
               std::string::npos;
    }
    std::shared_ptr<engine::Texture> Picture(Child& game, const std::string& name) {
        const std::string file = (_dir / name).string();
        const std::string answer = game.Ask("screenshot " + file);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << answer;
        return engine::Texture::LoadFile(file);
    }
};

TEST_P(Lifecycle, BackgroundPausesTheBoardAndDrawsNothingAndALostContextComesBackWhole) {
    Child game(Command());
    EnterBoard(game);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(PauseShown(game));

    ASSERT_EQ(game.Ask("background"), "ok \"background\"");
    game.Ask("advance 0.2");
    EXPECT_TRUE(PauseShown(game));
    const long long drawn = FramesDrawn(game);
    game.Ask("advance 1");
    EXPECT_EQ(FramesDrawn(game), drawn) << "a frame was drawn in the background";
    EXPECT_EQ(game.Ask("screenshot " + (_dir / "away.png").string()).rfind("error", 0), 0u);

    ASSERT_EQ(game.Ask("foreground"), "ok \"foreground\"");
    game.Ask("advance 0.5");
    EXPECT_TRUE(PauseShown(game)) << "the pause popup stays until the player closes it";
    if (!GetParam().headless) {
        EXPECT_GT(FramesDrawn(game), drawn) << "nothing drawn after coming back";
    }

    const auto before = Picture(game, "before.png");
    EXPECT_EQ(HeldTwice(game), 0) << "pictures on the GPU are still held in memory";
    ASSERT_EQ(game.Ask("lose-context"), "ok \"lose-context\"");
    const auto after = Picture(game, "after.png");
    EXPECT_EQ(HeldTwice(game), 0) << "pictures made again for the new context are still held in memory";
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->Width(), after->Width());
    ASSERT_EQ(before->Height(), after->Height());
    const std::size_t bytes = std::size_t(before->Width()) * before->Height() * 4;
    EXPECT_TRUE(std::equal(before->Pixels(), before->Pixels() + bytes, after->Pixels()))
        << "the picture changed after the GL context was made again";

    ASSERT_EQ(
        game.Ask("tap " + OnPauseCanvas(Paths::Under(Paths::Main::PausePopup, Paths::Main::PauseResume)))
            .rfind("ok", 0),
        0u);
    game.Ask("advance 0.5");
    EXPECT_FALSE(PauseShown(game));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, Lifecycle, ::testing::ValuesIn(Modes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
