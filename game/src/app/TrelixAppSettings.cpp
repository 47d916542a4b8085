// TrelixApp: the settings (authored popup and procedural window), the skin picker (authored and
// procedural), the choice of skin and the board background.
#include "app/TrelixApp.h"
#include "app/TrelixAudio.h"
#include "data/TrelixLanguage.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <array>
#include <utility>

namespace TrelixPort {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace Paths = ScenePaths::Start;

namespace {

// The skins a player can choose: skeleton key, name shown, place in the picker's grid.
struct SkinOption {
    // Looks the skeleton up in TrelixSpineLibrary. ApplyAnimalSkin also compares it with "zhu" and
    // "zhu_red", so renaming a key means changing it there too.
    std::string_view key;
    std::string_view name; // string-table id
    Vec2 slot;
};

// The order is part of the save: ApplyAnimalSkin stores the index as AnimalSkin and the index plus
// one as Skin, so new skins go at the end. Slots are 150 by 180 around these centres, which leaves
// 90 units between the columns and 20 between the rows.
constexpr std::array<SkinOption, 5> Skins{{
    {"zhu", "skin.zhu", {-120, 200}},
    {"zhu_red", "skin.zhu_red", {120, 200}},
    {"niu", "skin.niu", {-120, 0}},
    {"cangshu", "skin.cangshu", {120, 0}},
    {"gou", "skin.gou", {-120, -200}},
}};

// Backgrounds are numbered from 0 up to and including MaxBackground, hence the one more.
constexpr int BackgroundCount = TrelixSave::MaxBackground + 1;

// The authored settings popup's switch rows, top to bottom, each with its kai/guan pair and the
// setting it turns. A row the scene does not author is a copy of the sounds row, one row's pitch
// under the row before it, with its own icon and text.
namespace Rows = ScenePaths::Settings;
namespace Row = ScenePaths::Settings::Row;
// The icon and label id are used when a row has to be copied, and they are not checked for null
// there. A row that a scene may leave out must therefore name both.
struct SettingRow {
    std::string_view name;
    Setting setting;
    const char* icon = nullptr;   // the copy's icon
    const char* textId = nullptr; // the copy's label
};
// Order matters to AddSettingRowCopies: it places a copy from the row before it and the distance
// between the two before that. Two authored rows must come first, or the distance is still zero
// and the copy lands on its neighbour.
constexpr SettingRow SettingRows[] = {
    {Rows::MusicRow, Setting::Music},
    {Rows::EffectsRow, Setting::Effects},
    {Rows::VibrationRow, Setting::Vibration},
    {"cues", Setting::DirectionCues, "Trelix/UI/Start/icon_cues", "settings.cues"},
    {"motion", Setting::ReducedMotion, "Trelix/UI/Start/icon_motion", "settings.motion"},
};
// The model must be authored in the panel; without it no row is copied.
constexpr std::string_view CopiedRow = Rows::EffectsRow;

// A path from the screen's root, for FindSceneTransform. AddSettingRowCopies already holds the
// panel and looks rows up by bare name instead.
std::string RowPath(const SettingRow& row) {
    return ScenePaths::Under(Paths::SettingsPanel, row.name);
}
const Color Brown{0.45f, 0.16f, 0.05f};

// The settings panel's button of a background.
std::string BackgroundButtonPath(int index) {
    return ScenePaths::Under(Paths::SettingsBackgrounds, ScenePaths::BackgroundButton(index));
}

// Counts from zero like the setting: a stored 0 is BG0.
std::string BackgroundPath(int index) {
    return "Trelix/Backgrounds/BG" + std::to_string(index);
}

// A background's button shows the picture shrunk to twice the button's size (sharp up to a
// tablet's density), not the full-screen picture: six of those cost a draw call and the fill of a
// whole screen each, and four megabytes of memory (the buttons name no picture of their own, so
// the full one is never loaded for them).
void ShowBackgroundThumbnail(Node* button, int index) {
    // A button missing from the scene arrives here as null and is passed over.
    auto* image = button ? button->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // A button of 78 by 120 asks for a picture of 156 by 240. If none comes back, the image keeps
    // what it had.
    if (auto thumbnail = TrelixUI::Thumbnail(BackgroundPath(index), button->SizeDelta() * 2))
        image->SetSprite(thumbnail);
}

// With both anchors on one point, the size delta is the node's real size and the position is an
// offset from the parent's centre, whatever anchors the node was authored with.
void Centre(Node& node, Vec2 size, Vec2 position) {
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.SetPivot({0.5f, 0.5f});
    node.SetSizeDelta(size);
    node.SetAnchoredPosition(position);
}

// Adds a new component at each call and removes none, so it is for nodes built afresh with their
// window, not for ones that are refreshed.
void Outline(Node& node, Color color) {
    auto* outline = node.AddComponent<engine::Outline>();
    outline->SetEffectColor(color);
    outline->SetEffectDistance({5, -5});
}

} // namespace

// --- Authored settings popup ---------------------------------------------------------------------

void TrelixApp::PrepareCocosSettings() {
    // The popup is looked up again at each press, so the callback holds a path and no node
    // pointer.
    auto hide = [this] { HideScenePopup(Paths::SettingsPopup); };
    BindButton(Paths::SettingsMask, hide);
    BindButton(Paths::SettingsClose, hide);
    Node* panel = FindSceneTransform(Paths::SettingsPanel);
    // The "about" row is created by AddAboutRow below, so finding it means this panel already has
    // its additions. Without the check, a second call would stack another language row and version
    // row on the first.
    if (panel && !panel->Find("about")) {
        AddSettingRowCopies(*panel);
        // Under the switches, the language; along the panel's lower edge, under the backgrounds,
        // the version and notices, clear of the frame's rim.
        AddLanguageRow(panel, {0, -84});
        // Creates the node that the check above looks for; renaming it there would break that
        // check.
        AddAboutRow(panel, {0, -378});
    }
    // Runs after the copies are made, because the rows are found by path and a copied row must
    // exist by then. Both pictures of a pair get the same action: whichever one shows, a tap flips
    // the stored value.
    for (const SettingRow& row : SettingRows)
        for (std::string_view state : {Row::On, Row::Off})
            BindImageButton(ScenePaths::Under(RowPath(row), state),
                            [this, setting = row.setting] { ToggleCocosSetting(setting); });
    for (int i = 0; i < BackgroundCount; ++i) {
        ShowBackgroundThumbnail(FindSceneTransform(BackgroundButtonPath(i)), i);
        // The choice is saved before the refresh, which reads the save to decide which button
        // carries the mark.
        BindImageButton(BackgroundButtonPath(i), [this, i] {
            TrelixSave::Set(Setting::Background, i);
            if (auto* audio = Audio()) audio->Play("button", 1);
            RefreshCocosSettingVisuals();
        });
    }
}

// Walks the rows from top to bottom, keeping the previous row and the last measured distance. With
// authored rows at y 200, 128 and 56, the distance is 72, so the first copy goes to -16 and the
// next to -88.
void TrelixApp::AddSettingRowCopies(Node& panel) {
    const Node* model = panel.Find(CopiedRow);
    const Node* above = nullptr;
    float pitch = 0;
    for (const SettingRow& row : SettingRows) {
        Node* node = panel.Find(row.name);
        // A row is copied when the panel lacks it and there is both a model and a row directly
        // before it to hang it under.
        if (!node && model && above) {
            node = Node::Instantiate(*model, &panel);
            // The copy must carry the row's own name: RowPath finds it by that name for binding
            // and refreshing, and a second call finds it here instead of copying again.
            node->SetName(std::string(row.name));
            node->SetAnchoredPosition(above->AnchoredPosition() - Vec2{0, pitch});
            if (Node* icon = node->FindPath(Row::Icon))
                if (auto* image = icon->GetComponent<engine::Image>())
                    image->SetSprite(TrelixUI::LoadSprite(row.icon));
            if (Node* label = node->FindPath(Row::Label))
                if (auto* text = label->GetComponent<engine::Text>()) text->SetTextId(row.textId);
        }
        // Y grows upwards, so the row above minus this one is positive. Measured after placing, a
        // copy hands the same distance on to the next copy.
        if (node && above) pitch = above->AnchoredPosition().y - node->AnchoredPosition().y;
        // Becomes null when a row could not be found or made; a missing row straight after it is
        // then not copied either.
        above = node;
    }
}

void TrelixApp::ShowCocosSettings() {
    // A screen without the authored popup still answers its settings button.
    if (!FindSceneTransform(Paths::SettingsPopup)) return ShowSettings();
    // Brought up to date before the popup opens, so the switches and the mark match the save from
    // the first picture.
    RefreshCocosSettingVisuals();
    ShowScenePopup(Paths::SettingsPopup);
    // Comes after ShowScenePopup, which stretches the popup and its mask to the screen.
    TrelixUI::FitInParent(FindSceneTransform(Paths::SettingsPanel));
}

void TrelixApp::RefreshCocosSettingVisuals() {
    // Everything is read from the save, and nothing is remembered in the popup, so this may be
    // called at any time after a change.
    for (const SettingRow& row : SettingRows)
        SetToggleVisual(RowPath(row), TrelixSave::IsOn(row.setting));
    for (int i = 0; i < BackgroundCount; ++i)
        if (Node* mark =
                FindSceneTransform(ScenePaths::Under(BackgroundButtonPath(i), ScenePaths::BackgroundMark)))
            mark->SetActive(TrelixSave::Get(Setting::Background) == i);
}

// The row's two pictures are opposites: one is active exactly when the other is not. A scene
// without the row, or with just one of the pictures, is tolerated.
void TrelixApp::SetToggleVisual(std::string_view path, bool enabled) {
    Node* row = FindSceneTransform(path);
    if (!row) return;
    if (Node* on = row->FindPath(Row::On)) on->SetActive(enabled);
    if (Node* off = row->FindPath(Row::Off)) off->SetActive(!enabled);
}

void TrelixApp::ToggleCocosSetting(Setting setting) {
    // Saved before anything else, because the music check and the visuals below read the value
    // back from the save.
    TrelixSave::Set(setting, !TrelixSave::IsOn(setting));
    if (auto* audio = Audio()) {
        audio->RefreshSettings();
        // Tests the music setting itself, not the one just flipped, so it covers music being
        // switched back on; with music off nothing is started.
        if (TrelixSave::IsOn(Setting::Music)) audio->PlayMusic("bgm_main");
    }
    RefreshCocosSettingVisuals();
}

// --- Procedural settings window ------------------------------------------------------------------

void TrelixApp::ShowSettings() {
    // Short enough for a foldable's inner screen (900 units high).
    Node* window = CreateModal(engine::Strings::Get("settings.title"), {620, 880});
    // The getter and setter go straight to the save, so the window keeps no copy of a setting that
    // could drift from it.
    AddToggle(
        window, engine::Strings::Get("settings.music"), {0, 290},
        [] { return TrelixSave::IsOn(Setting::Music); },
        [this](bool on) {
            TrelixSave::Set(Setting::Music, on);
            if (auto* audio = Audio()) {
                // The audio is refreshed after the save and before music is asked for, the same
                // order as in ToggleCocosSetting.
                audio->RefreshSettings();
                if (on) audio->PlayMusic("bgm_main");
            }
        });
    AddToggle(
        window, engine::Strings::Get("settings.effects"), {0, 218},
        [] { return TrelixSave::IsOn(Setting::Effects); },
        [this](bool on) {
            TrelixSave::Set(Setting::Effects, on);
            if (auto* audio = Audio()) audio->RefreshSettings();
        });
    // The switches that only store their choice, for whoever reads it.
    constexpr std::pair<Setting, const char*> Stored[] = {{Setting::Vibration, "settings.vibration"},
                                                          {Setting::DirectionCues, "settings.cues"},
                                                          {Setting::ReducedMotion, "settings.motion"}};
    // Carries on the 72-unit step of the two switches above (290, 218): these land at 146, 74 and
    // 2, and the language row follows at -62.
    float y = 146;
    for (auto [setting, textId] : Stored) {
        AddToggle(
            window, engine::Strings::Get(textId), {0, y}, [setting] { return TrelixSave::IsOn(setting); },
            [setting](bool on) { TrelixSave::Set(setting, on); });
        y -= 72;
    }
    AddLanguageRow(window, {0, -62});

    TrelixUI::Text("BackgroundTitle", window,
                   {.value = engine::Strings::Get("settings.background"),
                    .color = Brown,
                    .size = {250, 50},
                    .position = {0, -112}});
    // Read once for the outline; a tap changes the save but not this value.
    const int stored = TrelixSave::Get(Setting::Background);
    // Buttons 78 wide stand 84 apart, leaving 6 units between them. The first is centred at -210
    // and the sixth at 210, so a change in the number of backgrounds means moving the row's start.
    for (int i = 0; i < BackgroundCount; ++i) {
        // The outline marks the choice this window opened with; it moves on the next opening.
        engine::Button* bg = TrelixUI::SpriteButton(
            "BG" + std::to_string(i), window,
            {.size = {78, 120}, .position = {84.0f * i - 210, -205}, .onClick = [this, i] {
                 TrelixSave::Set(Setting::Background, i);
                 if (auto* audio = Audio()) audio->Play("button", 1);
             }});
        ShowBackgroundThumbnail(&bg->GetNode(), i);
        if (i == stored) Outline(bg->GetNode(), {1, 0.48f, 0.05f});
    }
    // The background buttons end at -265 and this one starts at -276; its foot at -348 leaves 6
    // units above the version row. Moving one of them means checking its neighbours.
    TrelixUI::Button("CloseSettings", window,
                     {.caption = engine::Strings::Get("settings.done"),
                      .fontSize = 30,
                      .color = {1, 0.5f, 0.08f},
                      .size = {260, 72},
                      .position = {0, -312},
                      .onClick = [this] { CloseModal(); }});
    AddAboutRow(window, {0, -372});
}

// --- Language ------------------------------------------------------------------------------------

void TrelixApp::AddLanguageRow(Node* panel, Vec2 position) {
    // Shared by the authored panel and the procedural window; each gives its own position, and all
    // inside is placed relative to this row.
    Node* row = TrelixUI::Rect("language", panel, {.size = {540, 44}, .position = position});
    TrelixUI::Text("LanguageTitle", row,
                   {.value = engine::Strings::Get("settings.language"),
                    .fontSize = 24,
                    .color = Brown,
                    .size = {250, 44},
                    .position = {-140, 0},
                    .alignment = engine::TextAlignment::MiddleLeft});
    float x = 70;
    for (const TrelixLanguage::Option& option : TrelixLanguage::Options()) {
        // Compares with the language in use, not with the saved one, so the highlighted button
        // matches the texts on screen.
        const bool chosen = engine::Strings::Language() == option.code;
        engine::Button* button =
            TrelixUI::Button(option.code, row,
                             {.caption = option.name,
                              .fontSize = 22,
                              .color = chosen ? Color{1, 0.5f, 0.08f} : Color{0.62f, 0.45f, 0.3f},
                              .size = {130, 44},
                              .position = {x, 0},
                              .onClick = [this, code = std::string(option.code)] { ChooseLanguage(code); }});
        // The highlight is fixed when the row is built. It needs no refresh, because a change of
        // language builds the start screen again.
        if (chosen) Outline(button->GetNode(), Brown);
        // Buttons are 130 wide, so each step leaves a 10-unit gap: the first spans 5 to 135 and
        // the second starts at 145.
        x += 140;
    }
}

void TrelixApp::ChooseLanguage(const std::string& code) {
    // Saved even when the language is already in use, so an explicit choice is recorded before the
    // early return. That return leaves the settings open as they are.
    TrelixSave::SetLanguage(code);
    if (engine::Strings::Language() == code) return;
    // Must come before the menu is built, since labels fetch their strings at creation.
    TrelixLanguage::Use(code);
    // Every screen names its texts as it is built: the start screen again, in the new language.
    ShowMenu();
}

// --- About: version, notices and credits ----------------------------------------------------------

void TrelixApp::AddAboutRow(Node* panel, Vec2 position) {
    // This name is what PrepareCocosSettings checks to tell whether a panel already has its extra
    // rows.
    Node* row = TrelixUI::Rect("about", panel, {.size = {540, 36}, .position = position});
    TrelixUI::Text("Version", row,
                   {.value = engine::Strings::Format("settings.version", {{"version", Version}}),
                    .fontSize = 22,
                    .color = Brown,
                    .size = {260, 36},
                    .position = {-140, 0},
                    .alignment = engine::TextAlignment::MiddleLeft});
    TrelixUI::Button("Notices", row,
                     {.caption = engine::Strings::Get("settings.notices"),
                      .fontSize = 22,
                      .color = {0.62f, 0.45f, 0.3f},
                      .size = {230, 36},
                      .position = {155, 0},
                      .onClick = [this] { ShowNotices(); }});
}

void TrelixApp::ShowNotices() {
    // May come back empty; the window then opens with a message naming the file instead of the
    // notices.
    auto notices = engine::Resources::Load<engine::TextAsset>(NoticesPath);
    // CreateModal closes the modal before it, so from the procedural settings this window replaces
    // them. The authored settings popup is not a modal and stays open underneath.
    Node* window = CreateModal(engine::Strings::Get("settings.notices"), {680, 1040});
    // Shifted down by 50 in a window 1040 high, the view reaches from 400 down to -500, clear of
    // the title's box, which ends at 422.
    const Vec2 viewSize{620, 900};
    Node* owner = TrelixUI::Rect("Notices", window, {.size = viewSize, .position = {0, -50}});
    Node* viewport = TrelixUI::Rect("View", owner, {.size = viewSize});
    // The mask takes its shape from a graphic on its own node, so the viewport needs an image,
    // which the next line keeps from being drawn.
    viewport->AddComponent<engine::Image>()->SetSprite(TrelixUI::WhiteSprite());
    viewport->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
    Node* content = TrelixUI::Rect("Content", viewport, {.size = viewSize});
    // Created at its final width of 600, because the preferred height measured next depends on
    // where the lines wrap.
    engine::Text* text = TrelixUI::Text(
        "Text", content,
        {.value = notices ? notices->Text()
                          : engine::Strings::Format("settings.notices_missing", {{"file", NoticesPath}}),
         .fontSize = 18,
         .color = Brown,
         .size = {viewSize.x - 20, viewSize.y},
         .alignment = engine::TextAlignment::UpperLeft});
    // The text's own height decides how far the list scrolls.
    const float height = std::max(viewSize.y, text->PreferredHeight() + 20);
    // A text 2000 high gives a content of 2020. A text of 500 still gives 900, so the content is
    // never shorter than the view.
    TrelixCocosWidgets::TopContent(content, viewSize.x, height);
    // Hung from the content's top centre so that it grows downwards. It starts 10 below the top
    // and is 10 shorter than the content, so both end at the same edge.
    text->GetNode().SetAnchors({0.5f, 1}, {0.5f, 1});
    text->GetNode().SetPivot({0.5f, 1});
    text->GetNode().SetSizeDelta({viewSize.x - 20, height - 10});
    text->GetNode().SetAnchoredPosition({0, -10});
    // One is the top of the list, so reading starts at the first line.
    TrelixCocosWidgets::Scroll(owner, viewport, content)->SetVerticalNormalizedPosition(1);
}

// A switch without a state of its own: the getter says what it shows and the setter stores what
// was chosen. The title also names the nodes, so two toggles in one parent need different titles.
void TrelixApp::AddToggle(Node* parent, const std::string& title, Vec2 position, std::function<bool()> getter,
                          std::function<void(bool)> setter) {
    TrelixUI::Text(title, parent,
                   {.value = title,
                    .fontSize = 30,
                    .color = Brown,
                    .size = {220, 60},
                    .position = {position.x - 110, position.y},
                    .alignment = engine::TextAlignment::MiddleLeft});
    engine::Button* button = TrelixUI::Button(
        title + "Toggle", parent, {.size = {145, 62}, .position = {position.x + 150, position.y}});
    // Held as Refs because the callback below keeps them: if the window's nodes are gone when it
    // runs, the refresh finds them empty and skips them.
    engine::Ref<engine::Image> image = button->GetNode().GetComponent<engine::Image>();
    Node* captionNode = button->GetNode().Find("Label");
    engine::Ref<engine::Text> caption = captionNode ? captionNode->GetComponent<engine::Text>() : nullptr;
    // Captures by value, since it is stored in the button's callback and outlives this call.
    auto refresh = [getter, image, caption] {
        const bool on = getter();
        if (image) image->SetColor(on ? Color(0.25f, 0.75f, 0.3f) : Color(0.55f, 0.55f, 0.55f));
        if (caption) caption->SetText(engine::Strings::Get(on ? "settings.on" : "settings.off"));
    };
    // Gives the button its first colour and caption, as it was created with neither.
    refresh();
    TrelixButtonFeedback::Bind(button, [this, getter, setter, refresh] {
        // Asks for the current value at the moment of the tap, then refreshes from the getter, so
        // the button shows what was really stored.
        setter(!getter());
        refresh();
        if (auto* audio = Audio()) audio->Play("button", 1);
    });
}

// --- Skin picker ---------------------------------------------------------------------------------

void TrelixApp::ShowSkinPicker() {
    // The authored popup wins where the screen has one. CreateModal would close an open modal by
    // itself; on this path it has to be done by hand, or the modal would stay open with the
    // picker.
    if (Node* authored = FindSceneTransform(Paths::SkinPopup)) {
        CloseModal();
        ShowScenePopup(Paths::SkinPopup);
        TrelixUI::FitInParent(authored->FindPath(ScenePaths::Skin::Frame));
        // The slots are filled a frame later, once the popup has been activated and stretched.
        StartRoutine(ConfigureAuthoredSkinPickerNextFrame(authored));
        return;
    }
    Node* window = CreateModal(engine::Strings::Get("skins.title"), {650, 850});
    // Under the title's box (which reaches down to y 327), not across it.
    TrelixUI::Text("SkinTip", window,
                   {.value = engine::Strings::Get("skins.code_tip"),
                    .fontSize = 24,
                    .color = {0.5f, 0.22f, 0.08f},
                    .size = {500, 36},
                    .position = {0, 312}});
    const int stored = TrelixSave::Get(Setting::AnimalSkin);
    // The loop index is the value that gets saved, so it must stay the position in Skins.
    for (int i = 0; i < static_cast<int>(Skins.size()); ++i) {
        const SkinOption& skin = Skins[i];
        engine::Button* slot = TrelixUI::Button("SpineSkin" + std::to_string(i), window,
                                                {.fontSize = 20,
                                                 .color = {1, 0.93f, 0.76f},
                                                 .size = {150, 180},
                                                 .position = skin.slot,
                                                 .onClick = [this, i, key = std::string(skin.key)] {
                                                     // The callback owns its copy of the key, and the
                                                     // last argument tells ApplyAnimalSkin which kind of
                                                     // picker to close.
                                                     ApplyAnimalSkin(i, key, SkinPicker::BuiltFromCode);
                                                 }});
        Node& node = slot->GetNode();
        // The button's own label is hidden, because the name is a separate text at the slot's
        // foot.
        if (Node* caption = node.Find("Label")) caption->SetActive(false);
        CreateSpineSkinPreview(&node, skin.key);
        // Inside the slot's foot, under the preview: across the slot's edge the name ran through
        // the chosen slot's outline.
        TrelixUI::Text("Name", &node,
                       {.value = engine::Strings::Get(skin.name),
                        .fontSize = 24,
                        .color = Brown,
                        .size = {144, 36},
                        .position = {0, -70}});
        if (i == stored) Outline(node, {1, 0.45f, 0.05f});
    }
}

// The Ref is taken by value so that it lives in the coroutine across the wait, when a plain
// pointer could go stale.
engine::Routine TrelixApp::ConfigureAuthoredSkinPickerNextFrame(engine::Ref<Node> root) {
    co_await engine::NextFrame();
    // Within that frame the player may have closed the popup or the screen may have been replaced;
    // then there is nothing to fill.
    if (root && root->ActiveInHierarchy()) ConfigureAuthoredSkinPicker(root.Get());
}

// Runs at every opening of the popup, so each step must bear repeating: slots are found again by
// name, old previews are replaced, and the marks are set afresh.
void TrelixApp::ConfigureAuthoredSkinPicker(Node* root) {
    namespace Skin = ScenePaths::Skin;
    Node* content = root->FindPath(Skin::ListContent);
    if (!content) return;
    if (Node* owner = root->FindPath(Skin::List))
        if (auto* scroll = owner->GetComponent<engine::ScrollRect>()) {
            scroll->SetContent(content);
            scroll->SetHorizontal(false);
            scroll->SetVertical(true);
            scroll->SetMovementType(engine::MovementType::Clamped);
            // The slots are placed from the content's centre. They reach 195 to each side and from
            // 290 down to -290, which fits inside 480 by 760.
            Centre(*content, {480, 760}, {0, 0});
        }
    Node* templ = root->FindPath(Skin::SlotTemplate);
    // The template is a model, not a choice, so it is hidden; copies made from it are switched on
    // one by one below.
    if (templ) templ->SetActive(false);

    const int stored = TrelixSave::Get(Setting::AnimalSkin);
    for (int i = 0; i < static_cast<int>(Skins.size()); ++i) {
        const SkinOption& skin = Skins[i];
        const std::string name = "SpineSkin" + std::to_string(i);
        Node* slot = content->Find(name);
        // Copied on the first opening; later openings find the slot by its name and do not add a
        // second set.
        if (!slot && templ) {
            slot = Node::Instantiate(*templ, content);
            slot->SetName(name);
        }
        // With neither an earlier slot nor a template, this skin is left out and the others still
        // appear.
        if (!slot) continue;
        slot->SetActive(true);
        Centre(*slot, {150, 180}, skin.slot);
        if (Node* old = slot->Find("SpinePreview")) {
            // Left from an earlier opening: gone from the picture now, deleted at the frame's end.
            old->SetActive(false);
            // Until the frame ends the old node is still a child. Renamed, it cannot be taken for
            // the new preview by a lookup of "SpinePreview".
            old->SetName("SpinePreview_old");
            engine::Destroy(old);
        }
        // The still picture gives way to the animated preview. Just the image component is turned
        // off, so the node itself stays active.
        if (Node* pet = slot->FindPath(Skin::Slot::Pet))
            if (auto* image = pet->GetComponent<engine::Image>()) image->SetEnabled(false);

        // Or straight in the slot, where some converted slots keep it.
        Node* labelNode = slot->FindPath(Skin::Slot::Name);
        if (!labelNode) labelNode = slot->Find(ScenePaths::NameOf(Skin::Slot::Name));
        engine::Text* label = labelNode ? labelNode->GetComponent<engine::Text>() : nullptr;
        if (label) {
            label->SetFont(TrelixUI::Font());
            label->SetText(engine::Strings::Get(skin.name));
            label->SetWordWrapping(false);
            label->SetAlignment(engine::TextAlignment::MiddleCenter);
        } else {
            // Keyed by the slot's path, so each slot is reported once and not at every opening.
            // The slot still gets its button and preview.
            engine::Log::Once(engine::LogLevel::Warning, "SkinPickerLabel " + slot->Path(),
                              "Skin picker slot " + slot->Path() + " has no text at \"" +
                                  std::string(Skin::Slot::Name) + "\" or \"" +
                                  std::string(ScenePaths::NameOf(Skin::Slot::Name)) +
                                  "\"; its name is not shown.");
        }

        auto* button = slot->GetOrAddComponent<engine::Button>();
        if (auto* graphic = slot->GetComponent<engine::Graphic>()) button->SetTargetGraphic(graphic);
        TrelixButtonFeedback::Bind(button, [this, i, key = std::string(skin.key)] {
            ApplyAnimalSkin(i, key, SkinPicker::Authored);
        });

        CreateSpineSkinPreview(slot, skin.key);
        if (Node* mark = slot->FindPath(Skin::Slot::CheckMark)) {
            mark->SetActive(i == stored);
            mark->SetAsLastSibling(); // above the new preview's place in the slot
        }
    }
    // Applies the changed sizes and texts now instead of waiting for the canvas's next regular
    // update.
    engine::Canvas::ForceUpdateCanvases();
}

// Used by both pickers. A missing library, unknown key, absent skeleton data or empty material
// name means no preview; the slot remains and can still be chosen.
void TrelixApp::CreateSpineSkinPreview(Node* parent, std::string_view key) {
    auto library = TrelixSpineLibrary::Load();
    const TrelixSpineBinding* binding = library ? library->Find(key) : nullptr;
    if (!binding || !binding->skeletonData || library->SkeletonGraphicMaterial().empty()) return;

    Node* node = TrelixUI::Rect("SpinePreview", parent, {.size = {160, 175}, .position = {0, 25}});
    // The preview lets taps through here and again at its raycast target, so a tap on the pet
    // reaches the slot's button.
    TrelixUI::SetLayer(node, PreviewSortingOrder, TrelixUI::Input::PassesThrough);
    auto* graphic = node->AddComponent<engine::SkeletonGraphic>();
    graphic->SetSkeletonData(binding->skeletonData);
    graphic->SetMaterialName(library->SkeletonGraphicMaterial());
    graphic->SetRaycastTarget(false);
    // Set before Initialize, so that the skeleton starts out in its idle animation.
    graphic->SetStartingAnimation(binding->idleAnimation, engine::SkeletonLoop::Yes);
    graphic->Initialize();
    TrelixIdleSkeleton::Attach(graphic, binding->idleAnimation);
    // The library's scale is reduced to fit the slot: a scale of 1 becomes 0.5 for "niu" and 0.75
    // for the others.
    node->SetLocalScale(binding->uiScale * (key == "niu" ? 0.5f : 0.75f));
    // A step of zero time poses the skeleton without moving the animation on, and the mesh built
    // from that pose is ready for the first picture.
    graphic->Advance(0);
    graphic->RebuildMesh();
}

// Stores the choice under several settings that must agree, then closes the picker it came from.
// Index 2, "niu", is saved as AnimalSkin 2 and Skin 3.
void TrelixApp::ApplyAnimalSkin(int skinIndex, std::string_view key, SkinPicker picker) {
    TrelixSave::Set(Setting::AnimalSkin, skinIndex);
    TrelixSave::Set(Setting::AnimalSkinOverride, true);
    // RedPig tells the two "zhu" skins apart; choosing another animal leaves it as it was.
    if (key == "zhu") TrelixSave::Set(Setting::RedPig, false);
    if (key == "zhu_red") TrelixSave::Set(Setting::RedPig, true);
    // Skin counts from one, while AnimalSkin counts from zero.
    TrelixSave::Set(Setting::Skin, skinIndex + 1);
    if (auto* audio = Audio()) audio->Play("button", 1);
    if (picker == SkinPicker::Authored) {
        HideScenePopup(Paths::SkinPopup);
        return;
    }
    CloseModal();
    // Reached from the picker built in code. The menu is rendered again when the screen has no
    // authored bottom bar.
    if (!FindSceneTransform(Paths::BottomBar)) RenderMenu();
}

// --- Board background ----------------------------------------------------------------------------

// The main scene's "bg" names no picture of its own: the board shows the chosen background, and a
// full-screen picture loaded only to be replaced would be held for nothing.
void TrelixApp::ApplyBoardBackground() {
    // Does nothing without a screen, or on one that has no background node with an image.
    Node* bg = _screen ? _screen->FindPath(ScenePaths::Background) : nullptr;
    auto* image = bg ? bg->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // If the picture cannot be loaded, the image is left as it is instead of being given an empty
    // sprite.
    if (auto sprite = TrelixUI::LoadSprite(BackgroundPath(TrelixSave::Get(Setting::Background))))
        image->SetSprite(sprite);
}

} // namespace TrelixPort
