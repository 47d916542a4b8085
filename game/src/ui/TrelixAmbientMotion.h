#pragma once
// TrelixAmbientMotion: the one place that knows which of the game's motions only decorate (the
// ambient loops a screen plays while the player looks at it) and when they may play. Gameplay
// motion (runs, bumps, escapes, rewinds, the board's entrance, the victory screen's steps and every
// timer the rules or the guides keep) never asks here.
//
// Rest: RestDelay seconds after the last input, screen, popup, guide or gameplay motion (input is
// noticed by itself; the rest call Wake), every ambient loop finishes the cycle it is in and holds
// its rest pose, so a window at rest draws nothing. The next wake starts them again.
//
// Reduced motion (the player's 减少动画, Setting::ReducedMotion): the loops hold their rest pose
// from the start and the one-off flourishes are left out or made still, each for as long as it
// lasted, so no rule and no guide changes its timing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class SkeletonGraphic;
}

namespace TrelixPort {

// Every motion that only decorates. The loops come to rest; each one's pose at the start of its
// cycle is its rest pose. What reduced motion does to each is said beside it.
enum class AmbientMotion {
    // Loops: held at their rest pose.
    Breathing,    // the animals' idle skeletons (board, skin picker), the pets' breathing
    Pulse,        // pulsing pictures (TrelixPulseAnimation)
    TutorialClip, // the authored screens' looping clips: guide hands, wobbling marks and icons
    GuideHand,    // the board guides' bobbing hand, pulsing spotlight and bouncing arrow
    // One-offs, played whenever they are due unless the motion is reduced.
    PopIn,          // a popup's growing, overshooting entrance: it only fades in
    Burst,          // the atom burst where a tool takes an animal, the victory fireworks: left out
    BannerFlourish, // the difficulty banner's rays, spinning stars and pops: it only fades in and out
};

class TrelixAmbientMotion {
public:
    // Longer than a guide lasts (3.4 s), so a guide plays out whole, and past the board's first idle
    // guide (the shuffle bubble, at 4 s): a resting board has shown what it has to show.
    static constexpr float RestDelay = 5;

    // Something a player would watch began or ended: a screen, a popup, a guide, a gameplay motion.
    static void Wake();
    // No input and nothing woken for RestDelay seconds of real time.
    static bool Resting();
    // The player's 减少动画, as stored when something last woke the screen (a tap on its switch
    // does).
    static bool Reduced();
    // Whether `motion` may play on now (a loop into its next cycle).
    static bool Plays(AmbientMotion motion);
};

// The clock of one ambient loop: real time that runs while the loop plays and, once it may not,
// runs on to the end of the cycle it is in and stops there, at 0. Every cycle starts at 0 (the
// frame that reaches a cycle's end shows the next one's first pose).
class AmbientClock {
public:
    AmbientClock(AmbientMotion motion, float period, float start = 0);
    // One frame's step; returns the time within the cycle, in [0, period).
    float Step();
    float Time() const { return _time; }
    // Stopped at the rest pose until the loop may play again.
    bool Holding() const { return _holding; }
    // Back to the start of a cycle (a guide shown afresh).
    void Restart() { _time = 0; }

private:
    AmbientMotion _motion;
    float _period;
    float _time;
    bool _holding{false};
};

// A pet picture breathing (one rise and fall every BreathSeconds, 3 % taller at its peak) until
// it goes or the routine is stopped.
inline constexpr float BreathSeconds = 0.5f;
engine::Routine Breathe(engine::Ref<engine::Node> pet);

// On the node of a skeleton playing a looping idle animation: at rest the loop finishes its cycle
// and holds; woken, it loops again. Other animations on the skeleton (a run) are left alone.
class TrelixIdleSkeleton : public engine::Component {
public:
    static TrelixIdleSkeleton* Attach(engine::SkeletonGraphic* graphic, std::string idleAnimation);

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::SkeletonGraphic> _graphic;
    std::string _idle;
};

} // namespace TrelixPort
