// TrelixEffects — the atom burst, the fireworks and the difficulty transition.

#include "overlays/TrelixEffects.h"

#include "data/TrelixSpineLibrary.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixUI.h"

#include <array>
#include <cmath>

namespace TrelixPort {

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

constexpr float Pi = 3.14159265f;

constexpr const char* AtomPath = "Trelix/UI/Cocos/atom";
constexpr int AtomCount = 14;
constexpr float AtomSize = 26;
constexpr float AtomSpread = 8;
// Subtracted as AtomGravity * e * e with no factor of one half, so the real downward acceleration
// is 190 units per second squared. After 0.4 s a spark is 95 * 0.16 = 15.2 units below its
// straight path.
constexpr float AtomGravity = 95;

constexpr const char* FireworkPath = "Trelix/UI/Cocos/fireworks";
constexpr float FireworkSize = 105;
// Delay between neighbouring fireworks: the sixth starts after 5 * 0.09 = 0.45 s, and the last one
// is gone about 1.2 s after the call.
constexpr float FireworkStagger = 0.09f;
constexpr float FireworkSeconds = 0.75f;
constexpr float FireworkPeak = 0.35f; // share of the time spent fading in
constexpr std::array<Vec2, 6> FireworkPositions{Vec2{-255, 210}, Vec2{255, 205},   Vec2{-285, -20},
                                                Vec2{285, 15},   Vec2{-220, -220}, Vec2{225, -210}};

constexpr const char* DifficultyKey = "difficulty";
constexpr const char* DifficultyMissing = "The Cocos difficulty transition Spine asset is missing.";
constexpr Vec2 BannerSize{947, 506};

// The colour of a hue in [0, 1) at this saturation and full value.
Color FromHue(float hue, float saturation) {
    // Subtracting the floor wraps a hue outside [0, 1) back into range. The whole part of h picks
    // one of six sectors and its fraction f blends within it: hue 0.5 at saturation 0.55 gives h =
    // 3, f = 0, p = 0.45, q = 1, so {0.45, 1, 1}.
    float h = (hue - std::floor(hue)) * 6;
    // The remainder covers a tiny negative hue, whose wrapped value can round up to exactly 1: h
    // is then 6 and belongs to sector 0.
    int sector = static_cast<int>(h) % 6;
    float f = h - std::floor(h);
    float p = 1 - saturation, q = 1 - saturation * f, t = 1 - saturation * (1 - f);
    switch (sector) {
    case 0:
        return {1, t, p, 1};
    case 1:
        return {q, 1, p, 1};
    case 2:
        return {p, 1, t, 1};
    case 3:
        return {p, q, 1, 1};
    case 4:
        return {t, p, 1, 1};
    default:
        return {1, p, q, 1};
    }
}

} // namespace

// ---- Atom burst --------------------------------------------------------------------------------

void TrelixEffects::PlayAtomBurst(Node* screen, Vec2 origin) {
    // Leaving before the loop means that no spark node is created when bursts are switched off, so
    // nothing has to be cleaned up.
    if (!screen || !TrelixAmbientMotion::Plays(AmbientMotion::Burst)) return;
    for (int i = 0; i < AtomCount; ++i) {
        Vec2 start = origin + engine::Random::InsideUnitCircle() * AtomSpread;
        engine::Image* atom = TrelixUI::Image("Atom" + std::to_string(i), screen,
                                              {.resourcePath = AtomPath,
                                               .size = {AtomSize, AtomSize},
                                               .position = start,
                                               .input = TrelixUI::Input::PassesThrough});
        TrelixUI::SetLayer(&atom->GetNode(), TrelixUI::EffectSortingOrder, TrelixUI::Input::PassesThrough);
        // Direction and speed are drawn separately and joined into a velocity below. Lifetimes
        // differ too, so the sparks fade out one by one instead of together.
        float angle = engine::Random::Range(0.0f, 2 * Pi);
        float speed = engine::Random::Range(75.0f, 190.0f);
        float lifetime = engine::Random::Range(0.22f, 0.48f);
        StartRoutine(AnimateAtom(atom, Vec2{std::cos(angle) * speed, std::sin(angle) * speed}, lifetime));
    }
}

// Flies one spark and destroys its node at the end. The spark is held through a Ref because its
// parent can be destroyed between two frames; it is tested again after each wait.
engine::Routine TrelixEffects::AnimateAtom(engine::Ref<engine::Image> particle, Vec2 velocity,
                                           float lifetime) {
    if (!particle) co_return;
    // The position in each frame is computed from this fixed start and the elapsed time, not added
    // up step by step, so the path does not depend on the frame rate.
    Vec2 start = particle->GetNode().AnchoredPosition();
    // The whole turn over the spark's life, not a rate: it is multiplied by t, which runs from 0
    // to 1.
    float spin = engine::Random::Range(-150.0f, 150.0f);
    // The upper bound stays below 1 because hue 1 would be the same red as hue 0. Saturation 0.55
    // keeps every channel at 0.45 or more, so the tints are pale.
    Color tint = FromHue(engine::Random::Range(0.0f, 0.9999f), 0.55f);
    for (float e = 0; e < lifetime; e += engine::Time::UnscaledDeltaTime()) {
        if (!particle) co_return; // went with its parent
        float t = engine::Clamp01(e / lifetime);
        Node& node = particle->GetNode();
        node.SetAnchoredPosition(start + velocity * e + Vec2{0, -AtomGravity * e * e});
        node.SetLocalRotation(t * spin);
        // The spark grows from 0.35 towards 1.15 of its size while its alpha falls from 1 towards
        // 0.
        node.SetLocalScale(0.35f + 0.8f * t);
        particle->SetColor(Color{tint.r, tint.g, tint.b, 1 - t});
        co_await engine::NextFrame();
    }
    if (particle) engine::Destroy(&particle->GetNode());
}

// ---- Fireworks ---------------------------------------------------------------------------------

void TrelixEffects::PlayFireworks(Node* parent) {
    if (!parent || !TrelixAmbientMotion::Plays(AmbientMotion::Burst)) return;
    for (int i = 0; i < static_cast<int>(FireworkPositions.size()); ++i) {
        engine::Image* firework = TrelixUI::Image("Firework" + std::to_string(i), parent,
                                                  {.resourcePath = FireworkPath,
                                                   .size = {FireworkSize, FireworkSize},
                                                   .position = FireworkPositions[i],
                                                   .input = TrelixUI::Input::PassesThrough});
        // Each new firework goes to the front of the child list and is therefore drawn first,
        // behind the parent's other content and behind the fireworks made before it.
        firework->GetNode().SetAsFirstSibling();
        StartRoutine(AnimateFirework(firework, i * FireworkStagger));
    }
}

engine::Routine TrelixEffects::AnimateFirework(engine::Ref<engine::Image> firework, float delay) {
    if (!firework) co_return;
    // Made transparent and small before the wait; otherwise a later firework would stand at full
    // size until its turn.
    firework->SetColor(Color{1, 1, 1, 0});
    firework->GetNode().SetLocalScale(0.25f);
    co_await engine::WaitRealtime(delay);
    for (float e = 0; e < FireworkSeconds; e += engine::Time::UnscaledDeltaTime()) {
        if (!firework) co_return;
        float t = engine::Clamp01(e / FireworkSeconds);
        // Linear rise to the peak, then linear fall over the remaining 65 %: t = 0.175 gives 0.5,
        // t = 0.35 gives 1 and t = 0.675 gives 0.5 again.
        float alpha = t < FireworkPeak ? t / FireworkPeak : 1 - (t - FireworkPeak) / (1 - FireworkPeak);
        firework->SetColor(Color{1, 1, 1, engine::Clamp01(alpha)});
        firework->GetNode().SetLocalScale(0.25f + 1.1f * t);
        firework->GetNode().SetLocalRotation(22 * t);
        co_await engine::NextFrame();
    }
    if (firework) engine::Destroy(&firework->GetNode());
}

// ---- Difficulty transition ---------------------------------------------------------------------

engine::Routine TrelixEffects::PlayDifficultyTransition(Node* screen) {
    auto library = TrelixSpineLibrary::Load();
    const TrelixSpineBinding* binding =
        library ? library->FindInLanguage(DifficultyKey, engine::Strings::Language()) : nullptr;
    // Checked before any node is created, so a failure leaves no overlay blocking input. A missing
    // library leaves the binding null, which ends the test before the library is used.
    if (!binding || !binding->skeletonData || library->SkeletonGraphicMaterial().empty()) {
        engine::Log::Error(DifficultyMissing);
        co_return;
    }
    ClearDifficultyTransition();
    TrelixAmbientMotion::Wake();
    // However the routine ends (played, stopped with its owner, or abandoned by an error), the
    // overlay that takes every press goes with it.
    struct ClearOnExit {
        // A Ref, because the coroutine frame may be torn down after the component itself has gone.
        engine::Ref<TrelixEffects> effects;
        ~ClearOnExit() {
            if (effects) effects->ClearDifficultyTransition();
        }
    } clearOnExit{this};
    // Fully transparent: the overlay is there to catch presses, not to be seen. The banner one
    // layer above lets presses through to it.
    engine::Image* overlay =
        TrelixUI::StretchImage("DifficultyTransition", screen, {.color = Color{0, 0, 0, 0}});
    _difficultyOverlay = &overlay->GetNode();
    TrelixUI::SetLayer(_difficultyOverlay.Get(), TrelixUI::BannerSortingOrder, TrelixUI::Input::Takes);

    Node* banner = TrelixUI::Rect("难度升级动画", _difficultyOverlay.Get(), {.size = BannerSize});
    TrelixUI::SetLayer(banner, TrelixUI::BannerSortingOrder + 1, TrelixUI::Input::PassesThrough);
    auto* graphic = banner->AddComponent<engine::SkeletonGraphic>();
    graphic->SetSkeletonData(binding->skeletonData);
    graphic->SetMaterialName(library->SkeletonGraphicMaterial());
    graphic->SetRaycastTarget(false);
    graphic->SetUnscaledTime(true);
    // An animation the skeleton does not have leaves no entry to wait for: that counts as
    // played (waiting for it would hold the board under the overlay for good).
    const std::string& animation =
        TrelixAmbientMotion::Plays(AmbientMotion::BannerFlourish) || binding->calmAnimation.empty()
            ? binding->idleAnimation
            : binding->calmAnimation;
    bool known = binding->skeletonData->FindAnimation(animation) != nullptr;
    if (known)
        graphic->SetStartingAnimation(animation, engine::SkeletonLoop::No);
    else
        engine::Log::Error("The difficulty transition has no animation \"" + animation +
                           "\"; it is skipped.");
    // The skeleton data, material and starting animation are set before this. Advancing by zero
    // and rebuilding the mesh then puts the first pose in place without waiting for a frame.
    graphic->Initialize();
    banner->SetLocalScale(binding->uiScale);
    graphic->Advance(0);
    graphic->RebuildMesh();
    engine::Ref<engine::SkeletonGraphic> playing = graphic;
    std::shared_ptr<engine::TrackEntry> entry = graphic->CurrentEntry();
    // Ends when the animation completes, when there was no entry to begin with, or when the banner
    // is destroyed early, as ClearDifficultyTransition does. The shared pointer keeps the entry
    // readable across the waits.
    while (entry && playing && !entry->IsComplete())
        co_await engine::NextFrame();
    co_await engine::NextFrame();
}

void TrelixEffects::ClearDifficultyTransition() {
    if (!_difficultyOverlay) return;
    // Deactivated first so that it stops taking presses at once, whenever the destruction takes
    // effect. Resetting the Ref makes a second call do nothing.
    _difficultyOverlay->SetActive(false);
    engine::Destroy(_difficultyOverlay.Get());
    _difficultyOverlay.Reset();
}

// The overlay is created under the caller's screen, not under this component, so it is removed
// explicitly here.
void TrelixEffects::OnDestroy() {
    ClearDifficultyTransition();
}

} // namespace TrelixPort
