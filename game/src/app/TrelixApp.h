#pragma once
// TrelixApp: the one long-lived component of the game. Created once right after the first scene
// has loaded, it survives every scene change and "enters" each scene when it has loaded: the
// loading scene fills its bar while resources preload, the start scene gets its menu, the main
// scene a gameplay controller. It owns the overlay canvas, the audio player, the level data and
// the open modal.
//
// Its public surface is what the executable and the engine call; the screens' parts reach it as
// their TrelixHost, and the tests through the same screens, the host and tests/game/AppProbe.h.
//
// Private sections: the host · modals · the start screen's buttons · scene flow, loading and the
// app's own screens · state

#include "data/TrelixEndless.h"
#include "data/TrelixLevelData.h"
#include "data/TrelixSave.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "ui/TrelixHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Canvas;
class ResourceRequest;
} // namespace engine

namespace TrelixPort {

class TrelixAudio;
class TrelixGameController;
class TrelixLoadingView;

class TrelixApp : public TrelixHost {
public:
    // The first scene the executable loads.
    static constexpr const char* LoadingScene = "loading";
    // "--endless-delay S": an endless level is ready S seconds after its making began at the
    // earliest, as on a phone slower than the machine (the way to see the waiting screen).
    static constexpr const char* EndlessDelayOption = "--endless-delay";

    // Creates the app on a node that survives scene loads, unless one exists already. The engine
    // calls it once, after the first scene has loaded. The parts of the screens reach it as their
    // TrelixHost; everything else it does is its own.
    static void Launch();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The tests' one seam (tests/game/AppProbe.h): the app itself, what it holds and no screen
    // shows by itself, and the overlay builders their tests call on a small scene of their own.
    friend struct TrelixAppProbe;

    static TrelixApp* Instance();

    // --- TrelixHost --------------------------------------------------------------------------------
    engine::Node* ScreenRoot() const override { return _screen.Get(); }
    void ShowMenu() override;
    void ShowGame() override;
    // Closes the top-most scene popup, or only what is open inside it (the handbook's pet detail);
    // false when no popup is open. The back button asks it too (TrelixAppBack.cpp).
    bool CloseTopScenePopup() override;
    void PlayEffect(std::string_view clipName, float volume) override;

    // --- Modals, scene popups and notices (TrelixAppModals.cpp) -----------------------------------
    // Everything here is built under, or looked up from, the screen root; a path that does not
    // resolve does nothing.
    // Closes the open modal, then builds a new one of this window size over a dimmed backdrop on
    // the popup layer: a tap on the backdrop closes it, a tap on the window does not. Returns the
    // window ("Modal/Window"), to which callers add their content in window-centred units.
    engine::Node* CreateModal(const std::string& title, engine::Vec2 size);
    // A 600 x 380 modal with the message and a "知道了" button that closes it.
    void ShowMessageModal(const std::string& title, const std::string& message);
    void CloseModal() override;
    // A short message strip on the toast layer that goes by itself after NoticeSeconds; a new
    // notice replaces the one shown.
    void ShowNotice(const std::string& message);
    // The node at path from the screen root (TrelixCocosWidgets::FindInScene).
    engine::Node* FindSceneTransform(std::string_view path) const;
    // Binds the button of the node at path through the press feedback (replacing its earlier click
    // actions); a missing node, or one without a button, is left alone.
    void BindButton(std::string_view path, std::function<void()> action);
    // The same for a node that may have no button yet: it gets one, targeting its own graphic.
    void BindImageButton(std::string_view path, std::function<void()> action);
    // Shows an authored popup over its parent on the popup layer (its mask catching the taps
    // behind it, drawn over its siblings; TrelixCocosWidgets::StretchPopupMask). A missing path
    // does nothing, here and in Hide.
    void ShowScenePopup(std::string_view path);
    void HideScenePopup(std::string_view path);

    // --- The start screen's buttons -------------------------------------------------------------
    // The menu's video buttons (TrelixAppRewardedAds.cpp): one video at a time (a press while one
    // plays does nothing); the answer is only a notice, "激励视频播放完成" or "激励视频播放失败".
    void ShowRewardedAd(const std::string& placement);
    // The authored picker "skinnode" when the screen has one (filled one frame after it shows),
    // else the procedural "换肤" window.
    void ShowSkinPicker();
    // The authored "handbook" (TrelixHandbookView) when the screen has one, else ShowHandbook
    // (TrelixAppHandbook.cpp).
    void ShowCocosHandbook();

    // --- Scene flow, loading and the app's own screens ----------------------------------------
    static constexpr const char* StartScene = "start";
    static constexpr const char* MainScene = "main";
    static constexpr const char* NodeName = "TrelixStageApp";
    static constexpr const char* SceneFlowLog = "TRELIX_SCENE_FLOW ";
    // The first line of what the screen says when the start stops at a scene that cannot be read,
    // at the level data or at an endless level that could not be made (string-table ids).
    static constexpr const char* SceneFaultHeading = "loading.scene_fault";
    static constexpr const char* LevelDataFaultHeading = "loading.level_data_fault";
    static constexpr const char* EndlessFaultHeading = "loading.endless_fault";
    // The version this build shows (the project's VERSION).
    static constexpr const char* Version = TRELIX_VERSION;
    // Endless play past the shipped set: the saved level is generated (TrelixEndless) on a worker
    // from the moment the main scene is asked for, unless it is made already; the main scene
    // shows TrelixLevelWaitView until it is ready, then the board, and the next one is begun.
    TrelixEndless& Endless();
    // Logs the entry, stops the app's routines, closes the modal, clears the overlay, binds the
    // scene's canvas and its buttons' feedback, then runs what the scene's (lower-cased) name asks.
    void EnterScene(engine::Scene& scene);
    static constexpr float NoticeSeconds = 2.5f;
    static constexpr const char* RewardedClickLog = "TRELIX_REWARDED_CLICK ";
    // Android's back button (Escape on desktop): closes the modal, else the top-most scene popup;
    // on the board, with nothing open, it pauses the level (TrelixGameController::OnBack). On the
    // start screen with nothing open it asks whether to leave (ShowExitModal).
    void OnBack();
    // "退出游戏？" with 取消 (closes it, as back does) and 退出 (ends the game).
    void ShowExitModal();
    // The app went to the background (or came back): a level in play pauses.
    void OnBackground(bool background);
    // Loads the level data when it is not loaded yet (fails with the level data's fixed messages).
    void EnsureCoreData();
    TrelixAudio* Audio() const;
    // The saved level's definition in the shipped set.
    const LevelDefinition& GetCurrentLevel() const;
    void LoadDatabase();
    // Moves the view's bar from `from` to `to` over `duration` real seconds, one step per frame;
    // the last step shows exactly `to`. A duration of 0 or less ends at once.
    static engine::Routine AnimateLoadingProgress(engine::Ref<TrelixLoadingView> view, float from, float to,
                                                  float duration);
    // The preload list of the loading scene, in request order.
    static const std::vector<std::string>& PreloadPaths();
    static constexpr int PreviewSortingOrder = 301; // one above the popup holding the previews
    // Endless play is due: the saved level is past the shipped set.
    bool EndlessDue() const;
    // The authored settings popup "settingNode".
    void ShowCocosSettings();
    // The procedural settings window: music, sound and vibration toggles and the board background.
    void ShowSettings();
    // The authored settings popup "settingNode": its close buttons, the kai/guan toggle of each
    // row and the background choice. Once per start-scene binding.
    void PrepareCocosSettings();
    // The switch rows the scene does not author, copied from one it does, each under the last.
    void AddSettingRowCopies(engine::Node& panel);
    // Each row shows "kai" exactly while its setting is on, "guan" while it is off; the stored
    // background carries the check mark.
    void RefreshCocosSettingVisuals();
    void SetToggleVisual(std::string_view path, bool enabled);
    // Turns the setting over; takes effect at once (music muted or started).
    void ToggleCocosSetting(Setting setting);
    // The version and, behind 开源许可与鸣谢, the third-party notices and credits (ShowNotices).
    void AddAboutRow(engine::Node* panel, engine::Vec2 position);
    // A modal with the third-party notices (NoticesPath), scrolled by a drag or the wheel.
    void ShowNotices();
    static constexpr const char* NoticesPath = "Trelix/Legal/notices";
    // 语言 / Language: a button per language, each named in its own script, the shown one marked;
    // a choice is stored and the start screen is built again in it.
    void AddLanguageRow(engine::Node* panel, engine::Vec2 position);
    void ChooseLanguage(const std::string& code);
    void AddToggle(engine::Node* parent, const std::string& title, engine::Vec2 position,
                   std::function<bool()> getter, std::function<void(bool)> setter);
    void ConfigureAuthoredSkinPicker(engine::Node* root);
    // The key's skeleton, animated, on a canvas of its own above the picker; nothing when the key
    // has no skeleton.
    static void CreateSpineSkinPreview(engine::Node* parent, std::string_view key);
    // Stores the choice (AnimalSkin, AnimalSkinOverride, RedPig, Skin) and closes the picker it
    // was made in: the scene's own popup, or the modal built from code.
    enum class SkinPicker { Authored, BuiltFromCode };
    void ApplyAnimalSkin(int skinIndex, std::string_view key, SkinPicker picker);
    // The stored board background on the main scene's authored "bg".
    void ApplyBoardBackground();
    // The procedural "图鉴" window of the 25 skins.
    void ShowHandbook();

    // The open authored popup drawn over the others: the last active child of the screen on the
    // popup layer that takes input (the modal aside), or null.
    engine::Node* TopScenePopup() const;
    void BuildCanvas();
    void BindAuthoredSceneCanvas(engine::Scene& scene);
    // The board of the saved level; in endless play through PlayEndlessLevel.
    void RenderGame();
    // The endless level's board, at once when it is made, else after TrelixLevelWaitView has
    // shown until it is. A fixed-step run's waiting frame lasts its step, so the wait lasts as
    // long in game time as it would in a window; it goes on while the app is in the background,
    // so the board starts in front of the player. A level that could not be made leaves the
    // waiting screen with the reason on it.
    engine::Routine PlayEndlessLevel(int number);
    void BuildBoard(const LevelDefinition& level);
    // The start scene's menu; also bound for every scene that is neither "loading" nor "main".
    void BindCocosStartScene();
    // On a screen shorter than the design the level plate and start button would sit on the
    // bottom row's guide hand: they are scaled into the room between the logo and that hand.
    void FitStartColumn();
    // The menu built from code: the fallback of a start screen without its authored menu, and the
    // screen the procedural skin picker returns to. Grants the daily reward once per local date.
    void RenderMenu();
    // A modal of the regional teams, their scores growing with the player's level.
    void ShowRanking();
    // The menu built from code, in place of everything under the screen root. Scene entry calls it
    // for a start scene without its authored menu: it has just closed the modal and stopped the
    // app's routines, all but the native loading screen's wait, which goes on.
    void BuildMenu();
    engine::Routine ShowDailyRewardNextFrame();
    engine::Routine LoadingRoutine();
    static std::shared_ptr<engine::ResourceRequest> Preload(const std::string& path);
    engine::Routine HideNativeLoadingAfterLogo();
    engine::Routine ConfigureAuthoredSkinPickerNextFrame(engine::Ref<engine::Node> root);
    // Puts a failure that stopped the game's start on the screen it stopped at (over the scene's
    // bars, or on the app's own canvas when no scene could be read), so nothing just freezes; a
    // later one replaces it.
    void ShowLoadingError(const std::string& heading, const std::string& reason);

    // --- State -----------------------------------------------------------------------------------
    engine::Ref<engine::Node> _screen;
    engine::Ref<engine::Node> _overlayRoot;
    std::optional<LevelDatabase> _database;
    std::optional<TrelixEndless> _endless; // made with the level data
    engine::RoutineHandle _levelWait;      // the main scene waits for its endless level
    LevelIndex _levels;
    engine::Ref<TrelixAudio> _audio;
    engine::Ref<engine::Node> _modal;
    engine::Ref<engine::Node> _notice;
    bool _nativeLoadingHidden{false};
    bool _rewardAdPlaying{false};
    int _sceneLoadedListener{-1};
    int _sceneFailedListener{-1};
    int _backListener{-1};
    int _backgroundListener{-1};
    bool _atStartScreen{false};
    engine::Ref<TrelixGameController> _game; // the board's controller; goes with the main scene
};

} // namespace TrelixPort
