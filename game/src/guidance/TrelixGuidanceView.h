#pragma once
// TrelixGuidanceView: the tutorial guides over the board — a pointing hand, a speech bubble, a
// bouncing arrow, a pulsing spotlight around one animal, a dimming shade. It shows at most one
// guide at a time and knows nothing of the rules: the level's controller decides when a guide is
// due and asks for it; the view builds the overlay, animates it every frame on real time, and
// removes it after its time, when its target moves, or when it is cleared. A guide appearing wakes
// the screen's ambient motion; its own bobbing, pulsing and bouncing are ambient too (a guide
// that stays, the selection guide, holds them still at rest) while its timing is not.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "ui/TrelixAmbientMotion.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

namespace TrelixPort {

// What a guide points at: a node, the box it shows in the node's own space as of now, and whether
// it still stands where the guide points (false once it moves or has left the board).
struct GuideTarget {
    engine::Ref<engine::Node> node;
    std::function<engine::Rect()> bounds;
    std::function<bool()> inPlace;
};

class TrelixGuidanceView : public engine::Component {
public:
    enum class Guide { None, Target, Shuffle, Selection };

    // "IdleTargetGuide": a spotlight on an animal that can escape, with bubble and hand; 3.4 s.
    // The bubble goes where it covers neither the target nor any of `keepClear` (screen boxes: the
    // board's animals), as near its usual place above the target as that allows; the hand stays on
    // the target.
    // `messageId` names the bubble's text in the string table.
    void ShowTarget(engine::Node* screen, GuideTarget target, const std::vector<engine::Rect>& keepClear = {},
                    std::string_view messageId = "guide.tap_animal");
    // "IdleShuffleGuide": bubble and hand at the shuffle button; 3.4 s. Nothing changes when the
    // button is missing or inactive.
    void ShowShuffle(engine::Node* screen, engine::Node* button);
    // "TargetSelectionGuide": the board dimmed under the animals, the HUD hidden, a banner, an
    // arrow, the hand on `target` and a "取消" button that runs `cancel`; until cleared.
    void ShowSelection(engine::Node* screen, GuideTarget target, std::function<void()> cancel);
    // Removes the guide and gives the HUD back exactly what the selection guide took.
    void Clear();

    bool IsShowing() const { return static_cast<bool>(_root); }
    Guide Current() const { return _root ? _guide : Guide::None; }
    engine::Node* Target() const { return _target.node.Get(); }
    engine::Node* Root() const { return _root.Get(); }

    // Sizes `rect` to `area` and centres it there (both in its parent's space).
    static void Place(engine::Node* rect, engine::Rect area);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Create(engine::Node* screen, const char* name, Guide guide);
    void CreateBubble(const std::string& message);
    void CreateHand();
    void HideHud();
    void RestoreHud();
    void PlaceParts();
    // The target's box in the root's space, as it shows now.
    engine::Rect TargetBox();
    // The bubble's centre, in the root's space, for ShowTarget.
    engine::Vec2 ClearBubblePlace(const std::vector<engine::Rect>& keepClear);
    engine::Routine DismissAfter(float seconds);

    static constexpr int HudCount = 5;
    static constexpr float BobPeriod = 1.6f;
    static constexpr float SpotlightPeriod = 0.4f;
    static constexpr float ArrowPeriod = 2 * engine::Pi / 6;

    engine::Ref<engine::Node> _screen;
    engine::Ref<engine::Node> _root;
    engine::Ref<engine::Image> _hand;
    engine::Ref<engine::Node> _arrow;
    engine::Ref<engine::Node> _bubble;
    std::optional<engine::Vec2> _bubblePlace; // chosen when shown; else it follows its focus
    std::optional<std::array<engine::Ref<engine::Node>, 4>> _shades;
    GuideTarget _target;
    engine::Ref<engine::Node> _button;
    float _started{0};
    AmbientClock _bob{AmbientMotion::GuideHand, BobPeriod};
    AmbientClock _spotlight{AmbientMotion::GuideHand, SpotlightPeriod};
    AmbientClock _arrowBounce{AmbientMotion::GuideHand, ArrowPeriod};
    Guide _guide{Guide::None};
    std::array<engine::Vec2, 4> _corners{};
    // The HUD groups the selection guide hid, with what they were before.
    std::optional<std::array<engine::Ref<engine::CanvasGroup>, HudCount>> _hud;
    std::array<float, HudCount> _hudAlpha{};
    std::array<bool, HudCount> _hudInput{};
    std::array<bool, HudCount> _hudInteraction{};
    std::array<bool, HudCount> _hudAdded{}; // the group was added by HideHud, and goes again
};

} // namespace TrelixPort
