// The main scene on every screen shape: the HUD at the screen's edges with the difficulty bar in
// the top bar.

#include "BoardTestSupport.h"
#include "engine/core/Application.h"

#include <algorithm>

namespace TrelixTest {
namespace {

using engine::Vec2;

// A node's screen bounding box (world space is screen pixels).
struct Box {
    float xMin, yMin, xMax, yMax;
    bool Overlaps(const Box& o) const { return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax; }
    bool Inside(float width, float height) const {
        return xMin >= -0.5f && yMin >= -0.5f && xMax <= width + 0.5f && yMax <= height + 0.5f;
    }
};

Box BoxOf(const engine::Node& node) {
    auto corners = node.WorldCorners();
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (Vec2 c : corners) {
        box.xMin = std::min(box.xMin, c.x);
        box.yMin = std::min(box.yMin, c.y);
        box.xMax = std::max(box.xMax, c.x);
        box.yMax = std::max(box.yMax, c.y);
    }
    return box;
}

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.xMin << ", " << b.yMin << " .. " << b.xMax << ", " << b.yMax << "]";
}

constexpr const char* Buttons[] = {"top/btn_stop",        "top/btn_again",     "bottom/fanzhuan_btn",
                                   "bottom/feidie_btn",   "bottom/xipai_btn",  "bottom/xiaochu_btn"};

struct Shape {
    const char* size;
    int width, height;
};

constexpr Shape Shapes[] = {
    {"750x1334", 750, 1334},   // the design
    {"1080x2400", 1080, 2400}, // 20:9
    {"1170x2532", 1170, 2532}, // 19.5:9
    {"1536x2048", 1536, 2048}, // 4:3 tablet
    {"600x1200", 600, 1200},   // a window
};

class ScreenShapes : public BoardTest {
protected:
    void SetUp() override {}

    engine::Node* Required(std::string_view path) {
        engine::Node* node = Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }

    // The HUD: the bars and buttons on screen, the difficulty bar within the top bar's band.
    void ExpectHudFits() {
        const float w = static_cast<float>(engine::Application::ScreenWidth());
        const float h = static_cast<float>(engine::Application::ScreenHeight());
        engine::Node* top = Required("top");
        engine::Node* bar = Required("main/levelParent/进度条");
        if (!top || !bar) return;
        Box topBox = BoxOf(*top), barBox = BoxOf(*bar);
        float barMiddle = (barBox.yMin + barBox.yMax) / 2;
        EXPECT_GE(barMiddle, topBox.yMin) << "the difficulty bar " << barBox << " hangs below the top bar " << topBox;
        EXPECT_LE(barMiddle, topBox.yMax) << "the difficulty bar " << barBox << " is above the top bar " << topBox;
        auto onScreen = [&](const char* path) {
            if (engine::Node* node = Required(path)) {
                EXPECT_TRUE(BoxOf(*node).Inside(w, h)) << path << " " << BoxOf(*node);
            }
        };
        for (const char* path : {"top", "bottom", "main/levelParent/进度条", "top/levelBg"})
            onScreen(path);
        for (const char* path : Buttons)
            onScreen(path);
    }
};

TEST_F(ScreenShapes, TheHudHugsTheEdgesWithTheDifficultyBarInTheTopBar) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.size);
        Start({"--screen-size", shape.size});
        ASSERT_EQ(engine::Application::ScreenWidth(), shape.width);
        ASSERT_EQ(engine::Application::ScreenHeight(), shape.height);
        Seconds(0.4); // past the entrance
        ExpectHudFits();
    }
}

} // namespace
} // namespace TrelixTest
