#pragma once
// The nodes of the authored scenes that the game binds, by path from each scene's canvas. The
// binding code names them from here and the scene check walks each scene's Bound list, so a node
// renamed in a scene file fails a test instead of leaving a button dead or a label blank.

#include "data/TrelixProp.h"

#include <array>
#include <string>
#include <string_view>

namespace TrelixPort::ScenePaths {

// The name of the node at `path`: its last segment, for building a node where a scene lacks it.
constexpr std::string_view NameOf(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}
// The node at `path` from the node at `parent`, by path from where `parent`'s path starts.
inline std::string Under(std::string_view parent, std::string_view path) {
    return std::string(parent) + "/" + std::string(path);
}

// Every scene's full-screen background, which covers the screen in its picture's shape.
inline constexpr std::string_view Background = "bg";

namespace Loading {
inline constexpr std::string_view Bar = "loadingBar/bar";
// Where the start screen's logo is too, so that it stays put from one to the other.
inline constexpr std::string_view Logo = "logo";

inline constexpr auto Bound = std::to_array<std::string_view>({Background, Bar, Logo});
} // namespace Loading

namespace Start {
// The menu's own buttons.
inline constexpr std::string_view StartButton = "bottomUI/start";
inline constexpr std::string_view SettingsButton = "topUI/setting";
inline constexpr std::string_view HandbookButton = "bottomUI/btn_book";
inline constexpr std::string_view SkinButton = "skin";
inline constexpr std::string_view RegionButton = "bottomUI/btn_dingwei";
inline constexpr std::string_view LimitButton = "topUI/btn_limit";
inline constexpr std::string_view ServiceButton = "topUI/kefu";
inline constexpr std::string_view ShareButton = "bottomUI/btn_share";
// The menu's bars; a start scene without the bottom one gets the menu built from code.
inline constexpr std::string_view TopBar = "topUI";
inline constexpr std::string_view BottomBar = "bottomUI";
inline constexpr std::string_view LevelLabel = "bottomUI/level/label";
// The popups and what opens, closes or plays in them.
inline constexpr std::string_view RegionPopup = "diqu_pop";
inline constexpr std::string_view RegionClose = "diqu_pop/kuang/close";
inline constexpr std::string_view RegionMask = "diqu_pop/mask";
inline constexpr std::string_view LimitPopup = "limit_pop";
inline constexpr std::string_view LimitReward = "limit_pop/limit_pop/rewardBtn";
inline constexpr std::string_view LimitClose = "limit_pop/limit_pop/closeBtn";
inline constexpr std::string_view LimitMask = "limit_pop/mask";
inline constexpr std::string_view LoginRewardPopup = "loginreward";
inline constexpr std::string_view LoginRewardVideo = "loginreward/video_btn";
inline constexpr std::string_view RankPopup = "Ranklist";
inline constexpr std::string_view RankBack = "Ranklist/backColor/back_btn";
inline constexpr std::string_view HandbookPopup = "handbook";
inline constexpr std::string_view HandbookClose = "handbook/kuang/close_btn";
inline constexpr std::string_view HandbookMask = "handbook/mask";
inline constexpr std::string_view SkinPopup = "skinnode";
inline constexpr std::string_view SkinClose = "skinnode/kuang/close_btn";
inline constexpr std::string_view SkinMask = "skinnode/mask";
// The settings popup: its switch rows and background buttons are in the panel (Settings below).
inline constexpr std::string_view SettingsPopup = "settingNode";
inline constexpr std::string_view SettingsMask = "settingNode/mask";
inline constexpr std::string_view SettingsClose = "settingNode/kuang/close";
inline constexpr std::string_view SettingsPanel = "settingNode/kuang";
inline constexpr std::string_view SettingsBackgrounds = "settingNode/kuang/background";
// The column fitted between the logo and the bottom row's guide hand.
inline constexpr std::string_view Logo = "logo";
inline constexpr std::string_view LevelPlate = "bottomUI/level";
inline constexpr std::string_view Guide = "startGuide";
inline constexpr std::string_view GuideHand = "startGuide/yuan/hand";

inline constexpr auto Bound = std::to_array<std::string_view>({
    StartButton,
    SettingsButton,
    HandbookButton,
    SkinButton,
    RegionButton,
    LimitButton,
    ServiceButton,
    ShareButton,
    TopBar,
    BottomBar,
    LevelLabel,
    RegionPopup,
    RegionClose,
    RegionMask,
    LimitPopup,
    LimitReward,
    LimitClose,
    LimitMask,
    LoginRewardVideo,
    RankPopup,
    RankBack,
    HandbookPopup,
    HandbookClose,
    HandbookMask,
    SkinPopup,
    SkinClose,
    SkinMask,
    LevelPlate,
    GuideHand,
    SettingsPopup,
    SettingsMask,
    SettingsClose,
    SettingsPanel,
    SettingsBackgrounds,
    LoginRewardPopup,
    Background,
    Logo,
    Guide,
});
} // namespace Start

// Inside the start screen's settings panel (Start::SettingsPanel), by path from it.
namespace Settings {
// The switch rows the scene authors, top to bottom; the game adds its other switches as copies of
// the effects row.
inline constexpr std::string_view MusicRow = "music";
inline constexpr std::string_view EffectsRow = "effect";
inline constexpr std::string_view VibrationRow = "vibrate";

inline constexpr auto Bound = std::to_array<std::string_view>({MusicRow, EffectsRow, VibrationRow});

// Inside a switch row (each authored one and each copy), by path from it: the two halves of the
// switch, the one showing the row's state, and the row's icon and words.
namespace Row {
inline constexpr std::string_view On = "kai";
inline constexpr std::string_view Off = "guan";
inline constexpr std::string_view Icon = "icon";
inline constexpr std::string_view Label = "label";

inline constexpr auto Bound = std::to_array<std::string_view>({On, Off, Icon, Label});
} // namespace Row
} // namespace Settings

// A background's button in the settings (Start::SettingsBackgrounds), "BG0" up to the last
// background, and the mark it shows when chosen, by path from the button.
inline std::string BackgroundButton(int index) {
    return "BG" + std::to_string(index);
}
inline constexpr std::string_view BackgroundMark = "CheckMark";

// Inside the start screen's handbook popup (Start::HandbookPopup), by path from it.
namespace Handbook {
inline constexpr std::string_view Mask = "mask";
inline constexpr std::string_view Frame = "kuang";
inline constexpr std::string_view Close = "kuang/close_btn";
inline constexpr std::string_view Types = "kuang/typenode";
inline constexpr std::string_view TitlePlank = "kuang/plank_title";
// The plank's drawn title, hidden: the title is written over the plank from the string tables.
inline constexpr std::string_view TitleArt = "kuang/plank_title/title_szg";
inline constexpr std::string_view Progress = "kuang/tip1";
inline constexpr std::string_view ProgressLabel = "kuang/tip1/New Label";
inline constexpr std::string_view List = "kuang/ScrollView";
inline constexpr std::string_view ListView = "kuang/ScrollView/view";
inline constexpr std::string_view ListContent = "kuang/ScrollView/view/pet";
// The cell every pet's is copied from, under ListContent.
inline constexpr std::string_view CellTemplate = "kuang/ScrollView/view/pet/gezi";
inline constexpr std::string_view GuideHand = "kuang/guide/hand";
// The pet detail over the list.
inline constexpr std::string_view Detail = "node1";
inline constexpr std::string_view DetailMask = "node1/mask";
inline constexpr std::string_view DetailFrame = "node1/kuang";
inline constexpr std::string_view DetailClose = "node1/kuang/close";
inline constexpr std::string_view DetailName = "node1/kuang/name";
inline constexpr std::string_view DetailPet = "node1/kuang/pet";
inline constexpr std::string_view DetailDescription = "node1/kuang/shuoming";
inline constexpr std::string_view DetailShare = "node1/kuang/btn_share";

inline constexpr auto Bound = std::to_array<std::string_view>({
    Mask,          Frame,       Close,       Types,       TitlePlank,   TitleArt,          Progress,
    ProgressLabel, List,        ListView,    ListContent, CellTemplate, GuideHand,         Detail,
    DetailMask,    DetailFrame, DetailClose, DetailName,  DetailPet,    DetailDescription, DetailShare,
});

// Inside a pet's cell (Handbook::CellTemplate and each copy of it), by path from it.
namespace Cell {
inline constexpr std::string_view Pet = "pet";
// The name plate of a collected pet, and the cover of one still locked with its notice.
inline constexpr std::string_view NamePlate = "mp_xz";
inline constexpr std::string_view Name = "mp_xz/name";
inline constexpr std::string_view Lock = "mask";
inline constexpr std::string_view LockPlate = "mask/mp_wjs";
inline constexpr std::string_view LockLabel = "mask/mp_wjs/New Label";
inline constexpr std::string_view Share = "shareicon"; // hidden: the game shares nothing

inline constexpr auto Bound =
    std::to_array<std::string_view>({Pet, NamePlate, Name, Lock, LockPlate, LockLabel, Share});
} // namespace Cell
} // namespace Handbook

// Inside the start screen's skin picker (Start::SkinPopup), by path from it.
namespace Skin {
inline constexpr std::string_view Frame = "kuang";
inline constexpr std::string_view List = "kuang/ScrollView";
inline constexpr std::string_view ListContent = "kuang/ScrollView/view/content";
// The slot every skin's is copied from, under ListContent.
inline constexpr std::string_view SlotTemplate = "kuang/ScrollView/view/content/gezi";

inline constexpr auto Bound = std::to_array<std::string_view>({Frame, List, ListContent, SlotTemplate});

// Inside a skin's slot (Skin::SlotTemplate and each copy of it), by path from it.
namespace Slot {
inline constexpr std::string_view Pet = "pet"; // a still picture, hidden behind the moving preview
inline constexpr std::string_view Name = "mp_wjs/lab_name";
inline constexpr std::string_view CheckMark = "CheckMark";

inline constexpr auto Bound = std::to_array<std::string_view>({Pet, Name, CheckMark});
} // namespace Slot
} // namespace Skin

namespace Main {
inline constexpr std::string_view LevelArea = "main/levelParent";
// The difficulty bar over the board, with the lights of its two phases.
inline constexpr std::string_view ProgressBar = "main/levelParent/进度条";
inline constexpr std::string_view EasyLight = "main/levelParent/进度条/square1/light";
inline constexpr std::string_view DifficultLight = "main/levelParent/进度条/square2/light";
inline constexpr std::string_view TopBar = "top";
inline constexpr std::string_view BottomBar = "bottom";
inline constexpr std::string_view Combo = "top/combonode";
inline constexpr std::string_view ComboNumber = "top/combonode/num";
inline constexpr std::string_view ComboMask = "top/combonode/mask";
inline constexpr std::string_view LevelBadge = "top/levelBg";
inline constexpr std::string_view LevelLabel = "top/levelBg/levellabel";
inline constexpr std::string_view PauseButton = "top/btn_stop";
inline constexpr std::string_view RestartButton = "top/btn_again";
// The buttons that spend a prop and their count labels, in the order of Prop: the four tools at the
// bottom, the rewind in the top bar.
inline constexpr std::array<std::string_view, 5> PropButtons{
    "bottom/fanzhuan_btn", "bottom/feidie_btn", "bottom/xipai_btn", "bottom/xiaochu_btn", "top/btn_huitui"};
inline constexpr std::array<std::string_view, 5> PropLabels{
    "bottom/fanzhuan_btn/count/New Label", "bottom/feidie_btn/count/New Label",
    "bottom/xipai_btn/count/New Label", "bottom/xiaochu_btn/count/New Label",
    "top/btn_huitui/count/New Label"};
constexpr std::string_view PropButton(Prop prop) {
    return PropButtons[static_cast<int>(prop)];
}
constexpr std::string_view PropLabel(Prop prop) {
    return PropLabels[static_cast<int>(prop)];
}
// The pause popup, and its buttons by path from it (it leaves the canvas on its first opening).
inline constexpr std::string_view PausePopup = "stopnode";
// The victory screen (its own nodes are in Victory below).
inline constexpr std::string_view VictoryScreen = "gameOverNode";
inline constexpr std::string_view PauseBackdrop = "gameover_bg";
inline constexpr std::string_view PauseResume = "kuang/btn_jixu";
inline constexpr std::string_view PauseMenu = "kuang/btn_back";
inline constexpr std::string_view PauseSkip = "kuang/btn_skin";
inline constexpr std::array<std::string_view, 4> PauseButtons{PauseBackdrop, PauseResume, PauseMenu,
                                                              PauseSkip};
// Nodes of the converted scene that have no function in this game: hidden when the HUD binds.
inline constexpr std::array<std::string_view, 5> Unused{"bottom/btn_cy", "bottom/btn_zm",
                                                        "bottom/share_xipai_btn", "daoju_pop/kuang/share_btn",
                                                        "nonead_pop/kuang/share_btn"};

inline constexpr auto Bound = std::to_array<std::string_view>({
    LevelArea,      EasyLight,      DifficultLight, TopBar,         BottomBar,      Combo,
    ComboNumber,    ComboMask,      LevelBadge,     LevelLabel,     PauseButton,    RestartButton,
    PropButtons[0], PropButtons[1], PropButtons[2], PropButtons[3], PropButtons[4], PropLabels[0],
    PropLabels[1],  PropLabels[2],  PropLabels[3],  PropLabels[4],  PausePopup,     VictoryScreen,
    ProgressBar,    Background,
});
} // namespace Main

// The main scene's victory screen, by path from it (Main::VictoryScreen).
namespace Victory {
inline constexpr std::string_view Backdrop = "gameover_bg";
// The win panel: play time, today's wins, the two ways on and the leaderboard.
inline constexpr std::string_view Win = "winNode2";
inline constexpr std::string_view WinTime = "winNode2/label1";
inline constexpr std::string_view WinCount = "winNode2/label2";
inline constexpr std::string_view NextButton = "winNode2/btn_next";
inline constexpr std::string_view BackButton = "winNode2/btn_back";
inline constexpr std::string_view WinShare = "winNode2/btn_share";
inline constexpr std::string_view Ranking = "winNode2/ranklist";
inline constexpr std::string_view RankingContent = "winNode2/ranklist/group";
// The row every leaderboard row is copied from, under RankingContent.
inline constexpr std::string_view RowTemplate = "winNode2/ranklist/group/list";
// The pet the win unlocked, shown before the win panel.
inline constexpr std::string_view Unlock = "showanimal";
inline constexpr std::string_view UnlockFirst = "showanimal/label2";
inline constexpr std::string_view UnlockAgain = "showanimal/label3";
inline constexpr std::string_view UnlockFrame = "showanimal/kuang";
inline constexpr std::string_view PetName = "showanimal/kuang/name";
inline constexpr std::string_view PetDescription = "showanimal/kuang/miaoshu";
inline constexpr std::string_view Pet = "showanimal/light/pet";
inline constexpr std::string_view UnlockClose = "showanimal/btn_close";
inline constexpr std::string_view UnlockCloseLabel = "showanimal/btn_close/New Label";
inline constexpr std::string_view UnlockShare = "showanimal/btn_share";

inline constexpr auto Bound = std::to_array<std::string_view>({
    Backdrop,       Win,         WinTime,     WinCount,         NextButton,
    BackButton,     WinShare,    Ranking,     RankingContent,   RowTemplate,
    Unlock,         UnlockFirst, UnlockAgain, UnlockFrame,      PetName,
    PetDescription, Pet,         UnlockClose, UnlockCloseLabel, UnlockShare,
});
// Of Bound, those the screen writes a text into.
inline constexpr std::array<std::string_view, 5> Texts{WinTime, WinCount, PetName, PetDescription,
                                                       UnlockCloseLabel};

// Inside a leaderboard row (Victory::RowTemplate and each copy of it), by path from it.
namespace Row {
inline constexpr std::string_view NumberPlate = "left";
inline constexpr std::string_view Number = "left/num";
inline constexpr std::string_view Bar = "right";
inline constexpr std::string_view Name = "right/name";
inline constexpr std::string_view Time = "right/time";

inline constexpr auto Bound = std::to_array<std::string_view>({NumberPlate, Number, Bar, Name, Time});
// Of Bound, the pictures the player's row changes and the texts every row writes.
inline constexpr std::array<std::string_view, 2> Images{NumberPlate, Bar};
inline constexpr std::array<std::string_view, 3> Texts{Number, Name, Time};
} // namespace Row
} // namespace Victory

// The nodes a guide clip moves, by path from the node that plays it (TrelixCocosAnimationPlayer);
// a clip whose nodes are missing holds still.
namespace GuideClips {
// "hand" taps the hand; "hand2" sways it and swells the label beside it.
inline constexpr std::string_view Hand = "hand";
inline constexpr std::string_view HandLabel = "New Label";
// "zhiyin1" pulses the two steps' hands and writes its callout, a bubble and a label over it, in the
// first step (building there the ones a scene lacks).
inline constexpr std::string_view FirstStep = "step1";
inline constexpr std::string_view FirstStepHand = "step1/hand";
inline constexpr std::string_view SecondStepHand = "step2/hand";
inline constexpr std::string_view CalloutBubble = "step1/GuideBubble";
inline constexpr std::string_view CalloutLabel = "step1/New Label";
// "newzhiyin" bobs the hand above its ring.
inline constexpr std::string_view RingHand = "yuan/hand";

inline constexpr auto TapBound = std::to_array<std::string_view>({Hand});
inline constexpr auto DragBound = std::to_array<std::string_view>({Hand, HandLabel});
inline constexpr auto PulseBound =
    std::to_array<std::string_view>({FirstStep, FirstStepHand, SecondStepHand, CalloutBubble, CalloutLabel});
inline constexpr auto RingBound = std::to_array<std::string_view>({RingHand});
} // namespace GuideClips

} // namespace TrelixPort::ScenePaths
