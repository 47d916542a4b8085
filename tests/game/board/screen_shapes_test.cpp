// The main scene on every screen shape: the HUD at the screen's edges with the difficulty bar in
// the top bar, and the board between the top and bottom bars, its animals clear of every button.

#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Application.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using engine::Rect;
using engine::Vec2;
using R = TrelixPort::TrelixBoardRules;

// A node's screen bounding box (world space is screen pixels).
Rect BoxOf(const engine::Node& node) {
    return Rect::Bounds(node.WorldCorners());
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool OnScreen(const Rect& box) {
    const float w = static_cast<float>(engine::Application::ScreenWidth());
    const float h = static_cast<float>(engine::Application::ScreenHeight());
    return box.x >= -0.5f && box.y >= -0.5f && box.x + box.width <= w + 0.5f &&
           box.y + box.height <= h + 0.5f;
}

std::string Show(const Rect& b) {
    return "[" + std::to_string(b.x) + ", " + std::to_string(b.y) + " .. " + std::to_string(b.x + b.width) +
           ", " + std::to_string(b.y + b.height) + "]";
}

constexpr std::string_view Buttons[] = {Main::PauseButton,
                                        Main::RestartButton,
                                        Main::PropButton(TrelixPort::Prop::Rotate),
                                        Main::PropButton(TrelixPort::Prop::Ufo),
                                        Main::PropButton(TrelixPort::Prop::Shuffle),
                                        Main::PropButton(TrelixPort::Prop::Remove)};

struct Shape {
    const char* size;
    int width, height;
    const char* safeArea{nullptr}; // --safe-area TOP,BOTTOM in pixels
    int top{0}, bottom{0};
};

constexpr Shape Shapes[] = {
    {"750x1334", 750, 1334},                        // the design
    {"1080x2400", 1080, 2400},                      // 20:9
    {"1170x2532", 1170, 2532},                      // 19.5:9
    {"1170x2532", 1170, 2532, "141,102", 141, 102}, // 19.5:9 with a notch and a home bar
    {"1536x2048", 1536, 2048, "48,40", 48, 40},     // 4:3 tablet with system bars
    {"1536x2048", 1536, 2048},                      // 4:3 tablet
    {"600x1200", 600, 1200},                        // a window
};

// A difficult phase that fills the fit's whole rectangle: its animals stand at the corners the
// fit lets them reach, turned every way.
LevelDefinition FullBoard() {
    std::vector<AnimalDefinition> animals;
    int angle = 0;
    for (float x : {-302.0f, 0.0f, 302.0f})
        for (float y : {-382.0f, 0.0f, 382.0f}) {
            animals.push_back(Animal(x / 1.2f, y / 1.2f, static_cast<float>(angle)));
            angle = (angle + 90) % 360;
        }
    return Level({Phase(animals, "Difficult")});
}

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
        engine::Node* top = Required(Main::TopBar);
        engine::Node* bar = Required(Main::ProgressBar);
        if (!top || !bar) return;
        Rect topBox = BoxOf(*top), barBox = BoxOf(*bar);
        float barMiddle = barBox.Center().y;
        EXPECT_GE(barMiddle, topBox.y)
            << "the difficulty bar " << Show(barBox) << " hangs below the top bar " << Show(topBox);
        EXPECT_LE(barMiddle, topBox.y + topBox.height)
            << "the difficulty bar " << Show(barBox) << " is above the top bar " << Show(topBox);
        auto onScreen = [&](std::string_view path) {
            if (engine::Node* node = Required(path)) {
                EXPECT_TRUE(OnScreen(BoxOf(*node))) << path << " " << Show(BoxOf(*node));
            }
        };
        for (std::string_view path : {Main::TopBar, Main::BottomBar, Main::ProgressBar, Main::LevelBadge})
            onScreen(path);
        for (std::string_view path : Buttons)
            onScreen(path);
    }

    // Every animal's touch area on screen and clear of every button.
    void ExpectAnimalsClear(const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(Game(), nullptr);
        const auto& animals = Game()->Board().Animals();
        ASSERT_FALSE(animals.empty());
        for (size_t i = 0; i < animals.size(); ++i) {
            ASSERT_TRUE(animals[i] && animals[i]->HitArea());
            Rect tap = BoxOf(animals[i]->HitArea()->GetNode());
            EXPECT_TRUE(OnScreen(tap)) << "animal " << i << " " << Show(tap);
            for (std::string_view path : Buttons) {
                if (engine::Node* button = Find(path)) {
                    EXPECT_FALSE(Overlap(tap, BoxOf(*button)))
                        << "animal " << i << " " << Show(tap) << " under " << path << " "
                        << Show(BoxOf(*button));
                }
            }
        }
    }
};

TEST_F(ScreenShapes, TheHudHugsTheEdgesAndTheBoardStaysBetweenTheBars) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(std::string(shape.size) +
                     (shape.safeArea ? std::string(" safe area ") + shape.safeArea : ""));
        std::vector<std::string> args{"--screen-size", shape.size};
        if (shape.safeArea) args.insert(args.end(), {"--safe-area", shape.safeArea});
        Start(args);
        ASSERT_EQ(engine::Application::ScreenWidth(), shape.width);
        ASSERT_EQ(engine::Application::ScreenHeight(), shape.height);
        ASSERT_EQ(engine::Application::SafeAreaInsets(),
                  (engine::Application::Insets{shape.top, shape.bottom}));
        Seconds(0.4); // past the entrance
        ExpectHudFits();
        // The bars keep clear of the notch and the home bar.
        EXPECT_LE(BoxOf(*Find(Main::TopBar)).y + BoxOf(*Find(Main::TopBar)).height,
                  shape.height - shape.top + 0.5f);
        EXPECT_GE(BoxOf(*Find(Main::BottomBar)).y, shape.bottom - 0.5f);
        ExpectAnimalsClear("level 1");

        // The toast sits just above the bottom bar, clear of its buttons.
        Game()->Hud().Toast("已重新调整朝向");
        ASSERT_NE(Game()->Hud().ToastObject(), nullptr);
        Rect toast = BoxOf(*Game()->Hud().ToastObject());
        EXPECT_TRUE(OnScreen(toast)) << Show(toast);
        for (std::string_view path : Buttons)
            EXPECT_FALSE(Overlap(toast, BoxOf(*Find(path))))
                << "the toast " << Show(toast) << " over " << path;
        TrelixGameController* game = Play(FullBoard());
        ExpectAnimalsClear("a difficult phase filling the fit");

        // The playable area goes with the board: its bottom edge is 490 below the board root
        // (of a level at gameX = gameY = 0) on every screen, whatever the board's size there.
        TrelixAnimal* animal = game->AnimalAt(0);
        engine::Node* root = game->Board().Root();
        for (float y : {-489.5f, -490.5f}) {
            animal->Rect()->SetAnchoredPosition(
                animal->Rect()->Parent()->WorldToLocal(root->LocalToWorld({0, y})));
            EXPECT_EQ(game->Board().IsOutsidePlayableArea(*animal), y < -490) << y;
        }
    }
}

// A background keeps its picture's shape and covers the screen, centred: as large as covering
// needs and no larger, its overflow past the edges the same on either side.
void ExpectCoversTheScreen(const engine::Node* background) {
    ASSERT_NE(background, nullptr);
    auto* image = background->GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->GetSprite());
    const Rect picture = image->GetSprite()->PixelRect();
    const Rect box = BoxOf(*background);
    const float w = static_cast<float>(engine::Application::ScreenWidth());
    const float h = static_cast<float>(engine::Application::ScreenHeight());
    EXPECT_NEAR(box.width / box.height, picture.width / picture.height, 0.002f) << Show(box);
    EXPECT_TRUE(box.x <= 0.5f && box.y <= 0.5f && box.x + box.width >= w - 0.5f &&
                box.y + box.height >= h - 0.5f)
        << Show(box);
    EXPECT_TRUE(box.width <= w + 0.5f || box.height <= h + 0.5f) << Show(box);
    EXPECT_NEAR(box.Center().x, w / 2, 0.5f);
    EXPECT_NEAR(box.Center().y, h / 2, 0.5f);
}

TEST_F(ScreenShapes, EveryScenesBackgroundCoversTheScreenInItsPicturesShape) {
    for (const char* size : {"750x1334", "1080x2400", "1536x2048", "600x1200"}) {
        Rect loading, start;
        for (const char* scene : {"loading", "start", "main"}) {
            SCOPED_TRACE(std::string(size) + " " + scene);
            Start({"--screen-size", size}, scene);
            Frames(1);
            ExpectCoversTheScreen(Find(TrelixPort::ScenePaths::Background));
            if (std::string(scene) == "loading") loading = BoxOf(*Find(TrelixPort::ScenePaths::Background));
            if (std::string(scene) == "start") start = BoxOf(*Find(TrelixPort::ScenePaths::Background));
        }
        EXPECT_EQ(Show(loading), Show(start)) << size << ": the picture must not jump from loading to start";
    }
}

TEST_F(ScreenShapes, AWindowResizedDuringALevelKeepsTheBoardBetweenTheBars) {
    Start({});
    Seconds(0.4);
    engine::Application::SetScreenSize(1536, 2048); // what the window reports after a resize
    Frames(2);                                      // the canvas takes the shape, then the board
    ExpectHudFits();
    ExpectAnimalsClear("level 1 after the resize");
    EXPECT_LT(Game()->Board().Frame().scale, 1);
    ExpectCoversTheScreen(Find(TrelixPort::ScenePaths::Background));
}

TEST_F(ScreenShapes, OnTheDesignScreenTheBarsLeaveTheBoardItsRoomAndTheFrameIsTheLevelArea) {
    Start({});
    engine::Node* levelArea = Find(Main::LevelArea);
    ASSERT_NE(levelArea, nullptr);
    Rect room = Game()->Hud().BoardRoom(*levelArea);
    EXPECT_NEAR(room.y, R::BoardRoom.y, 0.01f);
    EXPECT_NEAR(room.height, R::BoardRoom.height, 0.01f);
    EXPECT_NEAR(room.width, R::BoardRoom.width, 0.01f);
    EXPECT_EQ(Game()->Board().Frame(), TrelixPort::LevelAreaFrame{});
}

} // namespace
} // namespace TrelixTest
