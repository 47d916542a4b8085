// The level tool's pictures: an animal is drawn where the game's fit puts it, in the colour of the
// animal it shows, with its arrow at the end it runs towards; the file is a PNG.
#include "LevelRender.h"
#include "engine/testing/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace TrelixPort::LevelTool {
namespace {

TEST(LevelRender, AnAnimalIsDrawnWhereTheFitPutsItFacingItsWay) {
    LevelDefinition level;
    level.id = "1";
    PhaseDefinition phase;
    phase.scaleX = phase.scaleY = 1;
    phase.animals = {{0, 0, 90, "niu"}}; // one animal: the easy fit scales it by 1.08, in the middle
    level.phases = {phase};
    Picture picture = RenderPhase(level, 0);
    ASSERT_EQ(picture.width, 750);
    ASSERT_EQ(picture.height, 1334);
    const int cx = 375, cy = 667;
    EXPECT_EQ(picture.At(cx - 70, cy + 35), AnimalColour("niu")); // the box's back half
    EXPECT_EQ(picture.At(cx + 85, cy), 0x202020u);                // the arrow's head, facing +x
    EXPECT_NE(picture.At(cx - 85, cy), 0x202020u);
    EXPECT_NE(picture.At(cx, cy - 70), AnimalColour("niu")); // the box is 90 wide, not 170
    EXPECT_NE(AnimalColour("niu"), AnimalColour("gou"));
    EXPECT_EQ(AnimalColour("zhu_red"), AnimalColour("zhu")); // the same pink pig in the game

    engine::testing::TempFolder folder("trelix-render-");
    std::string path = (folder.Path() / "phase.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(picture, path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
}

} // namespace
} // namespace TrelixPort::LevelTool
