// TrelixApp: the start screen. The authored menu's bindings, the menu built from code with its
// daily reward, and the regional ranking.
#include "app/TrelixApp.h"
#include "app/TrelixAudio.h"
#include "app/TrelixRegionalRanking.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "guidance/TrelixCocosAnimationPlayer.h"
#include "selfplay/TrelixSmokeDriver.h"
#include "ui/TrelixBackgroundCover.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <limits>

namespace TrelixPort {

namespace {

namespace Paths = ScenePaths::Start;

// A button of the authored menu and what pressing it does.
struct MenuButton {
    std::string_view path;
    // A plain function pointer, so the lambdas in the tables may capture nothing and receive the
    // app as their argument. That lets each table be static and be built once, whichever app uses
    // it.
    void (*press)(TrelixApp&);
};

constexpr float DesignHeight = 1334;
const engine::Color MenuBrown{0.45f, 0.16f, 0.05f, 1};
const engine::Color ButtonOrange{1, 0.5f, 0.08f, 1};

// White captions sit on the cream window: a brown rim keeps them readable.
void Rim(engine::Text* text) {
    // The outline is a component on the text's own node, so it moves and scales with the caption
    // and is deleted with it.
    auto* outline = text->GetNode().AddComponent<engine::Outline>();
    outline->SetEffectColor({0.45f, 0.18f, 0.08f, 1});
    outline->SetEffectDistance({3, -3});
}

} // namespace

// --- The authored menu -----------------------------------------------------------------------------

void TrelixApp::BindCocosStartScene() {
    // Inside the member, the tables' actions may open the app's own screens.
    // The menu's own buttons; the handbook's button is shown once these are bound.
    static const MenuButton ScreenButtons[] = {
        {Paths::StartButton, [](TrelixApp& app) { app.ShowGame(); }},
        {Paths::SettingsButton, [](TrelixApp& app) { app.ShowCocosSettings(); }},
        {Paths::HandbookButton, [](TrelixApp& app) { app.ShowCocosHandbook(); }},
        {Paths::SkinButton, [](TrelixApp& app) { app.ShowSkinPicker(); }},
    };
    // The popups' openers and closers, the two videos and the two features still to come.
    static const MenuButton PopupButtons[] = {
        {Paths::RegionButton, [](TrelixApp& app) { app.ShowScenePopup(Paths::RegionPopup); }},
        {Paths::LimitButton, [](TrelixApp& app) { app.ShowScenePopup(Paths::LimitPopup); }},
        {Paths::LimitReward, [](TrelixApp& app) { app.ShowRewardedAd("start_reward"); }},
        {Paths::LoginRewardVideo, [](TrelixApp& app) { app.ShowRewardedAd("daily_reward"); }},
        {Paths::ServiceButton,
         [](TrelixApp& app) {
             // The texts are looked up on the press. Looked up outside the lambda, they would stay
             // as they were when the static table was first made, whatever language is chosen
             // later.
             app.ShowMessageModal(engine::Strings::Get("contact.title"),
                                  engine::Strings::Get("contact.message"));
         }},
        {Paths::ShareButton,
         [](TrelixApp& app) {
             app.ShowMessageModal(engine::Strings::Get("common.share"),
                                  engine::Strings::Get("share.message"));
         }},
        {Paths::RankBack, [](TrelixApp& app) { app.HideScenePopup(Paths::RankPopup); }},
        {Paths::RegionClose, [](TrelixApp& app) { app.HideScenePopup(Paths::RegionPopup); }},
        {Paths::LimitClose, [](TrelixApp& app) { app.HideScenePopup(Paths::LimitPopup); }},
        {Paths::HandbookClose, [](TrelixApp& app) { app.HideScenePopup(Paths::HandbookPopup); }},
        {Paths::HandbookMask, [](TrelixApp& app) { app.HideScenePopup(Paths::HandbookPopup); }},
        {Paths::SkinClose, [](TrelixApp& app) { app.HideScenePopup(Paths::SkinPopup); }},
        {Paths::SkinMask, [](TrelixApp& app) { app.HideScenePopup(Paths::SkinPopup); }},
    };
    // Backdrops authored without a button of their own; they close their popup like every other one.
    static const MenuButton PopupBackdrops[] = {
        {Paths::RegionMask, [](TrelixApp& app) { app.HideScenePopup(Paths::RegionPopup); }},
        {Paths::LimitMask, [](TrelixApp& app) { app.HideScenePopup(Paths::LimitPopup); }},
    };

    TrelixUI::SetSceneLayers(_screen.Get());
    // The app may have no audio component yet, hence the test. On a return from another scene this
    // call also brings the menu's track back, and it changes nothing if that track is already
    // playing.
    if (auto* audio = Audio()) audio->PlayMusic("bgm_main");
    if (auto* label = FindSceneTransform(Paths::LevelLabel))
        if (auto* text = label->GetComponent<engine::Text>())
            text->SetText(TrelixUI::LevelCaption(TrelixSave::Level()));
    // The function pointer is copied into the callback, which therefore holds on to `this` and a
    // pointer but not to the loop's reference.
    for (const auto& button : ScreenButtons)
        BindButton(button.path, [this, press = button.press] { press(*this); });
    if (auto* handbook = FindSceneTransform(Paths::HandbookButton)) handbook->SetActive(true);
    for (const auto& button : PopupButtons)
        BindButton(button.path, [this, press = button.press] { press(*this); });
    for (const auto& backdrop : PopupBackdrops)
        BindImageButton(backdrop.path, [this, press = backdrop.press] { press(*this); });
    PrepareCocosSettings();
    FitStartColumn();
    // Comes last, so that a requested driver starts on a menu whose buttons are bound and whose
    // column is in its final place.
    TrelixSmokeDriver::StartIfRequested(this);
}

// Keeps the level plate and the start button between the logo above and the guide's hand below. If
// they already fit, they stay where they were authored; otherwise both are moved and shrunk by one
// common factor, so that they keep their proportions to each other.
void TrelixApp::FitStartColumn() {
    engine::Node* logo = FindSceneTransform(Paths::Logo);
    engine::Node* plate = FindSceneTransform(Paths::LevelPlate);
    engine::Node* start = FindSceneTransform(Paths::StartButton);
    engine::Node* guide = FindSceneTransform(Paths::Guide);
    engine::Node* hand = FindSceneTransform(Paths::GuideHand);
    // All five nodes take part in the sums, so a scene without one of them keeps its authored
    // layout untouched.
    if (!logo || !plate || !start || !guide || !hand || !_screen) return;
    // The screen's height is read from its rect below, so pending layout is settled first; a stale
    // height would put the floor in the wrong place.
    engine::Canvas::ForceUpdateCanvases();
    constexpr float margin = 8;
    // Heights in units about the screen's centre, where the logo, plate and button are anchored;
    // the guide is anchored to the bottom edge.
    const float screenHeight = _screen->GetRect().height;
    // Both edges assume a pivot in the node's middle and use its unscaled size, so a node at y =
    // 100 that is 60 high reaches from 70 to 130.
    auto top = [](engine::Node* node) { return node->AnchoredPosition().y + node->SizeDelta().y / 2; };
    auto bottom = [](engine::Node* node) { return node->AnchoredPosition().y - node->SizeDelta().y / 2; };
    const float ceiling = bottom(logo) - margin;
    // The highest point the hand reaches, plus half its height and the margin, measured from the
    // bottom edge. Taking off half the screen's height turns that into a height about the centre:
    // on a screen 1334 high, 300 above the bottom edge becomes 300 - 667 = -367.
    const float floor = guide->AnchoredPosition().y + TrelixCocosAnimationPlayer::GuideHandHighY +
                        hand->SizeDelta().y / 2 + margin - screenHeight / 2;
    // The edges are measured without scale, so both nodes go back to full size first. They also
    // stay so if the column turns out to fit.
    plate->SetLocalScale(1);
    start->SetLocalScale(1);
    const float columnTop = top(plate), columnBottom = bottom(start);
    if (columnBottom >= floor && columnTop <= ceiling) return;
    // The upper limit keeps a column that is merely out of place from being enlarged. The lower
    // one keeps the scale from going negative when the floor lies above the ceiling.
    const float fit = std::clamp((ceiling - floor) / (columnTop - columnBottom), 0.0f, 1.0f);
    // Brings the middle of the scaled column to the middle of the gap. With a gap from -300 to 300
    // and a column from -400 to 350, fit is 600 / 750 = 0.8 and shift is 0 - (-25 * 0.8) = 20, so
    // the column's ends land on -300 and 300. A column from -400 to 100 keeps fit 1 and only moves
    // up by 150.
    const float shift = (ceiling + floor) / 2 - (columnTop + columnBottom) / 2 * fit;
    // Position and scale must change by the same factor, or the space between plate and button
    // would not shrink with them. Only y is fitted; x stays as authored.
    for (engine::Node* node : {plate, start}) {
        node->SetAnchoredPosition({node->AnchoredPosition().x, node->AnchoredPosition().y * fit + shift});
        node->SetLocalScale(fit);
    }
}

// --- The menu built from code ----------------------------------------------------------------------

void TrelixApp::RenderMenu() {
    // An open modal is closed before the screen's children are rebuilt, so none is left over the
    // new menu.
    CloseModal();
    StopAllRoutines(); // a daily reward still waiting for its frame must not open a second modal
    BuildMenu();
}

// Draws the whole menu anew from the save's current level and skin, so calling it again is how a
// change there reaches the screen. It needs a live _screen, whose rect decides the scale.
void TrelixApp::BuildMenu() {
    engine::Node* screen = _screen.Get();
    // The old menu's nodes go first; otherwise each rebuild would lay another menu over the last
    // one.
    TrelixUI::DestroyChildren(screen);
    if (auto* audio = Audio()) audio->PlayMusic("bgm_main");

    // The layout is drawn for the 1334-unit-high design; a shorter screen (a tablet) gets all of it
    // scaled down about the centre rather than cut off at the top and bottom.
    engine::Canvas::ForceUpdateCanvases();
    // A screen 1000 units high gives 1000 / 1334, about 0.75, so a button placed at y = -500 moves
    // to about -375. A taller screen is held at 1: the design is not enlarged, and the extra
    // height stays free above and below.
    const float fit = std::min(1.0f, screen->GetRect().height / DesignHeight);
    // Scaling position and size alike shrinks the layout about the screen's centre. Each element
    // must pass through here exactly once, since a second pass would multiply its position by fit
    // again.
    auto place = [fit](engine::Node& node) {
        node.SetAnchoredPosition(node.AnchoredPosition() * fit);
        node.SetLocalScale(fit);
        return &node;
    };

    // The background does not go through `place`: it is stretched over the whole screen, and
    // scaling it down would bare the edges on a short one.
    TrelixBackgroundCover::Apply(
        TrelixUI::StretchImage("MenuBackground", screen, {.resourcePath = "Trelix/Backgrounds/menu"}));
    auto* logo = TrelixUI::Logo("Logo", screen, {0, 380});
    place(logo->GetNode());
    // The saved skin number is the picture's name, so skin 3 is loaded from "Trelix/Skins/3". A
    // new skin needs a picture named by its number.
    auto* skin = place(
        TrelixUI::Image("SelectedSkin", screen,
                        {.resourcePath = "Trelix/Skins/" + std::to_string(TrelixSave::Get(Setting::Skin)),
                         .size = {240, 360},
                         .position = {0, 45}})
            ->GetNode());
    TrelixUI::AnimatePulse(skin, 0.035f, 2.5f);
    auto* level = TrelixUI::Text("Level", screen,
                                 {.value = TrelixUI::LevelCaption(TrelixSave::Level()),
                                  .fontSize = 40,
                                  .color = {0.55f, 0.18f, 0.05f, 1},
                                  .size = {340, 70},
                                  .position = {0, -210},
                                  .bold = true});
    place(level->GetNode());
    // The buttons' names are written on their pictures' plates (the skin button's beside its shirt).
    auto named = [&place](engine::Button* button, const char* id, TrelixUI::CaptionDesc caption) {
        caption.value = engine::Strings::Get(id);
        TrelixUI::Caption(&button->GetNode(), std::move(caption));
        place(button->GetNode());
    };
    // Shared by the two pictures that are 132 high and so reach 66 below their centre. At -49.5 a
    // caption 24 high covers -37.5 to -61.5, just inside the lower edge.
    const TrelixUI::CaptionDesc onPlate{.fontSize = 15, .size = {96, 24}, .position = {0, -49.5f}};
    named(TrelixUI::SpriteButton("Start", screen,
                                 {.resourcePath = "Trelix/UI/Cocos/start_button",
                                  .size = {360, 145},
                                  .position = {0, -330},
                                  .onClick = [this] { ShowGame(); }}),
          "menu.play", {.fontSize = 50, .size = {210, 76}, .position = {34, 6}, .rim = 4});
    named(TrelixUI::SpriteButton("Rank", screen,
                                 {.resourcePath = "Trelix/UI/rank",
                                  .size = {105, 132},
                                  .position = {-250, -500},
                                  .onClick = [this] { ShowRanking(); }}),
          "menu.rank", onPlate);
    named(TrelixUI::SpriteButton("Handbook", screen,
                                 {.resourcePath = "Trelix/UI/handbook",
                                  .size = {105, 132},
                                  .position = {-85, -500},
                                  .onClick = [this] { ShowHandbook(); }}),
          "menu.handbook", onPlate);
    named(TrelixUI::SpriteButton("Skin", screen,
                                 {.resourcePath = "Trelix/UI/skin",
                                  .size = {112, 66},
                                  .position = {85, -500},
                                  .onClick = [this] { ShowSkinPicker(); }}),
          "menu.skins", {.fontSize = 23, .size = {64, 36}, .position = {16.5f, 2}, .rim = 1.75f});
    // This button has no caption, so it is placed directly instead of through `named`.
    place(TrelixUI::SpriteButton("Settings", screen,
                                 {.resourcePath = "Trelix/UI/setting",
                                  .size = {90, 90},
                                  .position = {250, -500},
                                  .onClick = [this] { ShowSettings(); }})
              ->GetNode());

    // The day's reward is claimed here, while the menu is built. The modal's button only closes
    // the window, so leaving the modal by another way does not change the claim.
    if (TrelixSave::ClaimDailyReward()) StartRoutine(ShowDailyRewardNextFrame());
    TrelixSmokeDriver::StartIfRequested(this);
}

// Runs up to the wait and opens its window in the next frame, when the menu is complete. While it
// waits, StopAllRoutines in RenderMenu can still cancel it.
engine::Routine TrelixApp::ShowDailyRewardNextFrame() {
    co_await engine::NextFrame();
    engine::Node* window = CreateModal(engine::Strings::Get("daily.title"), {600, 470});
    Rim(TrelixUI::Text("Gift", window,
                       {.value = engine::Strings::Get("daily.gift"),
                        .fontSize = 100,
                        .size = {180, 150},
                        .position = {0, 55}}));
    TrelixUI::Text("Message", window,
                   {.value = engine::Strings::Get("daily.message"),
                    .fontSize = 32,
                    .color = MenuBrown,
                    .size = {500, 130},
                    .position = {0, -65}});
    TrelixUI::Button("Claim", window,
                     {.caption = engine::Strings::Get("daily.claim"),
                      .fontSize = 30,
                      .color = ButtonOrange,
                      .size = {260, 72},
                      .position = {0, -155},
                      .onClick = [this] { CloseModal(); }});
}

// --- Ranking ---------------------------------------------------------------------------------------

void TrelixApp::ShowRanking() {
    // The list is built afresh on each opening, so its scores follow the level the save holds at
    // that moment.
    engine::Node* window = CreateModal(engine::Strings::Get("ranking.title"), {620, 810});
    const int level = TrelixSave::Level();
    // A team's place is its index in the table plus one. Nothing is sorted here, so the table's
    // order and RegionalRanking::Score have to agree for the scores to fall from top to bottom.
    for (int i = 0; i < static_cast<int>(std::size(RegionalRanking::Teams)); ++i) {
        // Rows step down by 68 units: the first is at 245, the fourth at 41. The player's own line
        // stands at -280, which limits how many teams the window can hold.
        const float y = 245.0f - 68.0f * static_cast<float>(i);
        // The first three places fade from orange towards red, with green at 0.5, 0.42 and 0.34;
        // the places after them share one brown.
        const engine::Color colour = i < 3 ? engine::Color{1, 0.5f - 0.08f * static_cast<float>(i), 0.08f, 1}
                                           : engine::Color{0.5f, 0.25f, 0.1f, 1};
        TrelixUI::Text("Rank" + std::to_string(i), window,
                       {.value = engine::Strings::Format(
                            "ranking.row", {{"rank", std::to_string(i + 1)},
                                            {"team", engine::Strings::Get(RegionalRanking::Teams[i].name)}}),
                        .fontSize = 27,
                        .color = colour,
                        .size = {330, 55},
                        .position = {-70, y},
                        .alignment = engine::TextAlignment::MiddleLeft});
        // What is shown stays a count the display can write, however far the player has come.
        const auto shown = static_cast<int>(
            std::min<std::int64_t>(RegionalRanking::Score(i, level), std::numeric_limits<int>::max()));
        // Uses the row's y and colour again, so name and score read as one line, the name aligned
        // left and the score right.
        TrelixUI::Text("Score" + std::to_string(i), window,
                       {.value = TrelixUI::FormatNumber(shown),
                        .fontSize = 25,
                        .color = colour,
                        .size = {180, 55},
                        .position = {190, y},
                        .alignment = engine::TextAlignment::MiddleRight});
    }
    // The player's line shows the level alone and takes no place among the teams.
    Rim(TrelixUI::Text(
        "Mine", window,
        {.value = engine::Strings::Format("ranking.mine", {{"level", TrelixUI::LevelCaption(level)}}),
         .size = {500, 65},
         .position = {0, -280}}));
}

} // namespace TrelixPort
