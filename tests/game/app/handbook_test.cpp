// The handbook on the shipped start screen with a stored collection of 3 of the 25 pets: the grid
// and its progress line, locked cells and their notice, the detail and its breathing picture,
// scrolling by drag without losing the tap of a small jitter, and the procedural handbook of a
// screen without the authored node.
#include "AppProbe.h"
#include "StartScreenSupport.h"
#include "app/TrelixHandbookView.h"
#include "data/TrelixCollectionData.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>

using engine::Node;
using engine::Vec2;
using TrelixPort::Setting;
using TrelixTest::TextOf;
namespace Paths = TrelixPort::ScenePaths::Handbook;
namespace CellPaths = TrelixPort::ScenePaths::Handbook::Cell;

namespace {

constexpr std::string_view Popup = TrelixPort::ScenePaths::Start::HandbookPopup;
// A node of the handbook by its path from the popup.
std::string At(std::string_view path) {
    return TrelixPort::ScenePaths::Under(Popup, path);
}

class Handbook : public TrelixTest::StartScreen {
protected:
    void BeforeLaunch() override { engine::Prefs::SetInt("TrelixStage.CollectedPets", 3); }
    void Open() {
        Tap(TrelixPort::ScenePaths::Start::HandbookButton);
        ASSERT_TRUE(Shown(Popup));
    }
    Node* Content() { return Find(At(Paths::ListContent)); }
    Node* Cell(int id) { return Content()->Find("Pet_" + std::to_string(id)); }
    std::string CellPath(int id) { return At(Paths::ListContent) + "/Pet_" + std::to_string(id); }
    int LiveCells() {
        int count = 0;
        for (int i = 0; i < Content()->ChildCount(); ++i)
            count += Content()->Child(i)->ActiveSelf() && !Content()->Child(i)->IsPendingDestroy();
        return count;
    }
    void Drag(Vec2 from, Vec2 to) {
        engine::Input::Press(from);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::Move(from + (to - from) * (i / 10.0f));
            _h->Frames(1);
        }
        engine::Input::Release(to);
        _h->Frames(2);
    }
};

TEST_F(Handbook, ShowsEveryPetWithTheCollectedOnesUnlockedAndTheProgress) {
    ASSERT_EQ(TrelixPort::TrelixCollectionData::Items().size(), 25u);
    Open();
    EXPECT_EQ(TextOf(Find(At(Paths::ProgressLabel))), "收藏进度  3 / 25");
    EXPECT_EQ(TextOf(Find(At(Paths::TitlePlank) + "/CollectionTitle")), "我的图鉴");
    EXPECT_FALSE(Shown(At(Paths::Types)));
    EXPECT_EQ(Content()->SizeDelta(), (Vec2{435, 13 * 220 - 5}));
    EXPECT_EQ(LiveCells(), 25);
    for (int id = 1; id <= 25; ++id) {
        Node* cell = Cell(id);
        ASSERT_TRUE(cell) << id;
        const bool owned = id <= 3;
        EXPECT_EQ(cell->FindPath(CellPaths::Pet)->ActiveSelf(), owned) << id;
        EXPECT_EQ(cell->FindPath(CellPaths::NamePlate)->ActiveSelf(), owned) << id;
        EXPECT_EQ(cell->FindPath(CellPaths::Lock)->ActiveSelf(), !owned) << id;
    }
    EXPECT_EQ(TextOf(Cell(2)->FindPath(CellPaths::Name)), TrelixPort::TrelixCollectionData::Items()[1].name);
    EXPECT_EQ(TextOf(Cell(9)->FindPath(CellPaths::LockLabel)), "未解锁");
    EXPECT_EQ(Cell(25)->AnchoredPosition(), (Vec2{-102.5f, -2747.5f}));
    EXPECT_EQ(Cell(4)->AnchoredPosition(), (Vec2{102.5f, -327.5f}));

    TapBackdrop();
    EXPECT_FALSE(Shown(Popup));
    Open();
    EXPECT_EQ(LiveCells(), 25); // the first opening's cells are gone from the picture at once
    _h->Frames(1);
    EXPECT_EQ(Content()->ChildCount(), 26); // and from the tree at the frame's end (plus the template)
}

TEST_F(Handbook, ALockedPetSaysSoAndAnOwnedOneOpensABreathingDetail) {
    Open();
    Tap(CellPath(4));
    EXPECT_FALSE(Shown(At(Paths::Detail)));
    ASSERT_TRUE(TrelixPort::TrelixAppProbe::Notice(App()));
    EXPECT_EQ(TextOf(TrelixPort::TrelixAppProbe::Notice(App())->Find("Message")),
              "暂未解锁，继续闯关即可解锁～");

    Tap(CellPath(2), 6); // a finger that wanders a little still taps
    ASSERT_TRUE(Shown(At(Paths::Detail)));
    const auto& pet = TrelixPort::TrelixCollectionData::Items()[1];
    EXPECT_EQ(TextOf(Find(At(Paths::DetailName))), pet.name);
    EXPECT_EQ(TextOf(Find(At(Paths::DetailDescription))), pet.description);
    EXPECT_FALSE(Shown(At(Paths::DetailShare)));
    auto* view = Find(Popup)->GetComponent<TrelixPort::TrelixHandbookView>();
    EXPECT_TRUE(view->Breathing());
    Node* picture = Find(At(Paths::DetailPet));
    float tallest = 1;
    for (int i = 0; i < 30; ++i) {
        _h->Frames(1);
        tallest = std::max(tallest, picture->LocalScale().y);
        EXPECT_EQ(picture->LocalScale().x, 1);
    }
    EXPECT_NEAR(tallest, 1.03f, 0.003f);

    Tap(At(Paths::DetailClose));
    EXPECT_FALSE(Shown(At(Paths::Detail)));
    EXPECT_FALSE(view->Breathing());
    Tap(CellPath(1));
    ASSERT_TRUE(view->Breathing());
    Find(Popup)->SetActive(false); // hidden by anyone: the detail goes with it
    EXPECT_FALSE(view->Breathing());
    EXPECT_FALSE(Find(At(Paths::Detail))->ActiveSelf());
}

TEST_F(Handbook, BackClosesTheOpenDetailFirstAndThenTheHandbook) {
    Open();
    Tap(CellPath(1));
    ASSERT_TRUE(Shown(At(Paths::Detail)));
    auto* view = Find(Popup)->GetComponent<TrelixPort::TrelixHandbookView>();
    engine::Input::RaiseBack();
    _h->Frames(1);
    EXPECT_FALSE(Shown(At(Paths::Detail)));
    EXPECT_FALSE(view->Breathing());
    EXPECT_TRUE(Shown(Popup)) << "the grid stays open under the detail";
    engine::Input::RaiseBack();
    _h->Frames(1);
    EXPECT_FALSE(Shown(Popup));
}

TEST_F(Handbook, ADragScrollsTheGridAndStopsAtItsEndsAndTheGuideHandShowsOnlyAtTheTop) {
    Open();
    // The guide's hand points at the first pet; once the list scrolls it would point at another.
    const std::string hand = At(Paths::GuideHand);
    EXPECT_TRUE(Shown(hand));
    auto* scroll = Find(At(Paths::List))->GetComponent<engine::ScrollRect>();
    ASSERT_TRUE(scroll);
    scroll->SetInertia(false);
    Node* view = Find(At(Paths::ListView));
    const float hidden = Content()->SizeDelta().y - view->GetRect().height;
    const Vec2 centre = CentreOf(view);
    Drag(centre, centre + Vec2{0, 300});
    EXPECT_NEAR(Content()->AnchoredPosition().y, 300 - 30,
                1);                         // less the first step, which crossed the threshold
    EXPECT_FALSE(Shown(At(Paths::Detail))); // a drag opens nothing
    EXPECT_FALSE(Shown(hand));
    for (int i = 0; i < 12; ++i)
        Drag(centre + Vec2{0, -250}, centre + Vec2{0, 300});
    EXPECT_NEAR(Content()->AnchoredPosition().y, hidden, 0.5f);
    Drag(centre + Vec2{0, 300}, centre + Vec2{0, -300});
    Drag(centre + Vec2{0, 300}, centre + Vec2{0, -300});
    for (int i = 0; i < 12; ++i)
        Drag(centre + Vec2{0, 250}, centre + Vec2{0, -300});
    EXPECT_NEAR(Content()->AnchoredPosition().y, 0, 0.5f);
    EXPECT_TRUE(Shown(hand));

    // Opened again, the list starts at its top with the hand on the first pet.
    Drag(centre, centre + Vec2{0, 300});
    Tap(At(Paths::Close));
    Open();
    EXPECT_NEAR(Content()->AnchoredPosition().y, 0, 0.5f);
    EXPECT_TRUE(Shown(hand));
}

// A start screen with its menu's book button but no authored "handbook".
constexpr const char* StartWithoutHandbook = R"({"nodes": [{"name": "Canvas", "components": [
    {"type": "Canvas"},
    {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [750, 1334]}},
    {"type": "GraphicRaycaster"}],
  "children": [{"name": "bottomUI", "children": [
    {"name": "btn_book", "sizeDelta": [100, 100], "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})";

class ProceduralHandbook : public TrelixTest::StartScreen {
    void BeforeLaunch() override { TrelixPort::TrelixSave::Set(Setting::UnlockedSkins, 4); }
    void SetUp() override { Launch("start", StartWithoutHandbook); }

protected:
    // The book's button with no authored handbook: the skins window built from code.
    Node* OpenWindow() {
        engine::Input::TapNow(CentreOf(Find(TrelixPort::ScenePaths::Start::HandbookButton)));
        _h->Frames(1);
        Node* modal = TrelixPort::TrelixAppProbe::Modal(App());
        return modal ? modal->Find("Window") : nullptr;
    }
};

TEST_F(ProceduralHandbook, WithoutTheAuthoredNodeTheBookOpensTheSkinsWindow) {
    Node* window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(TextOf(window->Find("Title")), "图鉴");
    EXPECT_EQ(TextOf(window->Find("Progress")), "已收集 4 / 25");
    for (int i = 1; i <= 25; ++i) {
        Node* entry = window->Find("Entry" + std::to_string(i));
        ASSERT_TRUE(entry) << i;
        EXPECT_EQ(TextOf(entry->Find("Number")), i <= 4 ? "#" + std::to_string(i) : "?");
        EXPECT_EQ(entry->GetComponent<engine::Image>()->GetColor().a, i <= 4 ? 1 : 0.58f) << i;
    }
    EXPECT_EQ(window->Find("Entry7")->AnchoredPosition(), (Vec2{-120, 150}));
}

TEST_F(ProceduralHandbook, EachNumberSitsInTheGapUnderItsPicture) {
    Node* window = OpenWindow();
    ASSERT_TRUE(window);
    auto bottom = [](Node* node) { return node->WorldCorners()[0].y; };
    auto top = [](Node* node) { return node->WorldCorners()[2].y; };
    for (int i = 1; i <= 25; ++i) {
        SCOPED_TRACE(i);
        Node* entry = window->Find("Entry" + std::to_string(i));
        Node* number = entry->Find("Number");
        EXPECT_LE(top(number), bottom(entry)); // not over the pet's feet
        Node* below = i + 5 <= 25 ? window->Find("Entry" + std::to_string(i + 5)) : window->Find("Progress");
        EXPECT_GE(bottom(number), top(below));
        EXPECT_GE(bottom(number), bottom(window));
    }
}

} // namespace
