#pragma once
// TrelixAnimal: one animal on the board. It holds its facing and its state, draws itself (a
// skeleton animation when the library binds one to its type, otherwise the skin sprite, and with
// the 方向提示 setting an arrow on its back pointing where it runs), keeps an
// invisible touch area around what is visible, and runs its own timed motions: turning, running
// to a point, a squash when it stops and a fade while it escapes. Where it runs and what follows
// is decided by the controller; the animal only carries the motion out and reports its end.
//
// Local space: the node is 76 × 112, turned by Angle; the animal faces and runs along the node's
// local -y axis. Its obstacle box is ColliderWidth across that axis and ColliderHeight along it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "guidance/TrelixGuidanceView.h"
#include "rules/TrelixBoardRules.h"
#include "rules/TrelixLevelRecords.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Canvas;
class Image;
class SkeletonGraphic;
class Sprite;
} // namespace engine

namespace TrelixPort {

class TrelixGameController;
struct TrelixSpineBinding;

class TrelixAnimal : public engine::Component,
                     public engine::IRaycastFilter,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    static constexpr float ColliderWidth = TrelixBoardRules::ColliderWidth;
    static constexpr float ColliderHeight = TrelixBoardRules::ColliderHeight;
    static constexpr engine::Vec2 NodeSize{76, 112};
    static constexpr float TurnDuration = 0.28f;
    static constexpr float MinMoveDuration = 0.08f;
    static constexpr float SquashScale = 0.86f;
    static constexpr float SquashSeconds = 0.08f;
    static constexpr float TouchMarginPixels = 12;
    // The arrow on the animal's back that points where it runs (the 方向提示 setting): its picture
    // points up, as the skins' heads do, and it sits towards the tail, clear of the face.
    static constexpr std::string_view DirectionCuePath = "Trelix/UI/Main/cue_arrow";
    static constexpr engine::Vec2 DirectionCueSize{44, 36};
    static constexpr float DirectionCueOffset = 18;

    // Called once by the controller right after it created the node with this component.
    void Initialize(TrelixGameController* game, engine::Node* parent, const AnimalDefinition& definition,
                    std::shared_ptr<engine::Sprite> sprite, int index, float visualScale, float positionScale,
                    float touchAreaScale, std::string visualTypeOverride);

    // Turns to `angle` (rounded to a whole degree, brought into [0, 360)), at once or over
    // 0.28 s the short way round. Ignored while escaping.
    enum class Turn { AtOnce, Animated };
    void SetAngle(float angle, Turn turn);
    // Runs to `target` (anchored position in the phase root) in `duration` scaled seconds (at
    // least 0.08). An escape fades out on the way and leaves the board at its end; a stop squashes.
    // `finished` runs when the move is over. Ignored unless active and not moving.
    enum class Move { Stop, Escape };
    void MoveTo(engine::Vec2 target, float duration, Move move, std::function<void()> finished);
    // Takes the animal off the board at once (ends any motion).
    void RemoveImmediately();
    // Glides back to `target` in `duration` scaled seconds, cutting short any motion: a rewind to
    // where it rested before. One that had left the board comes back onto it, fading in on the
    // way. `finished` runs when it rests there.
    void GlideBack(engine::Vec2 target, float duration, std::function<void()> finished);
    // The press on the touch area: forwarded to the controller when the animal can take it.
    void OnTapped();
    // A pointer went down on the touch area, and up again: the controller's stop preview watches
    // the press in between.
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    // A translucent copy of the animal's look, its arrow included, under `parent` (at `position`,
    // facing as it faces), for showing where it would go.
    engine::Node* CreateGhost(engine::Node* parent, std::string name, engine::Vec2 position,
                              float alpha) const;

    // The raycast filter: lets a press through only when the controller picks this animal.
    bool IsRaycastLocationValid(engine::Vec2 screenPoint) const override;
    // For the controller's tap-target choice: false unless the animal can take a tap and its touch
    // area holds the point; then the squared screen distances from the point to the nearest point
    // of the visible rectangle (0 inside it) and to its centre.
    bool TryGetTapDistance(engine::Vec2 screenPoint, float& edgeDistanceSquared,
                           float& centerDistanceSquared) const;
    // World corners of the visible rectangle: (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin).
    void GetVisualWorldCorners(std::array<engine::Vec2, 4>& corners) const;
    // This animal as what a guide points at: its visible box, for as long as it rests on the board.
    GuideTarget AsGuideTarget();
    // Idle skeletons of a crowded phase rebuild their mesh only every third frame.
    void SetLowAnimationMode(bool enabled);

    static engine::Vec2 Direction(float angle) { return TrelixBoardRules::Direction(angle); }
    // The skeleton key of a placement's type (trimmed, lower-cased): "tu" -> "zhu_red",
    // "yang" -> "cangshu", "zhu" / "niu" / "gou" as they are, anything else "zhu".
    static std::string ResolveCocosAnimalSkin(std::string_view animalType);

    // --- State -----------------------------------------------------------------------------------
    float Angle() const { return _angle; }
    bool IsActive() const { return _isActive; }
    bool IsMoving() const { return _isMoving; }
    bool IsEscaping() const { return _isEscaping; }
    const std::string& AnimalType() const { return _animalType; }
    engine::Node* Rect() const { return NodePtr(); }
    engine::Vec2 Position() const;
    // The colour of the skeleton when there is one, else of the sprite.
    engine::Color VisualColor() const;
    void SetVisualColor(engine::Color color);
    // What the board rules see of this animal.
    BoardAnimal AsBoardAnimal() const;

    engine::Rect VisualBounds() const { return _visualBounds; }
    engine::Image* HitArea() const { return _hitArea.Get(); }
    engine::Image* Visual() const { return _image.Get(); }
    engine::Image* DirectionCue() const { return _cue.Get(); } // null while the setting is off
    engine::SkeletonGraphic* Spine() const { return _spine.Get(); }
    const TrelixSpineBinding* SpineBinding() const { return _spineBinding; }
    engine::Button* PressButton() const { return _button.Get(); }
    bool LowAnimationMode() const { return _lowAnimationMode; }

protected:
    void LateUpdate() override;

private:
    void UpdateHitArea();
    void TryCreateSpineVisual(const std::string& animalType, float visualScale,
                              const std::string& visualTypeOverride);
    void UpdateSpineHitArea();
    // The arrow under `parent` (the animal's node or its ghost), drawn above the look added
    // before it: it turns, runs and fades with its parent.
    static engine::Image* CreateDirectionCue(engine::Node* parent, float visualScale, engine::Color tint);
    // The skeleton of this animal's binding under `parent` at this visual scale, playing idle.
    engine::SkeletonGraphic* CreateSkeleton(engine::Node* parent, float visualScale) const;
    void LoopSpineAnimation(const std::string& name);
    void UseFullSkeletonUpdates();
    void RestoreSkeletonUpdateMode();
    engine::Routine TurnRoutine(float from, float to);
    // Stop: a bump, squashed at its end. Escape: fades out and leaves the board. Return: comes back
    // onto the board, fading in. Glide: moves on the board to where it rested before.
    enum class Motion { Stop, Escape, Return, Glide };
    engine::Routine MoveRoutine(engine::Vec2 target, float duration, Motion motion,
                                std::function<void()> finished);

    // --- State -----------------------------------------------------------------------------------
    engine::Ref<TrelixGameController> _game;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Image> _hitArea;
    engine::Ref<engine::Image> _cue;
    engine::Rect _visualBounds{-38, -56, 76, 112};
    float _touchAreaScale{1};
    engine::Ref<engine::Canvas> _inputCanvas;
    engine::Ref<engine::SkeletonGraphic> _spine;
    const TrelixSpineBinding* _spineBinding{nullptr}; // kept alive by _spineLibrary
    std::shared_ptr<const void> _spineLibrary;
    std::string _visualTypeOverride;
    engine::Ref<engine::Button> _button;
    engine::RoutineHandle _animation;
    bool _lowAnimationMode{false};
    bool _hitAreaDirty{false};
    int _lowModeFrame{0};
    float _angle{0};
    bool _isActive{false};
    bool _isMoving{false};
    bool _isEscaping{false};
    std::string _animalType{"zhu"};
};

} // namespace TrelixPort
