/*
 * Runs the victory screen in up to two steps: a panel for a newly unlocked pet, then the win panel
 * with the time, the win count and an animated leaderboard. Show resets the state and picks the
 * first step; the unlock panel's close button leads to RevealRanking, which builds the rows and
 * starts their animation. Both buttons of the win panel end in Leave, which hides the screen and
 * then runs the chosen action. Two flags, cleared by Show, let the reveal and the leaving happen
 * once per showing. The nodes are found by path and mostly used unchecked, so MissingNodes has to
 * come back empty before Show is called.
 */
#include "overlays/TrelixVictoryView.h"

#include "data/TrelixCollectionData.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace TrelixPort {

using engine::Node;
using engine::TextAlignment;
using engine::Vec2;
using Widgets = TrelixCocosWidgets;
namespace Paths = ScenePaths::Victory;

namespace {

constexpr const char* PlayerNumberSprite = "Trelix/UI/Cocos/rank_player_number";
constexpr const char* PlayerBarSprite = "Trelix/UI/Cocos/rank_player_bar";
constexpr engine::Color PetNameColor{0.4f, 0.16f, 0.05f, 1};
constexpr float ContentWidth = 440;
constexpr float ContentHeight = 880;
constexpr Vec2 ListSize{450, 490};
constexpr Vec2 RowSize{440, 80};
constexpr float RowScale = 0.9f;
// Added to RowScale at the middle of the climb, so the player's row peaks at 0.9 + 0.22 = 1.12.
constexpr float PlayerSwell = 0.22f;

// Accepts a null root and returns null for it, so lookups can be chained.
Node* Find(Node* root, std::string_view path) {
    return root ? root->FindPath(path) : nullptr;
}

} // namespace

// Returns the paths that are absent or lack the Text or Image component they need; an empty list
// means the scene is complete in this respect. A new node that the code dereferences belongs in
// the path lists checked here.
std::vector<std::string> TrelixVictoryView::MissingNodes(const Node& screen) {
    std::vector<std::string> missing;
    // Everything the screen touches, so that a scene lacking any of it is caught before showing.
    auto check = [&missing](const Node* root, std::string_view prefix,
                            std::span<const std::string_view> bound, std::span<const std::string_view> texts,
                            std::span<const std::string_view> images) {
        auto holds = [](std::span<const std::string_view> paths, std::string_view path) {
            return std::find(paths.begin(), paths.end(), path) != paths.end();
        };
        for (std::string_view path : bound) {
            // A null root makes every path in the list count as missing. That happens when the row
            // template itself is absent: its parts are then all reported under its prefix.
            const Node* node = root ? root->FindPath(path) : nullptr;
            const bool present = node && (!holds(texts, path) || node->GetComponent<engine::Text>()) &&
                                 (!holds(images, path) || node->GetComponent<engine::Image>());
            if (!present) missing.push_back(std::string(prefix) + std::string(path));
        }
    };
    check(&screen, "", Paths::Bound, Paths::Texts, {});
    // Row parts are looked up relative to the template, since BuildRow finds them relative to each
    // copy; the prefix turns them into full paths for the report.
    check(screen.FindPath(Paths::RowTemplate), std::string(Paths::RowTemplate) + "/", Paths::Row::Bound,
          Paths::Row::Texts, Paths::Row::Images);
    return missing;
}

// ---- Showing -----------------------------------------------------------------------------------

void TrelixVictoryView::Show(engine::Ref<TrelixHost> host, int seconds, int unlockedPet,
                             std::function<void()> next) {
    TrelixAmbientMotion::Wake();
    // Show may be called while an earlier showing is still animating; its routines would go on
    // moving the panels and rows that are set up anew here.
    StopAllRoutines();
    _host = host;
    _seconds = std::max(1, seconds);
    _unlockedPet = unlockedPet;
    _next = std::move(next);
    // Both flags must be cleared: with a stale _rankingShown the win panel would not be built, and
    // with a stale _leaving the buttons would do nothing.
    _rankingShown = false;
    _leaving = false;
    Node& node = GetNode();
    _win = node.FindPath(Paths::Win);
    _unlock = node.FindPath(Paths::Unlock);

    node.SetActive(true);
    node.Stretch();
    TrelixUI::SetLayer(&node, TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
    node.SetAsLastSibling();
    PrepareBackdrop();
    // Both panels start hidden, whatever the previous showing or the scene left active, so that
    // one step is visible at a time.
    _win->SetActive(false);
    _unlock->SetActive(false);
    // Pet numbers start at 1; zero or less means that nothing was unlocked and the ranking comes
    // up directly.
    if (_unlockedPet > 0)
        ShowUnlock();
    else
        RevealRanking();
}

void TrelixVictoryView::PrepareBackdrop() {
    Node* backdrop = GetNode().FindPath(Paths::Backdrop);
    backdrop->Stretch();
    auto* image = backdrop->GetOrAddComponent<engine::Image>();
    image->SetSprite(TrelixUI::WhiteSprite());
    image->SetColor({0, 0, 0, 0.65f});
    image->SetRaycastTarget(true); // it takes every press meant for the board below
    // If the scene has a button on the backdrop, it loses its runtime actions, so pressing beside
    // the panel does not close the screen.
    if (auto* button = backdrop->GetComponent<engine::Button>()) button->OnClick().RemoveAllListeners();
}

void TrelixVictoryView::ShowUnlock() {
    const auto& items = TrelixCollectionData::Items();
    if (_unlockedPet > static_cast<int>(items.size())) {
        // A pet the catalog does not have cannot be shown; the win panel still can.
        RevealRanking();
        return;
    }
    // The number is one-based and the catalog zero-based: pet 1 is items[0]. The test above has
    // already ruled out numbers past the end.
    const TrelixCollectionItem& pet = items[_unlockedPet - 1];
    Node* screen = &GetNode();
    Node* unlock = _unlock.Get();
    unlock->SetLocalScale(1);
    unlock->SetActive(true);
    Find(screen, Paths::UnlockFirst)->SetActive(true);
    Find(screen, Paths::UnlockAgain)->SetActive(false);
    Find(screen, Paths::UnlockFrame)->SetLocalScale(1);
    engine::Image* picture = Widgets::Picture(screen, Paths::Pet, pet, {275, 200});
    engine::Text* name =
        Widgets::Label(screen, Paths::PetName, pet.ShownName(), {480, 60}, 34, TextAlignment::MiddleCenter);
    name->GetNode().SetAnchoredPosition({0, 90});
    name->SetColor(PetNameColor);
    Widgets::CollectionDescription(screen, Paths::PetDescription, pet.ShownDescription(), {480, 190},
                                   {0, -28});
    Widgets::Label(screen, Paths::UnlockCloseLabel, engine::Strings::Get("common.continue"), {150, 60}, 38,
                   TextAlignment::MiddleCenter);
    Find(screen, Paths::UnlockShare)->SetActive(false);
    // The handler holds a Ref instead of a bare pointer, so a press that arrives after the view is
    // gone does nothing.
    engine::Ref<TrelixVictoryView> self = this;
    Widgets::Bind(screen, Paths::UnlockClose, [self] {
        if (self) self->RevealRanking();
    });
    // The fitted scale is stored before the routine starts because UnlockEntrance grows the panel
    // towards exactly this value, which keeps it inside a small screen.
    _unlockScale = TrelixUI::FitInParent(unlock);
    StartRoutine(UnlockEntrance(&picture->GetNode()));
}

void TrelixVictoryView::RevealRanking() {
    // A second press on the close button stops here. Without this, the leaderboard, which is drawn
    // at random, would be rebuilt with other names and times.
    if (_rankingShown) return;
    _rankingShown = true;
    // Ends the entrance and the pet's breathing before their panel is hidden.
    StopAllRoutines();
    _unlock->SetActive(false);
    Node* screen = &GetNode();
    Node* win = _win.Get();
    win->SetActive(true);
    TrelixUI::FitInParent(win); // scale 1 unless the screen is shorter than the panel
    Widgets::Label(
        screen, Paths::WinTime,
        engine::Strings::Format("victory.time", {{"time", TrelixVictoryRanking::FormatTime(_seconds)}}),
        {430, 58}, 38, TextAlignment::MiddleCenter);
    Widgets::Label(
        screen, Paths::WinCount,
        engine::Strings::Format("victory.team", {{"count", std::to_string(TrelixSave::DailyWins())}}),
        {445, 44}, 27, TextAlignment::MiddleCenter);
    engine::Ref<TrelixVictoryView> self = this;
    // _next is read when the button is pressed, not when it is bound, and is passed by reference;
    // Leave makes the copy it runs.
    Widgets::Bind(screen, Paths::NextButton, [self] {
        if (self) self->Leave(self->_next);
    });
    Widgets::Bind(screen, Paths::BackButton, [self] {
        if (!self) return;
        // The host is copied out first, so the action handed to Leave does not need the view to be
        // alive when it runs.
        engine::Ref<TrelixHost> host = self->_host;
        self->Leave([host] {
            if (host) host->ShowMenu();
        });
    });
    Find(screen, Paths::WinShare)->SetActive(false);
    // Both buttons are made visible, opaque and pressable again, whatever state their groups were
    // left in.
    for (std::string_view path : {Paths::NextButton, Paths::BackButton}) {
        Node* button = Find(screen, path);
        button->SetActive(true);
        auto* group = button->GetOrAddComponent<engine::CanvasGroup>();
        group->SetAlpha(1);
        group->SetBlocksRaycasts(true);
        group->SetInteractable(true);
    }
    BuildRanking();
}

void TrelixVictoryView::Leave(const std::function<void()>& action) {
    // The first press wins: pressing both buttons in quick succession cannot start the next level
    // and open the menu as well.
    if (_leaving) return;
    _leaving = true;
    StopAllRoutines();
    std::function<void()> run = action; // the action may belong to this view
    // Hidden before the action runs, so an action that shows this view again is not undone
    // afterwards. An empty action is skipped because calling an empty std::function throws.
    GetNode().SetActive(false);
    if (run) run();
}

void TrelixVictoryView::OnDisable() {
    StopAllRoutines();
    // A later showing starts from the resting sizes, whatever an animation left behind.
    if (_unlock) {
        _unlock->SetLocalScale(1);
        if (Node* pet = Find(&GetNode(), Paths::Pet)) pet->SetLocalScale(1);
    }
}

// ---- Leaderboard -------------------------------------------------------------------------------

void TrelixVictoryView::BuildRanking() {
    Node* screen = &GetNode();
    Node* list = Find(screen, Paths::Ranking);
    Node* content = Find(screen, Paths::RankingContent);
    Node* rowTemplate = Find(screen, Paths::RowTemplate);
    rowTemplate->SetActive(false);
    // Clears the rows of an earlier showing but keeps the template, which the new rows are copied
    // from. Counting down keeps the remaining indices valid if a child leaves the list, and
    // deactivating hides old rows even before they are destroyed.
    for (int i = content->ChildCount() - 1; i >= 0; --i) {
        Node* child = content->Child(i);
        if (child == rowTemplate) continue;
        child->SetActive(false);
        engine::Destroy(child);
    }

    Widgets::TopContent(content, ContentWidth, ContentHeight);
    list->SetSize(ListSize);
    engine::ScrollRect* scroll = Widgets::Scroll(list, list, content);
    scroll->SetEnabled(false); // the animation owns the content until it ends

    // The rows come in rank order, so index j holds rank j + 1 and is also the slot where that row
    // finally rests.
    _ranking = TrelixVictoryRanking::Create(_seconds);
    int player = 0;
    for (int j = 0; j < RowCount; ++j)
        if (_ranking[j].isPlayer) player = j;
    for (int j = 0; j < RowCount; ++j)
        BuildRow(*rowTemplate, *content, j, player);
    // This has to follow the loop: rows added later would otherwise be drawn on top of the
    // player's.
    _rows[player]->SetAsLastSibling(); // drawn over the rows it passes
    StartRoutine(AnimateRanking(content, scroll, player));
}

// Copies the template for one rank, fills its texts and records the row and its start position
// under the same index, which is how AnimateRanking finds them.
Node* TrelixVictoryView::BuildRow(Node& rowTemplate, Node& content, int index, int player) {
    const TrelixVictoryRank& rank = _ranking[index];
    Node* row = Node::Instantiate(rowTemplate, &content);
    row->SetName(rank.isPlayer ? "Player" : "Rank_" + std::to_string(rank.rank));
    // Both anchors are the same point, the top centre of the content, so the size delta below is
    // the row's actual size and positions are measured from the top.
    row->SetAnchors({0.5f, 1}, {0.5f, 1});
    row->SetPivot({0.5f, 0.5f});
    row->SetSizeDelta(RowSize);
    row->SetLocalScale(RowScale);
    // The player waits in the tenth slot, below everyone; the nine others fill the first nine.
    Vec2 start = index == player ? Slot(RowCount - 1) : Slot(index < player ? index : index - 1);
    // With the player at index 3, rows 0 to 2 start in their own slots, rows 4 to 9 one slot early
    // in 3 to 8, and the player in slot 9. The climb then pushes the lower rows down by one.
    row->SetAnchoredPosition(start);
    _rowStarts[index] = start;
    _rows[index] = row;
    row->SetActive(true);

    engine::Text* num = Widgets::Label(row, Paths::Row::Number, std::to_string(rank.rank), {48, 48}, 32,
                                       TextAlignment::MiddleCenter);
    num->GetNode().SetAnchoredPosition({0, 3});
    Widgets::Label(row, Paths::Row::Name, rank.name, {178, 43}, 28, TextAlignment::MiddleLeft);
    Widgets::Label(row, Paths::Row::Time, TrelixVictoryRanking::FormatTime(rank.seconds), {125, 43}, 28,
                   TextAlignment::MiddleRight);
    if (rank.isPlayer) {
        Find(row, Paths::Row::NumberPlate)
            ->GetComponent<engine::Image>()
            ->SetSprite(TrelixUI::LoadSprite(PlayerNumberSprite));
        Find(row, Paths::Row::Bar)
            ->GetComponent<engine::Image>()
            ->SetSprite(TrelixUI::LoadSprite(PlayerBarSprite));
    }
    return row;
}

engine::Routine TrelixVictoryView::AnimateRanking(engine::Ref<Node> content,
                                                  engine::Ref<engine::ScrollRect> scroll, int player) {
    Node* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!content || !viewport) co_return;
    // The scroll offset that shows the bottom of the list, where the player's row waits: content
    // 880 high in a viewport of 490 gives 390. Content shorter than the viewport gives 0.
    const float startOffset = std::max(0.0f, content->GetRect().height - viewport->GetRect().height);
    content->SetAnchoredPosition({content->AnchoredPosition().x, startOffset});
    co_await engine::WaitRealtime(RankingWait);

    // The player's slot with two rows above it in view.
    const float playerTop = RowStep * static_cast<float>(player) - 2 * RowStep;
    // Limited to the range the list can scroll. For the first two places playerTop is negative and
    // the list ends at its top; for the last places it stops at the bottom.
    const float endOffset = playerTop < 0 ? 0 : std::min(startOffset, playerTop);
    // There is no end condition here because the last pass must still run with e exactly 1, which
    // sets the rows precisely on their slots before the loop breaks.
    for (float t = 0;; t += engine::Time::UnscaledDeltaTime()) {
        if (!content) co_return;
        const bool done = t >= RankingMotion;
        const float e = done ? 1 : engine::Smoothstep(engine::Clamp01(t / RankingMotion));
        content->SetAnchoredPosition(
            {content->AnchoredPosition().x, engine::Lerp(startOffset, endOffset, e)});
        // Rows above the player have equal start and end slots and stay still within the content;
        // those below slide down by one.
        for (int i = 0; i < RowCount; ++i)
            if (_rows[i]) _rows[i]->SetAnchoredPosition(Vec2::Lerp(_rowStarts[i], Slot(i), e));
        // The sine is 0 at both ends and 1 halfway, so the row swells and shrinks back. The last
        // pass sets RowScale directly, free of the sine's rounding error.
        if (Node* row = _rows[player].Get())
            row->SetLocalScale(done ? RowScale
                                    : RowScale + PlayerSwell * std::sin(std::numbers::pi_v<float> * e));
        if (done) break;
        co_await engine::NextFrame();
    }
    if (scroll) scroll->SetEnabled(true);
}

engine::Routine TrelixVictoryView::UnlockEntrance(engine::Ref<Node> pet) {
    // Grows the panel from nothing to its fitted scale, slow at both ends; halfway through the
    // time it has half of that scale.
    for (float t = 0; t < EntranceSeconds; t += engine::Time::UnscaledDeltaTime()) {
        if (!_unlock) co_return;
        _unlock->SetLocalScale(_unlockScale * engine::Smoothstep(engine::Clamp01(t / EntranceSeconds)));
        co_await engine::NextFrame();
    }
    // The loop ends without a pass at full time, so the exact final scale is set here.
    if (_unlock) _unlock->SetLocalScale(_unlockScale);
    co_await Breathe(pet); // until the routine is stopped
}

} // namespace TrelixPort
