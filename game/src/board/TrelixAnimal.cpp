// TrelixAnimal: set-up and visuals · touch area and tap distance · turning and running ·
// per-frame step and low animation mode.

#include "board/TrelixAnimal.h"

#include "board/TrelixGameController.h"
#include "board/TrelixStopPreview.h"
#include "data/TrelixSave.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace TrelixPort {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

// Example: " Tu " becomes "tu", and a blank text becomes empty. The casts to unsigned char matter
// because isspace and tolower are undefined for negative char values.
std::string TrimLower(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string out(text.substr(begin, end - begin));
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// True for an empty text too, since all_of holds on an empty range.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); });
}

} // namespace

// ---- Set-up and visuals ------------------------------------------------------------------------

void TrelixAnimal::Initialize(TrelixGameController* game, Node* parent, const AnimalDefinition& definition,
                              std::shared_ptr<engine::Sprite> sprite, int index, float visualScale,
                              float positionScale, float touchAreaScale, std::string visualTypeOverride) {
    _game = game;
    _visualTypeOverride = std::move(visualTypeOverride);
    // The type is stored as written, apart from a blank one. Trimming and lower-casing wait until
    // ResolveCocosAnimalSkin looks it up.
    _animalType = IsBlank(definition.type) ? std::string("zhu") : definition.type;
    Node& node = GetNode();
    node.SetName("Animal_" + std::to_string(index) + "_" + _animalType);

    node.SetParent(parent, engine::KeepWorld::No);
    node.SetSizeDelta(NodeSize);
    // The floor of 0.1 keeps a zero or negative scale from piling the animals on one point or
    // mirroring the board. At a scale of 1.2, a definition at (100, -50) lands at (120, -60).
    float spacing = std::max(0.1f, positionScale);
    node.SetAnchoredPosition(Vec2{definition.x, definition.y} * spacing);
    // At least 1, so the touch area cannot become smaller than the visible bounds.
    _touchAreaScale = std::max(1.0f, touchAreaScale);
    // Looked up through the parents, so it must follow SetParent. UpdateHitArea takes the canvas
    // scale from it.
    _inputCanvas = node.GetComponentInParent<engine::Canvas>();

    // The touch area receives presses while invisible: an almost transparent ray target whose
    // mesh is never culled.
    engine::Image* hit = TrelixUI::Image(
        "HitArea", &node, {.color = Color{1, 1, 1, 0.001f}, .size = NodeSize, .preserveAspect = false});
    hit->SetCullTransparentMesh(false);
    _hitArea = hit;

    float scale = std::max(0.1f, visualScale);
    engine::Image* visual =
        TrelixUI::Image("Visual", &node, {.size = NodeSize, .input = TrelixUI::Input::PassesThrough});
    visual->SetSprite(sprite);
    visual->GetNode().SetLocalRotation(180);
    visual->GetNode().SetLocalScale(scale);
    _image = visual;

    // The bounds follow the drawn picture, not the whole box. In a 100 by 200 box, a square sprite
    // has aspect 1 against the box's 0.5, so the height shrinks to 100 and the width stays.
    float w = scale * NodeSize.x;
    float h = scale * NodeSize.y;
    if (sprite && sprite->PixelRect().height > 0) {
        float aspect = sprite->PixelRect().width / sprite->PixelRect().height;
        if (aspect > w / h)
            h = w / aspect;
        else
            w = h * aspect;
    }
    // Centred on the node's origin, so the picture's half turn leaves these bounds as they are.
    _visualBounds = engine::Rect{-w / 2, -h / 2, w, h};
    UpdateHitArea();

    // Must follow the picture's set-up: on success it disables _image and replaces _visualBounds
    // with the skeleton's own.
    TryCreateSpineVisual(_animalType, visualScale, _visualTypeOverride);
    if (TrelixSave::IsOn(Setting::DirectionCues)) _cue = CreateDirectionCue(&node, scale, Color::White());

    engine::Button* button = node.AddComponent<engine::Button>();
    button->SetTargetGraphic(hit);
    button->SetTransition(engine::Transition::None);
    button->OnClick().AddListener([this] { OnTapped(); });
    _button = button;

    _isActive = true;
    SetAngle(definition.angle, Turn::AtOnce);
}

// The skeleton is optional: each early return leaves the flat picture in use. A non-empty override
// is the library key as it stands; otherwise the animal type is mapped to one.
void TrelixAnimal::TryCreateSpineVisual(const std::string& animalType, float visualScale,
                                        const std::string& visualTypeOverride) {
    auto library = TrelixSpineLibrary::Load();
    if (!library) return;
    std::string key = visualTypeOverride.empty() ? ResolveCocosAnimalSkin(animalType) : visualTypeOverride;
    const TrelixSpineBinding* binding = library->Find(key);
    if (!binding || !binding->skeletonData) return;
    // Both are set before CreateSkeleton, which reads them. The binding is a raw pointer obtained
    // from the library, so the library's shared pointer is held along with it.
    _spineLibrary = library;
    _spineBinding = binding;

    try {
        _spine = CreateSkeleton(NodePtr(), std::max(visualScale, 0.1f));
        UpdateSpineHitArea();
        // The picture goes last, once the skeleton has been built and measured, so a failure
        // before this point leaves something to see.
        if (_image) _image->SetEnabled(false);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("TrelixAnimal: skeleton visual for \"") + key +
                           "\" failed: " + e.what());
        // Undoes the partial set-up. The binding has to be null again because the motion code
        // takes a non-null one to mean that there are animations to play.
        _spine.Reset();
        _spineBinding = nullptr;
        _spineLibrary.reset();
        if (_image) _image->SetEnabled(true);
    }
}

// Shared by the animal's own visual and its ghosts. It needs _spineLibrary and _spineBinding to be
// set and hands back a graphic that is already posed and has a mesh.
engine::SkeletonGraphic* TrelixAnimal::CreateSkeleton(Node* parent, float visualScale) const {
    auto library = std::static_pointer_cast<const TrelixSpineLibrary>(_spineLibrary);
    Node* spineNode = TrelixUI::Rect("SpineVisual", parent, {.size = NodeSize});
    spineNode->SetLocalScale(visualScale * _spineBinding->uiScale);
    try {
        auto* graphic = spineNode->AddComponent<engine::SkeletonGraphic>();
        graphic->SetRaycastTarget(false);
        graphic->SetMaterialName(library->SkeletonGraphicMaterial());
        graphic->SetSkeletonData(_spineBinding->skeletonData);
        graphic->SetStartingAnimation(_spineBinding->idleAnimation, engine::SkeletonLoop::Yes);
        graphic->Initialize();
        TrelixIdleSkeleton::Attach(graphic, _spineBinding->idleAnimation);
        // Advancing by zero poses the skeleton without moving its time. The mesh is then built at
        // once because UpdateSpineHitArea reads it right after creation.
        graphic->Advance(0);
        graphic->RebuildMesh();
        return graphic;
    } catch (...) {
        // Removes the half-built node before passing the failure on, so no empty child stays under
        // the parent.
        engine::Destroy(spineNode);
        throw;
    }
}

// The offset is multiplied by the same scale as the cue, so the cue keeps its place relative to an
// animal of any size.
engine::Image* TrelixAnimal::CreateDirectionCue(Node* parent, float visualScale, Color tint) {
    engine::Image* cue = TrelixUI::Image("DirectionCue", parent,
                                         {.resourcePath = std::string(DirectionCuePath),
                                          .color = tint,
                                          .size = DirectionCueSize,
                                          .position = {0, DirectionCueOffset * visualScale},
                                          .input = TrelixUI::Input::PassesThrough});
    cue->GetNode().SetLocalRotation(180); // the picture's up to the node's -y, where the animal runs
    cue->GetNode().SetLocalScale(visualScale);
    return cue;
}

// Builds a look-alike from the animal's present visual, without a hit area or button. It faces
// _angle, which during a turn is the final heading and not the rotation drawn at that moment.
Node* TrelixAnimal::CreateGhost(Node* parent, std::string name, Vec2 position, float alpha) const {
    Node* ghost = TrelixUI::Rect(std::move(name), parent, {.size = NodeSize, .position = position});
    ghost->SetLocalRotation(_angle);
    const Color tint{1, 1, 1, alpha};
    if (_spine) {
        // CreateSkeleton multiplies by uiScale, so it is divided out here. With a visual scale of
        // 0.8 and a uiScale of 0.5 the node's scale is 0.4; 0.4 / 0.5 gives back 0.8.
        engine::SkeletonGraphic* graphic =
            CreateSkeleton(ghost, _spine->GetNode().LocalScale().x / _spineBinding->uiScale);
        graphic->SetColor(tint);
    } else if (_image) {
        engine::Image* look = TrelixUI::Image(
            "Visual", ghost, {.color = tint, .size = NodeSize, .input = TrelixUI::Input::PassesThrough});
        look->SetSprite(_image->GetSprite());
        look->GetNode().SetLocalRotation(_image->GetNode().LocalRotation());
        look->GetNode().SetLocalScale(_image->GetNode().LocalScale());
    }
    if (_cue) CreateDirectionCue(ghost, _cue->GetNode().LocalScale().x, tint);
    return ghost;
}

// Measures the box around the skeleton's visible vertices in its pose at the time of the call. The
// bounds do not follow the animation afterwards.
void TrelixAnimal::UpdateSpineHitArea() {
    if (!_spine) return;
    // Mesh positions are in the skeleton node's local space; carry them into the animal's.
    engine::Matrix2D toAnimal = GetNode().WorldMatrix().Inverse() * _spine->GetNode().WorldMatrix();
    bool any = false;
    Vec2 mn, mx;
    const engine::SkeletonMesh& mesh = _spine->GeneratedMesh();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        // Fully transparent vertices are left out, as they would stretch the bounds over parts
        // nobody sees.
        if (mesh.colors[i].a <= 0) continue;
        Vec2 p = toAnimal.TransformPoint(mesh.positions[i]);
        // The first visible vertex sets both corners. Starting from zero instead would force the
        // node's origin into the box.
        if (!any) {
            mn = mx = p;
            any = true;
            continue;
        }
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // With nothing visible, or a box without width or height, the earlier bounds stay in force.
    if (!any || mx.x - mn.x <= 0 || mx.y - mn.y <= 0) return;
    _visualBounds = engine::Rect::MinMax(mn, mx);
    // Only marks the touch area as outdated; LateUpdate resizes it.
    _hitAreaDirty = true;
}

// Maps a type to a library key regardless of case and outer spaces: " Tu " gives "zhu_red". "niu"
// and "gou" are their own keys, and an unknown type falls back to "zhu".
std::string TrelixAnimal::ResolveCocosAnimalSkin(std::string_view animalType) {
    std::string type = TrimLower(animalType);
    if (type == "tu") return "zhu_red";
    if (type == "yang") return "cangshu";
    if (type == "niu" || type == "gou") return type;
    return "zhu";
}

Vec2 TrelixAnimal::Position() const {
    return GetNode().AnchoredPosition();
}

// Asks the skeleton first, because the picture is disabled while a skeleton is shown.
Color TrelixAnimal::VisualColor() const {
    if (_spine) return _spine->GetColor();
    if (_image) return _image->GetColor();
    return Color::White();
}

void TrelixAnimal::SetVisualColor(Color color) {
    if (_spine)
        _spine->SetColor(color);
    else if (_image)
        _image->SetColor(color);
    // The cue takes over the alpha alone, so it fades with the animal but is not tinted with it.
    if (_cue) _cue->SetColor({1, 1, 1, color.a});
}

// During a turn _angle already holds the final heading, so the board rules get the direction the
// animal will face, while the position is the one it has at this moment.
BoardAnimal TrelixAnimal::AsBoardAnimal() const {
    return {Position(), _angle, _isActive, _isEscaping};
}

// ---- Touch area and tap distance ---------------------------------------------------------------

void TrelixAnimal::UpdateHitArea() {
    if (!_hitArea) return;
    const Node& node = GetNode();
    Vec2 origin = node.LocalToScreen({0, 0});
    // Screen pixels per local unit on each axis, found by mapping a unit step to the screen. The
    // floor keeps the divisions below finite when the node is scaled down to nothing.
    float ux = std::max(0.001f, (node.LocalToScreen({1, 0}) - origin).Length());
    float uy = std::max(0.001f, (node.LocalToScreen({0, 1}) - origin).Length());
    float margin = TouchMarginPixels;
    if (_inputCanvas) {
        engine::Canvas* root = _inputCanvas->RootCanvas();
        margin *= root ? root->ScaleFactor() : _inputCanvas->ScaleFactor();
    }
    // The larger of the scaled bounds and the bounds plus a pixel margin on both sides wins. With
    // width 60, scale 1.2, margin 10 and ux 0.5, that is 72 against 60 + 20 / 0.5 = 100, so 100.
    // Small animals on small screens thus stay easy to hit.
    float width = std::max(_visualBounds.width * _touchAreaScale, _visualBounds.width + 2 * margin / ux);
    float height = std::max(_visualBounds.height * _touchAreaScale, _visualBounds.height + 2 * margin / uy);
    Node& area = _hitArea->GetNode();
    area.SetSizeDelta({width, height});
    // Skeleton bounds need not be centred on the node, so the area is moved to their centre.
    area.SetAnchoredPosition(_visualBounds.Center());
}

// Gives squared screen distances from the tap to the visible bounds and to their centre. On false
// both stay infinite, so a caller looking for the smallest distance cannot pick this animal by
// mistake.
bool TrelixAnimal::TryGetTapDistance(Vec2 screenPoint, float& edgeDistanceSquared,
                                     float& centerDistanceSquared) const {
    edgeDistanceSquared = std::numeric_limits<float>::infinity();
    centerDistanceSquared = std::numeric_limits<float>::infinity();
    if (!_isActive || _isMoving || !IsActiveAndEnabled()) return false;
    if (!_button || !_button->IsActiveAndEnabled() || !_button->Interactable()) return false;
    if (!_hitArea || !_hitArea->GetNode().ContainsScreenPoint(screenPoint)) return false;
    const Node& node = GetNode();
    if (std::fabs(node.WorldMatrix().Determinant()) < 1e-12f) return false; // no local plane to map onto
    Vec2 p = node.ScreenToLocal(screenPoint);
    // Clamping in local space respects the animal's rotation. With bounds from -30 to 30, a tap at
    // x = 40 level with them is nearest to x = 30; at 2 pixels per unit that is 20 pixels, or 400
    // squared. A tap inside the bounds gives an edge distance of about 0.
    Vec2 nearest{engine::Clamp(p.x, _visualBounds.x, _visualBounds.x + _visualBounds.width),
                 engine::Clamp(p.y, _visualBounds.y, _visualBounds.y + _visualBounds.height)};
    Vec2 edge = node.LocalToScreen(nearest) - screenPoint;
    Vec2 centre = node.LocalToScreen(_visualBounds.Center()) - screenPoint;
    edgeDistanceSquared = edge.Dot(edge);
    centerDistanceSquared = centre.Dot(centre);
    return true;
}

// Leaves the decision to the game controller; without one, no point counts as a hit.
bool TrelixAnimal::IsRaycastLocationValid(Vec2 screenPoint) const {
    return _game && _game->IsTapTarget(this, screenPoint);
}

// The callbacks hold a Ref instead of the bare pointer, since they may be called after the animal
// is gone. They then answer with an empty rectangle and false.
GuideTarget TrelixAnimal::AsGuideTarget() {
    engine::Ref<TrelixAnimal> self = this;
    return {&GetNode(), [self] { return self ? self->_visualBounds : engine::Rect{}; },
            [self] { return self && self->_isActive && !self->_isMoving; }};
}

// The corners run around the box, in local terms: (min x, min y), (min x, max y), (max x, max y),
// (max x, min y).
void TrelixAnimal::GetVisualWorldCorners(std::array<Vec2, 4>& corners) const {
    const Node& node = GetNode();
    const engine::Rect& b = _visualBounds;
    corners[0] = node.LocalToWorld({b.x, b.y});
    corners[1] = node.LocalToWorld({b.x, b.y + b.height});
    corners[2] = node.LocalToWorld({b.x + b.width, b.y + b.height});
    corners[3] = node.LocalToWorld({b.x + b.width, b.y});
}

void TrelixAnimal::OnTapped() {
    // Checked again here because the touch area's ray target is refreshed only in LateUpdate, so
    // it can lag behind a change of state within the frame.
    if (!_isActive || _isMoving || !_game) return;
    _game->OnAnimalTapped(this);
}

// Presses are passed on whatever the animal's state is, with the pointer's id so that the preview
// can tell fingers apart.
void TrelixAnimal::OnPointerDown(engine::PointerEventData& data) {
    if (_game) _game->StopPreview().Pressed(this, data.pointerId);
}

void TrelixAnimal::OnPointerUp(engine::PointerEventData&) {
    if (_game) _game->StopPreview().Released(this);
}

// ---- Turning and running -----------------------------------------------------------------------

void TrelixAnimal::SetAngle(float angle, Turn turn) {
    // An escape must not be cut short: its routine still has to switch the node off and call its
    // callback.
    if (_isEscaping) return;
    _angle = TrelixBoardRules::NormalizeAngle(angle);
    UseFullSkeletonUpdates();
    if (_animation) {
        // A motion cut short leaves the animal at rest and tappable again.
        StopRoutine(_animation);
        _isMoving = false;
        if (_isActive && _button) _button->SetInteractable(true);
    }
    if (turn == Turn::AtOnce) {
        GetNode().SetLocalRotation(_angle);
        RestoreSkeletonUpdateMode();
        return;
    }
    // Starts from the rotation on screen, not from the previous _angle, so a turn that interrupts
    // another does not jump.
    _animation = StartRoutine(TurnRoutine(GetNode().LocalRotation(), _angle));
}

engine::Routine TrelixAnimal::TurnRoutine(float from, float to) {
    TrelixAmbientMotion::Wake();
    _isMoving = true;
    // Picks the shorter way round. From 350 to 10 the difference of -340 becomes 20; from 10 to
    // 350 it is 340, which turns into -20. The second fmod is needed because fmod keeps the sign
    // of its input.
    float delta = std::fmod(std::fmod(to - from, 360.0f) + 360.0f, 360.0f);
    if (delta > 180) delta -= 360;
    float elapsed = 0;
    while (elapsed < TurnDuration) {
        float e = engine::Smoothstep(elapsed / TurnDuration);
        GetNode().SetLocalRotation(from + e * delta);
        co_await engine::NextFrame();
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    // The loop ends before the last step is drawn, and its sum may lie outside the usual range:
    // 350 + 20 approaches 370. Writing the target ends the turn on exactly 10.
    GetNode().SetLocalRotation(to);
    _isMoving = false;
    RestoreSkeletonUpdateMode();
}

// A call on an inactive or moving animal is dropped, and then finished is not called.
void TrelixAnimal::MoveTo(Vec2 target, float duration, Move move, std::function<void()> finished) {
    if (!_isActive || _isMoving) return;
    StopRoutine(_animation);
    // Set before the routine starts, so that AsBoardAnimal and SetAngle know of the escape at
    // once.
    _isEscaping = move == Move::Escape;
    UseFullSkeletonUpdates();
    if (_spineBinding) LoopSpineAnimation(_spineBinding->runAnimation);
    _animation = StartRoutine(
        MoveRoutine(target, duration, _isEscaping ? Motion::Escape : Motion::Stop, std::move(finished)));
}

// Runs all four motions: Stop ends with a squash, Escape fades out and switches the node off,
// Return fades in, and Glide just travels. A routine stopped on the way does not reach its
// finished callback.
engine::Routine TrelixAnimal::MoveRoutine(Vec2 target, float duration, Motion motion,
                                          std::function<void()> finished) {
    TrelixAmbientMotion::Wake();
    _isMoving = true;
    if (_button) _button->SetInteractable(false);
    Node& node = GetNode();
    Vec2 start = node.AnchoredPosition();
    // Keeps a zero or negative duration out of the division below.
    duration = std::max(duration, MinMoveDuration);
    float elapsed = 0;
    while (elapsed < duration) {
        float e = engine::Smoothstep(elapsed / duration);
        node.SetAnchoredPosition(start + (target - start) * e);
        // Opaque for the first 60 percent of the eased path, then fading: e = 0.8 gives 1 - 0.2 /
        // 0.4 = 0.5, and e = 1 gives 0.
        if (motion == Motion::Escape) SetVisualColor({1, 1, 1, 1 - engine::Clamp01((e - 0.6f) / 0.4f)});
        if (motion == Motion::Return) SetVisualColor({1, 1, 1, e});
        co_await engine::NextFrame();
        // Scaled time, unlike the turn's, so a changed time scale slows or halts the run.
        elapsed += engine::Time::DeltaTime();
    }
    node.SetAnchoredPosition(target);
    if (motion == Motion::Escape) {
        // The node is switched off, not destroyed, so GlideBack can bring the animal back.
        _isActive = false;
        node.SetActive(false);
    } else {
        if (motion == Motion::Stop) {
            // The resting scale is saved first and put back after the pause. _isMoving is still
            // true during the squash, so taps are refused until it is over.
            Vec3 rest = node.LocalScale();
            node.SetLocalScale(Vec3{rest.x * SquashScale, rest.y * SquashScale, rest.z * SquashScale});
            co_await engine::WaitSeconds(SquashSeconds);
            node.SetLocalScale(rest);
        } else {
            SetVisualColor({1, 1, 1, 1}); // whatever an escape cut short had faded
        }
        if (_button) _button->SetInteractable(true);
        if (_spineBinding) LoopSpineAnimation(_spineBinding->idleAnimation);
    }
    RestoreSkeletonUpdateMode();
    // Both flags are cleared before finished runs. Otherwise a callback that starts the next
    // motion would be turned away by MoveTo.
    _isMoving = false;
    _isEscaping = false;
    TrelixAmbientMotion::Wake(); // the screen rests a while after the motion, not after its start
    // NOTE: deactivating the node stops this routine only when it next suspends; it runs on to
    // its end here, so an escape still reports through `finished`.
    if (finished) finished();
}

// Takes the animal off the board without motion or callback; a second call does nothing. The
// button stays off until a later GlideBack has run to its end.
void TrelixAnimal::RemoveImmediately() {
    if (!_isActive) return;
    _isActive = false;
    _isMoving = false;
    _isEscaping = false;
    if (_button) _button->SetInteractable(false);
    GetNode().SetActive(false);
}

// Unlike MoveTo, this replaces a motion in progress, even an escape. An animal already off the
// board fades in as a Return; one still active, such as one caught in mid-escape, glides.
void TrelixAnimal::GlideBack(Vec2 target, float duration, std::function<void()> finished) {
    StopRoutine(_animation);
    bool returning = !_isActive;
    if (returning) {
        _isActive = true;
        GetNode().SetActive(true); // before the routine starts: an inactive node runs none
        // Transparent before the first step, so an animal that was removed at full opacity does
        // not flash up.
        SetVisualColor({1, 1, 1, 0});
    }
    // A stopped escape routine does not get to clear this itself, and SetAngle would go on
    // ignoring calls.
    _isEscaping = false;
    UseFullSkeletonUpdates();
    if (_spineBinding) LoopSpineAnimation(_spineBinding->runAnimation);
    _animation = StartRoutine(
        MoveRoutine(target, duration, returning ? Motion::Return : Motion::Glide, std::move(finished)));
}

// Checks that the skeleton has the animation before setting it, so a missing name leaves the
// present one playing.
void TrelixAnimal::LoopSpineAnimation(const std::string& name) {
    if (!_spine || name.empty()) return;
    const auto& data = _spine->GetSkeletonData();
    engine::AnimationState* state = _spine->GetAnimationState();
    if (!data || !state || !data->FindAnimation(name)) return;
    state->SetAnimation(0, name, engine::SkeletonLoop::Yes);
}

// ---- Per-frame step and low animation mode -----------------------------------------------------

void TrelixAnimal::LateUpdate() {
    // In low mode the mesh is rebuilt on every third frame, about 20 times a second at 60 frames.
    // Moving animals are left out because they run with full updates.
    if (_lowAnimationMode && _spine && !_isMoving && _isActive) {
        _lowModeFrame = (_lowModeFrame + 1) % 3;
        if (_lowModeFrame == 0) _spine->RebuildMesh();
    }
    if (_hitAreaDirty) {
        UpdateHitArea();
        _hitAreaDirty = false;
    }
    // Derived afresh each frame from the state, so no motion has to switch the ray target itself.
    if (_hitArea) _hitArea->SetRaycastTarget(_isActive && !_isMoving);
}

// During a motion only the wish is stored. The motion keeps its full updates, and
// RestoreSkeletonUpdateMode applies low mode at its end.
void TrelixAnimal::SetLowAnimationMode(bool enabled) {
    _lowAnimationMode = enabled;
    if (!_spine || _isMoving) return;
    _spine->SetUpdateMode(enabled ? engine::SkeletonUpdateMode::AnimationOnly
                                  : engine::SkeletonUpdateMode::Full);
}

void TrelixAnimal::UseFullSkeletonUpdates() {
    if (_spine) _spine->SetUpdateMode(engine::SkeletonUpdateMode::Full);
}

// Does nothing outside low mode, where the full updates set for the motion are right for rest as
// well.
void TrelixAnimal::RestoreSkeletonUpdateMode() {
    if (_spine && _lowAnimationMode) _spine->SetUpdateMode(engine::SkeletonUpdateMode::AnimationOnly);
}

} // namespace TrelixPort
