// TrelixApp: creation, the overlay canvas, scene entry, the level data and the loading routine.
#include "app/TrelixApp.h"

#include "app/TrelixAudio.h"
#include "app/TrelixLevelWaitView.h"
#include "app/TrelixLoadingView.h"
#include "board/TrelixGameController.h"
#include "data/TrelixEndless.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Strings.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixBackgroundCover.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>

namespace TrelixPort {

namespace {

// Names the one live app without owning its node; the static reset empties it so that a later
// Launch can create a new app.
engine::Ref<TrelixApp> s_instance;
engine::StaticReset s_reset([] { s_instance.Reset(); });

std::string LowerCase(std::string text) {
    // std::tolower is undefined for negative values, so each byte goes through unsigned char
    // first; a byte of a UTF-8 name may be negative as a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The launch option's hold; none when it is absent, or (logged) not a number of seconds from 0 to 600.
std::chrono::milliseconds EndlessHold() {
    const std::optional<std::string> given = engine::CommandLine::Value(TrelixApp::EndlessDelayOption);
    if (!given) return {};
    double seconds = -1;
    auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), seconds);
    // The whole value must be a number: for "5s" parsing stops at the s, short of the end, and the
    // option is ignored. The range test is negated so that "nan", which fails every comparison, is
    // refused too.
    if (error != std::errc() || end != given->data() + given->size() || !(seconds >= 0 && seconds <= 600)) {
        engine::Log::Warning(std::string(TrelixApp::EndlessDelayOption) + " " + *given +
                             ": expected seconds from 0 to 600; ignored");
        return {};
    }
    // Fractions of a second survive down to the millisecond: "2.5" gives 2500 ms.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

// --- Creation --------------------------------------------------------------------------------------

void TrelixApp::Launch() {
    // The search also finds an app that exists in a scene but has not registered itself in
    // s_instance.
    if (s_instance || engine::SceneManager::FindObjectOfType<TrelixApp>()) return;
    auto* node = engine::Node::Create(NodeName);
    s_instance = node->AddComponent<TrelixApp>();
    node->DontDestroyOnLoad();
}

TrelixApp* TrelixApp::Instance() {
    return s_instance.Get();
}

TrelixAudio* TrelixApp::Audio() const {
    return _audio.Get();
}

void TrelixApp::Awake() {
    // A second app removes its whole node and returns before it registers anything, so its
    // listener ids stay -1 and its OnDestroy leaves the surviving app's listeners and click sound
    // alone.
    if (s_instance && s_instance.Get() != this) {
        engine::Destroy(GetNode());
        return;
    }
    s_instance = this;
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetScreenNeverSleeps(true);
    BuildCanvas();
    _audio = GetNode().AddComponent<TrelixAudio>();
    _audio->Initialize();
    // The click sound is global and may outlive the audio player, so the lambda holds a Ref and
    // tests it on each click instead of capturing this.
    TrelixButtonFeedback::SetClickSound([audio = _audio] {
        if (audio) audio->PlayButton();
    });
    GetNode().DontDestroyOnLoad();
    _sceneLoadedListener = engine::SceneManager::AddSceneLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode) { EnterScene(scene); });
    // A scene that cannot be read leaves the one on screen (or none at all) in place: the player
    // is told why rather than left with a frozen bar or a button that does nothing.
    _sceneFailedListener = engine::SceneManager::AddSceneLoadFailed(
        [this](std::string_view, const std::string& fault) { ShowLoadingError(SceneFaultHeading, fault); });
    _backListener = engine::Input::AddBackListener([this] { OnBack(); });
    _backgroundListener = engine::Application::AddBackgroundListener([this](bool bg) { OnBackground(bg); });
    // The first scene was loaded before the listeners above existed, so neither its arrival nor
    // its failure is reported to them; both cases are handled by hand here.
    if (const std::string& fault = engine::SceneManager::LastLoadFault(); !fault.empty()) {
        ShowLoadingError(SceneFaultHeading, fault); // the first scene itself could not be read
        return;
    }
    EnterScene(engine::SceneManager::ActiveScene());
}

void TrelixApp::OnDestroy() {
    if (s_instance.Get() == this) TrelixButtonFeedback::SetClickSound(nullptr);
    // An id of -1 means "not registered". The two scene listeners are added together and removed
    // together, so one test covers both.
    if (s_instance.Get() == this && _sceneLoadedListener >= 0) {
        engine::SceneManager::RemoveSceneLoaded(_sceneLoadedListener);
        engine::SceneManager::RemoveSceneLoadFailed(_sceneFailedListener);
        _sceneLoadedListener = _sceneFailedListener = -1;
    }
    if (_backListener >= 0) {
        engine::Input::RemoveBackListener(_backListener);
        _backListener = -1;
    }
    if (_backgroundListener >= 0) {
        engine::Application::RemoveBackgroundListener(_backgroundListener);
        _backgroundListener = -1;
    }
}

void TrelixApp::BuildCanvas() {
    TrelixUI::EnsureEventSystem();
    auto* node = engine::Node::Create("TrelixCanvas", &GetNode());
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(100);
    auto* scaler = node->AddComponent<engine::CanvasScaler>();
    scaler->SetScaleMode(engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({750, 1334});
    scaler->SetScreenMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
    // Match 0 scales by width alone: a screen 1080 wide gives 1080 / 750 = 1.44 whatever its
    // height, so a shorter screen shows fewer units vertically instead of shrinking the layout.
    scaler->SetMatchWidthOrHeight(0);
    node->AddComponent<engine::GraphicRaycaster>();
    _overlayRoot = node;
}

// --- Scene flow ------------------------------------------------------------------------------------

void TrelixApp::ShowMenu() {
    engine::SceneManager::LoadScene(StartScene);
}
void TrelixApp::ShowGame() {
    if (EndlessDue()) Endless().Begin(TrelixSave::Level()); // made while the main scene loads
    engine::SceneManager::LoadScene(MainScene);
}
void TrelixApp::PlayEffect(std::string_view clipName, float volume) {
    if (auto* audio = Audio()) audio->Play(clipName, volume);
}

void TrelixApp::EnterScene(engine::Scene& scene) {
    engine::Log::Info(SceneFlowLog + scene.Name());
    TrelixAmbientMotion::Wake();
    // Routines of the scene just left, such as a level wait, would go on working for a screen that
    // is gone. This must come before any StartRoutine below, since it would stop the new ones as
    // well.
    StopAllRoutines();
    CloseModal();
    if (auto* overlay = _overlayRoot.Get()) TrelixUI::DestroyChildren(overlay);
    try {
        BindAuthoredSceneCanvas(scene);
    } catch (const engine::InvalidOperation& e) {
        ShowLoadingError(SceneFaultHeading, e.what()); // on the app's own canvas: the scene has none
        throw;
    }
    TrelixButtonFeedback::PrepareHierarchy(_screen.Get());
    if (engine::Node* background = _screen->FindPath(ScenePaths::Background))
        TrelixBackgroundCover::Apply(background->GetComponent<engine::Image>());

    // Scene names are compared in lower case, so a scene called "Main" still gets the board.
    std::string name = LowerCase(scene.Name());
    _atStartScreen = name == StartScene;
    // The loading scene returns before EnsureCoreData: its routine loads the level data itself,
    // after the preload, and can show a failure on the loading screen.
    if (name == LoadingScene) {
        StartRoutine(HideNativeLoadingAfterLogo());
        StartRoutine(LoadingRoutine());
        return;
    }
    if (name == StartScene) StartRoutine(HideNativeLoadingAfterLogo());
    // Does nothing after a normal start, where LoadingRoutine has filled the database; it matters
    // when a run enters another scene first.
    EnsureCoreData();
    if (name == MainScene)
        RenderGame();
    else if (name == StartScene && !FindSceneTransform(ScenePaths::Start::BottomBar))
        BuildMenu(); // a start scene without its authored menu gets the one built from code
    else
        BindCocosStartScene();
}

void TrelixApp::BindAuthoredSceneCanvas(engine::Scene& scene) {
    // Cleared first, so that a scene without a canvas leaves no pointer to the previous screen;
    // ShowLoadingError then falls back to the overlay canvas.
    _screen.Reset();
    for (engine::Node* root : scene.RootNodes()) {
        // The first root that holds a canvas wins, even an inactive one; later roots are not
        // looked at.
        auto* canvas = root->GetComponentInChildren<engine::Canvas>(engine::Inactive::Include);
        if (!canvas) continue;
        _screen = &canvas->GetNode();
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) {
            scaler->SetScreenMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
            scaler->SetMatchWidthOrHeight(0);
        }
        break;
    }
    if (!_screen)
        throw engine::InvalidOperation("Scene " + scene.Name() +
                                       " does not contain its converted Cocos Canvas.");
    TrelixUI::EnsureEventSystem();
}

void TrelixApp::RenderGame() {
    CloseModal();
    // Also cancels a level wait that is still running, so two waits cannot each build a board.
    StopAllRoutines();
    if (EndlessDue())
        _levelWait = StartRoutine(PlayEndlessLevel(TrelixSave::Level()));
    else
        BuildBoard(GetCurrentLevel());
}

// The first check passes a zero wait, so a level that is already made goes straight to the board
// with no flash of the waiting screen. Once the view is up, each check may wait up to one fixed
// step: a step of 0.25 s gives 250 ms. Being in the background keeps the loop going even when the
// level is ready.
engine::Routine TrelixApp::PlayEndlessLevel(int number) {
    engine::Ref<TrelixLevelWaitView> view;
    const auto step = std::chrono::milliseconds(static_cast<long long>(1000 * engine::Time::FixedStep()));
    while (!Endless().Ready(number, view ? step : std::chrono::milliseconds{0}) ||
           engine::Application::InBackground()) {
        if (!view) view = TrelixLevelWaitView::Show(_screen.Get());
        co_await engine::NextFrame();
    }
    try {
        // Take reports a level that could not be made by throwing, which is why it sits inside the
        // try. The waiting view is removed only after it succeeds, so on failure the view is still
        // there to carry the reason.
        const LevelDefinition& level = Endless().Take(number);
        if (view) engine::Destroy(&view->GetNode());
        BuildBoard(level);
    } catch (const engine::InvalidOperation& e) {
        // The waiting screen stays with the reason on it; back leaves for the start screen.
        if (!view) view = TrelixLevelWaitView::Show(_screen.Get());
        view->Stop();
        ShowLoadingError(EndlessFaultHeading, e.what());
        // The panel is only for the player; rethrowing keeps the failure from passing as a normal
        // end of the routine.
        throw;
    }
}

void TrelixApp::BuildBoard(const LevelDefinition& level) {
    // Read once so that both flags below describe the same level. The second flag is false only
    // when the saved level is past the shipped order and ClearedAll is on; either condition alone
    // leaves it true.
    const int saved = TrelixSave::Level();
    LevelPlace place{
        TrelixLevelData::IsLastOfOrder(*_database, saved),
        !(TrelixLevelData::IsPastOrder(*_database, saved) && TrelixSave::IsOn(Setting::ClearedAll))};
    auto* controllerNode = engine::Node::Create("GameController", _screen.Get());
    _game = controllerNode->AddComponent<TrelixGameController>();
    _game->InitializeCocosScene(this, level, _screen.Get(), place);
    ApplyBoardBackground();
}

// --- Level data ------------------------------------------------------------------------------------

void TrelixApp::EnsureCoreData() {
    if (!_database) LoadDatabase();
}

void TrelixApp::LoadDatabase() {
    TrelixLevelData::LoadDatabase(_database, _levels);
}

const LevelDefinition& TrelixApp::GetCurrentLevel() const {
    // Callers must have run EnsureCoreData; without the database there is nothing to dereference
    // below.
    if (!_database) throw engine::InvalidOperation(TrelixLevelData::NotFoundMessage);
    return TrelixLevelData::CurrentLevel(*_database, _levels, TrelixSave::Level());
}

bool TrelixApp::EndlessDue() const {
    // The database test comes first and guards the dereference in the last one, so this may be
    // asked before the level data is loaded and then answers false.
    return _database && TrelixSave::IsOn(Setting::Endless) &&
           TrelixLevelData::IsPastOrder(*_database, TrelixSave::Level());
}

TrelixEndless& TrelixApp::Endless() {
    // Built on first use from the loaded database, so it may be called only once that exists; the
    // callers here check EndlessDue first, which guarantees it. The launch option's hold is read
    // at this moment and kept from then on.
    if (!_endless) _endless.emplace(TrelixEndless::SetOptions(*_database), EndlessHold());
    return *_endless;
}

// --- Loading ---------------------------------------------------------------------------------------

const std::vector<std::string>& TrelixApp::PreloadPaths() {
    // Built once, on the first call: 12 fixed paths and 25 skins make 37 requests.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p = {
            "Trelix/Data/levels", "Trelix/Spine/SpineLibrary", "Trelix/Backgrounds/menu",
            "Trelix/UI/logo",     "Trelix/Audio/bgm_main",     "Trelix/Audio/button",
            "Trelix/Audio/click", "Trelix/Audio/tan",          "Trelix/Audio/right",
            "Trelix/Audio/win",   "Trelix/Audio/fail",         "Trelix/Audio/feidie"};
        for (int n = 1; n <= 25; ++n)
            p.push_back("Trelix/Skins/" + std::to_string(n));
        return p;
    }();
    return paths;
}

std::shared_ptr<engine::ResourceRequest> TrelixApp::Preload(const std::string& path) {
    // Each asset is requested as the type its later synchronous load asks for, so it lands in the
    // same cache entry.
    if (path.starts_with("Trelix/Audio/")) return engine::Resources::LoadAsync<engine::AudioClip>(path);
    if (path == TrelixSpineLibrary::ResourcePath) {
        // The loader is registered before the request, which asks for the game's own type rather
        // than one of the engine's.
        TrelixSpineLibrary::RegisterLoader();
        return engine::Resources::LoadAsync<TrelixSpineLibrary>(path);
    }
    if (path.starts_with("Trelix/Data/")) return engine::Resources::LoadAsync<engine::TextAsset>(path);
    // What is left are pictures, for example "Trelix/Backgrounds/menu" or "Trelix/Skins/7". A new
    // path of another kind needs a branch above, or it is requested as a sprite.
    return engine::Resources::LoadAsync<engine::Sprite>(path);
}

engine::Routine TrelixApp::AnimateLoadingProgress(engine::Ref<TrelixLoadingView> view, float from, float to,
                                                  float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        // Time is added before the bar is drawn, so the last step reaches or passes the duration
        // and the clamp lands it on `to`. From 0.5 to 0.85 over 1.1 s, 0.55 s in shows 0.675.
        // Unscaled time keeps the bar moving whatever the time scale.
        elapsed += engine::Time::UnscaledDeltaTime();
        if (view) view->SetProgress(from + (to - from) * engine::Clamp01(elapsed / duration));
        co_await engine::NextFrame();
    }
}

engine::Routine TrelixApp::LoadingRoutine() {
    engine::Ref<TrelixLoadingView> view = engine::SceneManager::FindObjectOfType<TrelixLoadingView>();
    std::vector<std::shared_ptr<engine::ResourceRequest>> requests;
    // All requests start before the first wait, so the assets load while the bar animates.
    for (const auto& path : PreloadPaths())
        requests.push_back(Preload(path));
    if (view) view->SetProgress(0);
    // The fixed waits and animations up to the loop add up to 1.25 + 0.15 + 0.6 + 0.3 + 1.1 = 3.4
    // s, the shortest time before the real progress is looked at.
    co_await engine::WaitRealtime(1.25f);
    co_await engine::WaitRealtime(0.15f);
    co_await AnimateLoadingProgress(view, 0, 0.5f, 0.6f);
    co_await engine::WaitRealtime(0.3f);
    co_await AnimateLoadingProgress(view, 0.5f, 0.85f, 1.1f);
    for (;;) {
        // A null request counts as done; otherwise the loop below would never end.
        auto done =
            std::count_if(requests.begin(), requests.end(), [](const auto& r) { return !r || r->IsDone(); });
        float ratio =
            requests.empty() ? 1.0f : static_cast<float>(done) / static_cast<float>(requests.size());
        // Real progress fills only the last 15% of the bar: with half of the requests done it
        // stands at 0.925. The bar is set before the break, so it also shows the final count.
        if (view) view->SetProgress(0.85f + 0.15f * engine::Clamp01(ratio));
        if (done == static_cast<long>(requests.size())) break;
        co_await engine::NextFrame();
    }
    try {
        // Runs after the preload, so that the synchronous load can use the level text already in
        // the cache.
        EnsureCoreData();
    } catch (const engine::InvalidOperation& e) {
        // The flow stops here as it must; the player sees why instead of a frozen bar.
        ShowLoadingError(LevelDataFaultHeading, e.what());
        // Leaving by exception also skips the LoadScene below, so the start scene is not opened
        // without level data.
        throw;
    }
    // A player in endless play finds the level made by the time the start screen opens the board.
    if (EndlessDue()) Endless().Begin(TrelixSave::Level());
    if (view) view->SetProgress(1);
    co_await engine::WaitRealtime(0.1f);
    // Must stay the last step: entering the start scene stops the app's routines, this one
    // included.
    engine::SceneManager::LoadScene(StartScene);
}

engine::Routine TrelixApp::HideNativeLoadingAfterLogo() {
    co_await engine::WaitRealtime(1.5f);
    if (!_nativeLoadingHidden) _nativeLoadingHidden = true;
}

void TrelixApp::ShowLoadingError(const std::string& heading, const std::string& reason) {
    // Prefers the scene's own canvas and uses the overlay when no scene canvas is bound. With
    // neither there is nowhere to draw, and the call does nothing.
    engine::Node* parent = _screen ? _screen.Get() : _overlayRoot.Get();
    if (!parent) return;
    if (engine::Node* previous = parent->Find("LoadingError")) {
        // Hidden at once because destruction may come later; the old panel would otherwise show
        // through the half-transparent new one.
        previous->SetActive(false);
        engine::Destroy(previous);
    }
    auto* panel = TrelixUI::Image("LoadingError", parent,
                                  {.color = engine::Color(0.3f, 0.12f, 0.03f, 0.85f),
                                   .size = {640, 150},
                                   .position = {0, -545},
                                   .preserveAspect = false});
    // Over the scene's bars and buttons; taps still reach what lies below.
    TrelixUI::SetLayer(&panel->GetNode(), TrelixUI::PopupSortingOrder, TrelixUI::Input::PassesThrough);
    auto* text = TrelixUI::Text(
        "Message", &panel->GetNode(),
        {.value = engine::Strings::Format("loading.fault",
                                          {{"heading", engine::Strings::Get(heading)}, {"reason", reason}}),
         .fontSize = 26,
         .size = {600, 130}});
    // The reason can be of any length, so the text shrinks from 26 down to 14 to fit its 600 x 130
    // box.
    text->SetAutoSize(true);
    text->SetAutoSizeRange(14, 26);
}

} // namespace TrelixPort
