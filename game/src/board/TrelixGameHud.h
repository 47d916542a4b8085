#pragma once
// TrelixGameHud: the main scene's HUD as the level's controller sees it. It binds the authored
// nodes (hides the ones without a function, the phase lamps, the combo display, the level badge,
// the prop count labels), wires buttons so that each first resets guidance, keeps the pause
// popup in a canvas of its own, and shows the toast. A component on the controller's node, so
// its timers end with the level.

#include "data/TrelixProp.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Canvas;
class Text;
} // namespace engine

namespace TrelixPort {

class TrelixGameController;

class TrelixGameHud : public engine::Component {
public:
    // Binds the HUD under the main scene's canvas; fails when the scene has no level area.
    void Bind(TrelixGameController* game, engine::Node* canvas);
    // Binds the button at `path` under `root` with a click that resets guidance (cancelling a tool
    // selection) before `action`; a missing node or button is skipped.
    void BindButton(engine::Node* root, std::string_view path, std::function<void()> action);

    // The lamps of phase `phaseIndex`, combo display hidden.
    void ShowPhase(int phaseIndex);
    // Shows the combo count and hides it again 3 s after the last one.
    void ShowCombo(int combo);
    // Hides the combo display at once.
    void HideCombo();

    // The pause popup, moved on first use into a canvas of its own and shown; null when the scene has none.
    engine::Node* OpenPausePopup();
    engine::Node* PausePopup() const { return _pausePopup.Get(); }
    engine::Canvas* PauseCanvas() const { return _pauseCanvas.Get(); }

    // A short message above everything for 1.6 s; a new one replaces it.
    void Toast(const std::string& message);
    void ClearToast();
    engine::Node* ToastObject() const { return _toastObject.Get(); }

    // Keeps the top and bottom bars, and the level area between them, clear of the screen's safe
    // area insets (notches, system bars) at the top and bottom; follows them as they change.
    void KeepClearOfSafeArea();
    // The room the top and bottom bars leave the board, in the local units of `levelArea`: all of
    // the level area's height but what the bars cover (the whole level area when it has no bars).
    // A bar hidden for a while (by a guide) still counts, so the board does not jump.
    engine::Rect BoardRoom(const engine::Node& levelArea) const;

    // Writes the stored count of a prop into its label (the badge's small "×" stands before it).
    void RefreshProp(Prop prop);
    engine::Text* PropLabel(Prop prop) const { return _propLabels[static_cast<int>(prop)].Get(); }

private:
    void BindCombo(engine::Node* canvas);
    void BindLevelBadge(engine::Node* canvas);
    void StylePropBadge(engine::Text* label);
    engine::Routine ClearCombo();
    engine::Routine HideToast();

    engine::Ref<TrelixGameController> _game;
    engine::Ref<engine::Node> _canvas;
    engine::Ref<engine::Node> _topBar;
    engine::Ref<engine::Node> _bottomBar;
    engine::Ref<engine::Node> _levelArea;
    engine::Vec2 _safeInsets; // top (x) and bottom (y) insets applied so far, in reference units
    engine::Ref<engine::Node> _easyProgressLight;
    engine::Ref<engine::Node> _difficultProgressLight;
    engine::Ref<engine::Text> _comboText;
    engine::Ref<engine::Node> _comboNode;
    engine::Ref<engine::Node> _comboMask;
    engine::RoutineHandle _comboClearRoutine;
    std::array<engine::Ref<engine::Text>, AllProps.size()> _propLabels;
    engine::Ref<engine::Canvas> _pauseCanvas;
    engine::Ref<engine::Node> _pausePopup;
    engine::Ref<engine::Node> _toastObject;
    engine::RoutineHandle _toastRoutine;
};

} // namespace TrelixPort
