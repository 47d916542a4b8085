// The screens a player leaves alone come to rest: a few seconds after the last input the start
// screen, the handbook over it and a board put the same frame on the screen, again and again,
// so a window draws nothing; input wakes their loops again.

#include "MainSceneSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameSignature.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Input.h"
#include "ui/TrelixAmbientMotion.h"

#include <gtest/gtest.h>

namespace TrelixTest {
namespace {

using TrelixPort::TrelixAmbientMotion;

// Past the rest delay and the longest cycle a loop then finishes (the handbook's dragging hand).
constexpr double AtRestAfter = TrelixAmbientMotion::RestDelay + 5;

engine::Vec2 Screen() {
    return {float(engine::Application::ScreenWidth()), float(engine::Application::ScreenHeight())};
}

// Whether the frame drawn `seconds` from now is the one drawn now.
bool DrawsTheSameOver(engine::testing::Harness& h, double seconds) {
    engine::DrawList list;
    engine::FrameSignature now;
    engine::CanvasRenderer::BuildDrawList(list, Screen());
    now.Record(list, int(Screen().x), int(Screen().y));
    h.Seconds(seconds);
    engine::CanvasRenderer::BuildDrawList(list, Screen());
    return now.Matches(list, int(Screen().x), int(Screen().y));
}

void TapNode(engine::testing::Harness& h, std::string_view path) {
    engine::Node* node = AppScreenRoot() ? AppScreenRoot()->FindPath(path) : nullptr;
    ASSERT_TRUE(node && node->ActiveInHierarchy()) << path;
    const auto corners = node->WorldCorners();
    engine::Input::Tap((corners[0] + corners[2]) / 2);
    h.Frames(2);
}

TEST(ScreensAtRest, DrawTheSameFrameUntilInputWakesTheirLoops) {
    const struct {
        const char* scene;
        std::string_view popup; // a button opening a popup over the scene, or none
    } screens[] = {{"start", {}}, {"start", TrelixPort::ScenePaths::Start::HandbookButton}, {"main", {}}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::string(screen.scene) +
                     (screen.popup.empty() ? "" : " + " + std::string(screen.popup)));
        auto h = StartGameOn(screen.scene);
        h->Seconds(0.5);
        if (!screen.popup.empty()) TapNode(*h, screen.popup);
        EXPECT_FALSE(DrawsTheSameOver(*h, 0.5)) << "its loops play while the player is there";
        h->Seconds(AtRestAfter);
        EXPECT_TRUE(DrawsTheSameOver(*h, 3)) << "at rest";
        engine::Input::Move({10, 10}); // a pointer wandering over the window
        h->Frames(1);
        EXPECT_FALSE(DrawsTheSameOver(*h, 0.5)) << "woken";
    }
}

} // namespace
} // namespace TrelixTest
