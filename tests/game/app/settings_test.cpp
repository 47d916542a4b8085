// The settings and the skin picker on the shipped start screen, as a player uses them: the kai/guan
// rows take effect at once and survive a restart, the background choice, the procedural window,
// the authored picker's slots and previews over repeated openings, what a choice stores, and the
// procedural picker of a screen without "skinnode".
#include "AppProbe.h"
#include "StartScreenSupport.h"
#include "app/TrelixAudio.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/assets/Strings.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"

using engine::Node;
using TrelixPort::Setting;
using TrelixPort::TrelixSave;
using TrelixTest::TextOf;
namespace Paths = TrelixPort::ScenePaths::Start;
namespace Skin = TrelixPort::ScenePaths::Skin;
using TrelixPort::ScenePaths::Under;

namespace {

namespace Rows = TrelixPort::ScenePaths::Settings;
namespace Row = TrelixPort::ScenePaths::Settings::Row;

// A part of a switch row of the settings panel.
std::string Switch(std::string_view row, std::string_view part) {
    // Nests twice, panel then row then part. A row has an On and an Off part, and the one shown is
    // the present state, so a test taps Off to switch a setting on and On to switch it off.
    return Under(Under(Paths::SettingsPanel, row), part);
}
// A background's button in the settings, and the mark it shows when chosen.
std::string BackgroundButton(int index) {
    return Under(Paths::SettingsBackgrounds, TrelixPort::ScenePaths::BackgroundButton(index));
}
// The mark is a child of the background's button, so both paths take the same index: the test taps
// button 3 and then looks for the mark under button 3.
std::string BackgroundMark(int index) {
    return Under(BackgroundButton(index), TrelixPort::ScenePaths::BackgroundMark);
}

class MusicOffAtLaunch : public TrelixTest::StartScreen {
    // Stored before the launch, so the game comes up with music already off. Setting it later
    // would test switching off a track that had started.
    void BeforeLaunch() override { TrelixSave::Set(Setting::Music, false); }
};

TEST_F(MusicOffAtLaunch, SwitchingMusicOnStartsTheMenuTrackAndOffSilencesIt) {
    // With music off the track is not started at all, which differs from the later switch-off,
    // where it goes on playing without sound.
    EXPECT_EQ(Plays("bgm_main"), 0);
    Tap(Paths::SettingsButton);
    ASSERT_TRUE(Shown(Paths::SettingsPanel));
    EXPECT_TRUE(Shown(Switch(Rows::MusicRow, Row::Off)));
    EXPECT_FALSE(Shown(Switch(Rows::MusicRow, Row::On)));

    Tap(Switch(Rows::MusicRow, Row::Off));
    EXPECT_TRUE(TrelixSave::IsOn(Setting::Music));
    // Must stop the test on failure: the lines below index the first play of the track, which
    // exists only if the count is 1.
    ASSERT_EQ(Plays("bgm_main"), 1);
    // Taken while the music is on, so the check after switching off looks at the channel that was
    // playing.
    auto* music = TrelixPort::TrelixAppProbe::Audio(App())->MusicChannel();
    EXPECT_GT(_audio->CurrentVolume(_audio->PlaysOf("Trelix/Audio/bgm_main")[0].voice), 0.4f);
    EXPECT_TRUE(Shown(Switch(Rows::MusicRow, Row::On)));

    Tap(Switch(Rows::MusicRow, Row::On));
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Music));
    EXPECT_TRUE(music->IsPlaying()); // muted, not stopped
    EXPECT_EQ(_audio->CurrentVolume(_audio->PlaysOf("Trelix/Audio/bgm_main")[0].voice), 0);
    EXPECT_TRUE(Shown(Switch(Rows::MusicRow, Row::Off)));
    // Reading the setting again from a reopened store shows that the choice was written out and
    // not just held in memory.
    ReopenStore();
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Music));
}

class Settings : public TrelixTest::StartScreen {};

TEST_F(Settings, EffectsAndVibrationRowsTakeEffectAtOnceAndTheMaskCloses) {
    Tap(Paths::SettingsButton);
    // Counted once the settings are open, so any sound of the tap that opened them stays out of
    // the difference checked below.
    const int buttons = Plays("button");
    Tap(Switch(Rows::EffectsRow, Row::On));
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Effects));
    EXPECT_TRUE(TrelixPort::TrelixAppProbe::Audio(App())->EffectsChannel()->Mute());
    Tap(Switch(Rows::VibrationRow, Row::On));
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Vibration));
    EXPECT_EQ(Plays("button"), buttons + 1); // only the press that switched the sound off was heard
    EXPECT_TRUE(Shown(Switch(Rows::EffectsRow, Row::Off)));
    EXPECT_TRUE(Shown(Switch(Rows::VibrationRow, Row::Off)));
    ReopenStore();
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Effects));
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Vibration));

    // The panel has two ways out, the backdrop and the close button. The first closes it, so it is
    // opened again to try the second.
    TapBackdrop();
    EXPECT_FALSE(Shown(Paths::SettingsPopup));
    Tap(Paths::SettingsButton);
    Tap(Paths::SettingsClose);
    EXPECT_FALSE(Shown(Paths::SettingsPopup));
}

// The rows the scene does not author are copies of its own rows: off by default, each switching
// only its own setting, in its own words, and remembered.
TEST_F(Settings, TheDirectionAndMotionRowsStartOffAndSwitchTheirOwnSetting) {
    Tap(Paths::SettingsButton);
    // The row names are spelled out here because the scene has no such rows to take path constants
    // from. The labels read "direction cues" and "reduce motion".
    const struct {
        const char* row;
        Setting setting;
        const char* label;
    } rows[] = {{"cues", Setting::DirectionCues, "方向提示"}, {"motion", Setting::ReducedMotion, "减少动画"}};
    for (const auto& r : rows) {
        EXPECT_EQ(TextOf(Find(Switch(r.row, Row::Label))), r.label) << r.row;
        EXPECT_TRUE(Shown(Switch(r.row, Row::Off))) << r.row;
        Tap(Switch(r.row, Row::Off));
        EXPECT_TRUE(TrelixSave::IsOn(r.setting)) << r.row;
        EXPECT_TRUE(Shown(Switch(r.row, Row::On))) << r.row;
    }
    EXPECT_TRUE(Shown(Switch(Rows::EffectsRow, Row::On))); // the row they were copied from is untouched
    EXPECT_TRUE(TrelixSave::IsOn(Setting::Effects));
    ReopenStore();
    EXPECT_TRUE(TrelixSave::IsOn(Setting::DirectionCues));
    EXPECT_TRUE(TrelixSave::IsOn(Setting::ReducedMotion));
    // The panel is still open after the store was reopened. Switching one of the two off while the
    // other stays on shows they are independent in this direction too, not only when switched on.
    Tap(Switch("cues", Row::On));
    EXPECT_FALSE(TrelixSave::IsOn(Setting::DirectionCues));
    EXPECT_TRUE(TrelixSave::IsOn(Setting::ReducedMotion));
}

TEST_F(Settings, TheBackgroundChoiceIsStoredMarkedAndDrawnOnTheBoard) {
    Tap(Paths::SettingsButton);
    // Nothing has been chosen yet, so the mark sits on background 0. It has to leave there when 3
    // is chosen, which the last check of this block covers.
    EXPECT_TRUE(Shown(BackgroundMark(0)));
    Tap(BackgroundButton(3));
    EXPECT_EQ(TrelixSave::Get(Setting::Background), 3);
    EXPECT_TRUE(Shown(BackgroundMark(3)));
    EXPECT_FALSE(Shown(BackgroundMark(0)));

    // Goes to the board directly instead of through the start button, then runs two frames before
    // the background is read. Index 3 stored above must come out as the sprite BG3.
    Host().ShowGame();
    _h->Frames(2);
    auto* bg = Find(TrelixPort::ScenePaths::Background)->GetComponent<engine::Image>();
    ASSERT_TRUE(bg && bg->GetSprite());
    EXPECT_EQ(bg->GetSprite()->Path(), "Trelix/Backgrounds/BG3");
}

// --- Skin picker ---------------------------------------------------------------------------------

// The skeleton key of each slot of the picker, in order; each slot is named by "skin.<key>".
constexpr std::string_view SkinKeys[] = {"zhu", "zhu_red", "niu", "cangshu", "gou"};
// The slot indexes SkinKeys, so it must be 0 to 4. Slot 2, for example, looks up the string
// "skin.niu".
std::string SkinName(int slot) {
    return engine::Strings::Get("skin." + std::string(SkinKeys[slot]));
}

class SkinPicker : public TrelixTest::StartScreen {
protected:
    // Looked up by path on every call instead of being kept, so it also serves after the picker
    // has been closed and opened again.
    Node* Content() { return Find(Under(Paths::SkinPopup, Skin::ListContent)); }
    // The slot of a skin, copied from the template and named after its place in the list.
    static std::string SlotPath(int slot) {
        // The number is the zero-based place in the list, the same as the index into SkinKeys:
        // slot 3 is "SpineSkin3" and holds "cangshu".
        return Under(Under(Paths::SkinPopup, Skin::ListContent), "SpineSkin" + std::to_string(slot));
    }
    // Counts the live previews in the whole list. Nodes already marked for destruction may still
    // hang in the tree, and counting them would report leftovers that are about to go.
    int Previews() {
        int count = 0;
        // Inactive nodes are included because the count is also taken while the picker is closed.
        for (auto* g : Content()->GetComponentsInChildren<engine::SkeletonGraphic>(engine::Inactive::Include))
            count += g->GetNode().Name() == "SpinePreview" && !g->GetNode().IsPendingDestroy();
        return count;
    }
};

TEST_F(SkinPicker, EveryOpeningLeavesOnePreviewPerSkinAndMarksTheStoredOne) {
    TrelixSave::Set(Setting::AnimalSkin, 3);
    // The second opening is the one that matters: if it added previews without replacing or
    // reusing the first ones, the count would be 10 and not 5.
    for (int opening = 0; opening < 2; ++opening) {
        Tap(Paths::SkinButton);
        ASSERT_TRUE(Shown(Paths::SkinPopup));
        EXPECT_EQ(Previews(), 5) << opening;
        TapBackdrop();
        EXPECT_FALSE(Shown(Paths::SkinPopup));
    }
    // Counted once more a frame after closing, so work left over from the second opening has had
    // its turn.
    _h->Frames(1);
    EXPECT_EQ(Previews(), 5);
    auto library = TrelixPort::TrelixSpineLibrary::Load();
    for (int i = 0; i < 5; ++i) {
        Node* slot = Content()->Find("SpineSkin" + std::to_string(i));
        ASSERT_TRUE(slot) << i;
        EXPECT_EQ(TextOf(slot->FindPath(Skin::Slot::Name)), SkinName(i));
        // The stored value is the slot's own zero-based index, so 3 marks SpineSkin3 and the other
        // four stay unmarked.
        EXPECT_EQ(slot->FindPath(Skin::Slot::CheckMark)->ActiveSelf(), i == 3) << i;
        // The slot's flat picture is switched off because the skeleton preview takes its place.
        // With both on, the animal would be drawn twice.
        EXPECT_FALSE(slot->FindPath(Skin::Slot::Pet)->GetComponent<engine::Image>()->Enabled());
        const auto key = SkinKeys[i];
        Node* preview = slot->Find("SpinePreview");
        // The preview's size is the library's scale for that skin times 0.75, or times 0.5 for
        // "niu". A uiScale of 0.4 would give 0.3, and 0.2 for "niu".
        EXPECT_NEAR(preview->LocalScale().x, library->Find(key)->uiScale * (key == "niu" ? 0.5f : 0.75f),
                    1e-5f);
        EXPECT_EQ(preview->GetComponent<engine::Canvas>()->SortingOrder(), 301);
    }
    // The slots are copies of this node, which stays hidden itself or the list would show a sixth
    // slot.
    EXPECT_FALSE(Find(Under(Paths::SkinPopup, Skin::SlotTemplate))->ActiveSelf());
}

TEST_F(SkinPicker, AChoiceStoresTheSkinClosesThePickerAndKeepsTheRedPigFlagForOtherAnimals) {
    // One choice stores two numbers: animalSkin is the slot counted from 0, skin the same slot
    // counted from 1. Slot 2 therefore stores 2 and 3.
    struct Case {
        int slot;
        int animalSkin, skin;
        bool redPig;
    };
    // The order matters. Slot 1 sets the red pig flag, slot 2 must leave it set, and slot 0 clears
    // it. With slot 2 first there would be no set flag for it to keep.
    for (Case c : {Case{1, 1, 2, true}, Case{2, 2, 3, true}, Case{0, 0, 1, false}}) {
        Tap(Paths::SkinButton);
        Tap(SlotPath(c.slot));
        EXPECT_FALSE(Shown(Paths::SkinPopup)) << c.slot;
        EXPECT_EQ(TrelixSave::Get(Setting::AnimalSkin), c.animalSkin);
        EXPECT_EQ(TrelixSave::Get(Setting::Skin), c.skin);
        EXPECT_EQ(TrelixSave::IsOn(Setting::RedPig), c.redPig);
        // Holds for slot 0 as well, so picking the first skin counts as a choice of its own.
        EXPECT_TRUE(TrelixSave::IsOn(Setting::AnimalSkinOverride));
    }
}

TEST_F(SkinPicker, TheNextBoardDrawsTheChosenSkin) {
    Tap(Paths::SkinButton);
    Tap(SlotPath(3));
    Host().ShowGame();
    _h->Frames(2);
    auto* game = engine::SceneManager::FindObjectOfType<TrelixPort::TrelixGameController>();
    // Asks for a first animal because the loop below ends at the first null. An empty board would
    // pass without checking anything.
    ASSERT_TRUE(game && game->AnimalAt(0));
    for (int i = 0; auto* animal = game->AnimalAt(i); ++i) {
        ASSERT_TRUE(animal->Visual() && animal->Visual()->GetSprite()) << i;
        // Sprite files count from 1, so slot 3 is drawn from "Trelix/Skins/4".
        EXPECT_EQ(animal->Visual()->GetSprite()->Path(), "Trelix/Skins/4") << i;
    }
}

TEST_F(SkinPicker, ClosedBeforeTheNextFrameItIsNotFilled) {
    // Opened and closed by back within one frame.
    engine::Input::TapNow(CentreOf(Find(Paths::SkinButton)));
    // Checked without running a frame, so the popup is known to be open while its list is still
    // unfilled.
    ASSERT_TRUE(Shown(Paths::SkinPopup));
    engine::Input::RaiseBack();
    ASSERT_FALSE(Shown(Paths::SkinPopup));
    // Gives a filling that was put off to a later frame the chance to run. It must notice that the
    // picker has closed and add no slots.
    _h->Frames(2);
    EXPECT_FALSE(Content()->Find("SpineSkin0"));
}

// A start screen without "skinnode" gets the procedural picker, whose choice rebuilds the menu.
constexpr const char* BareStart = R"({"nodes": [{"name": "Canvas", "components": [
    {"type": "Canvas"},
    {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [750, 1334]}},
    {"type": "GraphicRaycaster"}]}]})";

class ProceduralPicker : public TrelixTest::StartScreen {
    // Replaces the fixture's usual setup, so the scene text above is what loads under the name
    // "start".
    void SetUp() override { Launch("start", BareStart); }
};

// Without the authored "settingNode" the menu's settings button opens the procedural window.
class ProceduralSettings : public TrelixTest::StartScreen {
    void SetUp() override { Launch("start", BareStart); }
};

TEST_F(ProceduralSettings, TheProceduralWindowTogglesAndMarksTheBackgroundItOpenedWith) {
    Host().CloseModal(); // the day's reward
    Tap("Settings");
    // Kept across the taps below, so the test relies on a toggle changing its label and colour in
    // place. A window rebuilt on each tap would leave this pointer stale.
    Node* window = TrelixPort::TrelixAppProbe::Modal(App())->Find("Window");
    ASSERT_TRUE(window);
    // "开" is on and "关" is off. Music, effects and vibration start on, the two rows in the next
    // loop start off.
    for (const char* row : {"音乐Toggle", "音效Toggle", "震动Toggle"})
        EXPECT_EQ(TextOf(window->FindPath(std::string(row) + "/Label")), "开") << row;
    for (const char* row : {"方向提示Toggle", "减少动画Toggle"})
        EXPECT_EQ(TextOf(window->FindPath(std::string(row) + "/Label")), "关") << row;
    Tap("Modal/Window/方向提示Toggle");
    EXPECT_TRUE(TrelixSave::IsOn(Setting::DirectionCues));
    EXPECT_FALSE(TrelixSave::IsOn(Setting::ReducedMotion));
    Tap("Modal/Window/震动Toggle");
    EXPECT_FALSE(TrelixSave::IsOn(Setting::Vibration));
    EXPECT_EQ(TextOf(window->FindPath("震动Toggle/Label")), "关");
    // Grey is the look of a switched-off toggle, so the state shows in the colour as well as in
    // the label.
    EXPECT_EQ(window->Find("震动Toggle")->GetComponent<engine::Image>()->GetColor(),
              engine::Color(0.55f, 0.55f, 0.55f));

    Tap("Modal/Window/BG3");
    EXPECT_EQ(TrelixSave::Get(Setting::Background), 3);
    EXPECT_TRUE(window->Find("BG0")->GetComponent<engine::Outline>()); // moves on the next opening
    EXPECT_FALSE(window->Find("BG3")->GetComponent<engine::Outline>());
    Tap("Modal/Window/CloseSettings");
    Tap("Settings");
    // The modal is fetched afresh here because the window held above was closed with the first
    // opening.
    EXPECT_TRUE(
        TrelixPort::TrelixAppProbe::Modal(App())->FindPath("Window/BG3")->GetComponent<engine::Outline>());
    Tap("Modal/Window/CloseSettings");
    EXPECT_FALSE(TrelixPort::TrelixAppProbe::Modal(App()));
}

TEST_F(ProceduralPicker, ShowsEverySkinWithItsPreviewAndAChoiceClosesIt) {
    // Stored before the picker is opened, as the outline is expected on this slot, 2 counted from
    // 0, in the loop below.
    TrelixSave::Set(Setting::AnimalSkin, 2);
    Host().CloseModal(); // the day's reward
    Tap("Skin");
    _h->Frames(1);
    Node* window = TrelixPort::TrelixAppProbe::Modal(App())->Find("Window");
    EXPECT_EQ(TextOf(window->Find("SkinTip")), "选择 Spine 角色");
    for (int i = 0; i < 5; ++i) {
        Node* slot = window->Find("SpineSkin" + std::to_string(i));
        ASSERT_TRUE(slot);
        EXPECT_EQ(TextOf(slot->Find("Name")), SkinName(i));
        EXPECT_FALSE(slot->Find("Label")->ActiveSelf());
        EXPECT_TRUE(slot->Find("SpinePreview"));
        EXPECT_EQ(slot->GetComponent<engine::Outline>() != nullptr, i == 2);
        // Corner 0 is the lower left and corner 2 the upper right, so comparing these two pairs is
        // enough to show that the name lies wholly inside its slot.
        const auto box = slot->WorldCorners(), name = slot->Find("Name")->WorldCorners();
        EXPECT_TRUE(name[0].x >= box[0].x && name[0].y >= box[0].y && name[2].x <= box[2].x &&
                    name[2].y <= box[2].y)
            << i << ": the name lies across its slot's edge";
    }
    Tap("Modal/Window/SpineSkin4");
    EXPECT_EQ(TrelixSave::Get(Setting::Skin), 5);
    // The choice rebuilds the menu, so another modal may be up by now. This passes with no modal,
    // an inactive one, or one whose window has no "SkinTip", and fails only if the picker itself
    // is still showing.
    EXPECT_FALSE(TrelixPort::TrelixAppProbe::Modal(App()) &&
                 TrelixPort::TrelixAppProbe::Modal(App())->ActiveInHierarchy() &&
                 TrelixPort::TrelixAppProbe::Modal(App())->Find("Window")->Find("SkinTip"));
}

// A converted slot template without either label path used to be dereferenced: the slot now goes
// without its name, said once.
constexpr const char* PickerWithoutLabels = R"({"nodes": [{"name": "Canvas", "components": [
    {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [{"name": "bottomUI"},
    {"name": "skin", "sizeDelta": [100, 100], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "skinnode", "active": false, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "children": [
      {"name": "kuang", "sizeDelta": [600, 800], "children": [
        {"name": "ScrollView", "sizeDelta": [500, 600], "components": [{"type": "ScrollRect"}], "children": [
          {"name": "view", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "children": [
            {"name": "content", "children": [
              {"name": "gezi", "sizeDelta": [150, 180], "components": [{"type": "Image"}],
               "children": [{"name": "pet", "components": [{"type": "Image"}]}]}]}]}]}]}]}]}]})";

class UnlabelledPicker : public TrelixTest::StartScreen {
    void SetUp() override { Launch("start", PickerWithoutLabels); }
};

TEST_F(UnlabelledPicker, SlotsWithoutALabelStillWorkAndTheGapIsLogged) {
    Tap(Paths::SkinButton);
    // The slots are filled after the popup opens, so frames must pass before they are looked for.
    _h->Frames(2);
    const std::string content = Under(Paths::SkinPopup, Skin::ListContent);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Find(content)->Find("SpineSkin" + std::to_string(i))) << i;
    // The message names both places tried, the full label path and then its last name alone. The
    // template's only child is "pet", so both fail, once for each of the five slots.
    EXPECT_EQ(_h->Log().Count("has no text at \"" + std::string(Skin::Slot::Name) + "\" or \"" +
                              std::string(TrelixPort::ScenePaths::NameOf(Skin::Slot::Name)) + "\""),
              5);
    // A slot without a name must still take a tap and store its choice: slot 0 gives skin 1.
    Tap(Under(content, "SpineSkin0"));
    EXPECT_EQ(TrelixSave::Get(Setting::Skin), 1);
    EXPECT_TRUE(TrelixSave::IsOn(Setting::AnimalSkinOverride));
}

// The settings show the version built and, behind their notices button, the third-party notices
// with the credit FreeType asks for.
TEST_F(Settings, ShowTheVersionAndTheThirdPartyNotices) {
    Tap(Paths::SettingsButton);
    // Compared with the version the test itself was built with, so a new version needs no change
    // here.
    EXPECT_EQ(TextOf(Find(std::string(Paths::SettingsPanel) + "/about/Version")),
              std::string("版本 ") + TRELIX_VERSION);
    Tap(std::string(Paths::SettingsPanel) + "/about/Notices");
    engine::Node* modal = TrelixPort::TrelixAppProbe::Modal(App());
    ASSERT_NE(modal, nullptr);
    // The whole text sits in one node, so each credit below can be searched for as a plain
    // substring, wherever it stands in the notices.
    const std::string notices = TextOf(modal->FindPath("Window/Notices/View/Content/Text"));
    for (const char* credit :
         {"The FreeType Project", "Sam Lantinga", "Niels Lohmann", "Xiph.Org", "SIL Open Font License"})
        EXPECT_NE(notices.find(credit), std::string::npos) << credit;
}

} // namespace
