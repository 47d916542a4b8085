// The tall popups on screens of every height: a foldable's inner screen (1812x2176) is 900 units
// high, less than the handbook's and skin picker's 916-unit frames and the win panel with its
// ribbon; there each frame is scaled down to stay whole on screen, and on the design screen and a
// 4:3 tablet nothing is shrunk.
#include "BoardTestSupport.h"
#include "app/TrelixHandbookView.h"
#include "data/TrelixCollectionData.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Application.h"
#include "engine/ui/Input.h"
#include "overlays/TrelixVictoryView.h"

#include <algorithm>

namespace TrelixTest {
namespace {

using TrelixPort::TrelixVictoryView;
using TrelixPort::ScenePaths::Under;
namespace Paths = TrelixPort::ScenePaths;

struct Shape {
    const char* size;
    bool design; // tall enough for every popup at full size
};

constexpr Shape Shapes[] = {{"750x1334", true}, {"1536x2048", true}, {"1812x2176", false}};

class PopupFit : public BoardTest {
protected:
    void SetUp() override {}

    // The frame and what hangs off it (ribbon, close button) lie on the screen.
    void ExpectWhole(std::string_view path, bool design) {
        engine::Node* frame = Find(path);
        ASSERT_TRUE(frame && frame->ActiveInHierarchy()) << path;
        const float w = static_cast<float>(engine::Application::ScreenWidth());
        const float h = static_cast<float>(engine::Application::ScreenHeight());
        std::vector<engine::Node*> parts{frame};
        for (int i = 0; i < frame->ChildCount(); ++i)
            if (frame->Child(i)->ActiveSelf()) parts.push_back(frame->Child(i));
        for (engine::Node* part : parts)
            for (engine::Vec2 c : part->WorldCorners()) {
                EXPECT_TRUE(c.x >= -0.5f && c.y >= -0.5f && c.x <= w + 0.5f && c.y <= h + 0.5f)
                    << part->Path() << " reaches (" << c.x << ", " << c.y << ") on a " << w << "x" << h
                    << " screen";
            }
        if (design) {
            EXPECT_FLOAT_EQ(frame->LocalScale().x, 1) << path;
        }
    }
};

TEST_F(PopupFit, TallPopupsStayWholeOnEveryScreenHeight) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.size);
        Start({"--screen-size", shape.size}, "start");
        TapNode(Paths::Start::HandbookButton);
        Frames(2);
        ExpectWhole(Under(Paths::Start::HandbookPopup, Paths::Handbook::Frame), shape.design);
        Find(Paths::Start::HandbookPopup)
            ->GetComponent<TrelixPort::TrelixHandbookView>()
            ->ShowDetail(TrelixPort::TrelixCollectionData::Items().at(0));
        Frames(2);
        ExpectWhole(Under(Paths::Start::HandbookPopup, Paths::Handbook::DetailFrame), shape.design);
        for (int press = 0; press < 2; ++press) // back closes the detail, then the handbook
            engine::Input::RaiseBack();
        ASSERT_FALSE(Find(Paths::Start::HandbookPopup)->ActiveSelf());
        TapNode(Paths::Start::SkinButton);
        Frames(2);
        ExpectWhole(Under(Paths::Start::SkinPopup, Paths::Skin::Frame), shape.design);

        Start({"--screen-size", shape.size});
        auto* view = Find(Paths::Main::VictoryScreen)->GetOrAddComponent<TrelixVictoryView>();
        view->Show(App(), 12, 1, [] {});
        Seconds(0.3); // past the unlock panel's entrance
        ExpectWhole(Under(Paths::Main::VictoryScreen, Paths::Victory::Unlock), shape.design);
        view->RevealRanking();
        Frames(2);
        ExpectWhole(Under(Paths::Main::VictoryScreen, Paths::Victory::Win), shape.design);
    }
}

} // namespace
} // namespace TrelixTest
