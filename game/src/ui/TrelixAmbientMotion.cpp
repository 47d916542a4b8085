#include "ui/TrelixAmbientMotion.h"

#include "data/TrelixSave.h"
#include "engine/core/Node.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Input.h"

#include <cmath>
#include <cstdint>

namespace TrelixPort {

namespace {

struct RestState {
    double lastWake{0};
    std::uint64_t inputSeen{0};
    bool reduced{false};
};

RestState s_rest;
engine::StaticReset s_reset([] { s_rest = {}; });

double Now() {
    return engine::Time::UnscaledTime();
}

// Input since the last look wakes the screen.
void NoticeInput() {
    if (const std::uint64_t input = engine::Input::EventCount(); input != s_rest.inputSeen) {
        s_rest.inputSeen = input;
        TrelixAmbientMotion::Wake();
    }
}

bool IsLoop(AmbientMotion motion) {
    return motion < AmbientMotion::PopIn;
}

} // namespace

// --- Rest --------------------------------------------------------------------------------------------

void TrelixAmbientMotion::Wake() {
    s_rest.lastWake = Now();
    // Read here, not on every frame: a read of the store makes its key.
    s_rest.reduced = TrelixSave::IsOn(Setting::ReducedMotion);
}

bool TrelixAmbientMotion::Resting() {
    NoticeInput();
    return Now() - s_rest.lastWake >= RestDelay;
}

bool TrelixAmbientMotion::Reduced() {
    NoticeInput();
    return s_rest.reduced;
}

bool TrelixAmbientMotion::Plays(AmbientMotion motion) {
    if (Reduced()) return false;
    return !IsLoop(motion) || !Resting();
}

// --- Clock -------------------------------------------------------------------------------------------

AmbientClock::AmbientClock(AmbientMotion motion, float period, float start)
    : _motion(motion), _period(period), _time(std::fmod(start, period)) {}

float AmbientClock::Step() {
    if (TrelixAmbientMotion::Reduced()) _time = 0; // still from the start
    const bool plays = TrelixAmbientMotion::Plays(_motion);
    _holding = !plays && _time == 0;
    if (_holding) return 0;
    _time += engine::Time::UnscaledDeltaTime();
    if (_time >= _period) _time = 0; // each cycle starts on its first pose
    _holding = !plays && _time == 0;
    return _time;
}

// --- Breathing pictures ------------------------------------------------------------------------------

engine::Routine Breathe(engine::Ref<engine::Node> pet) {
    AmbientClock clock{AmbientMotion::Breathing, BreathSeconds};
    for (float t = 0; pet; t = clock.Step()) {
        pet->SetLocalScale(engine::Vec3{1, 1 + 0.03f * engine::PingPong(2 * t / BreathSeconds, 1), 1});
        co_await engine::NextFrame();
    }
}

// --- Idle skeletons ----------------------------------------------------------------------------------

TrelixIdleSkeleton* TrelixIdleSkeleton::Attach(engine::SkeletonGraphic* graphic, std::string idleAnimation) {
    auto* idle = graphic->GetNode().AddComponent<TrelixIdleSkeleton>();
    idle->_graphic = graphic;
    idle->_idle = std::move(idleAnimation);
    return idle;
}

void TrelixIdleSkeleton::LateUpdate() {
    if (!_graphic) return;
    const std::shared_ptr<engine::TrackEntry> entry = _graphic->CurrentEntry();
    if (!entry || entry->Animation().name != _idle) return;
    const bool plays = TrelixAmbientMotion::Plays(AmbientMotion::Breathing);
    if (entry->Loop() && !plays) {
        // The cycle it is in plays to its end, where a loop's pose is its first; reduced, it is
        // there at once.
        const bool reduced = TrelixAmbientMotion::Reduced();
        entry->SetTrackTime(reduced ? entry->Animation().duration : entry->AnimationTime());
        entry->SetLoop(false);
        if (reduced) _graphic->RebuildMesh(); // this frame already shows it still
    } else if (!entry->Loop() && plays && entry->IsComplete()) {
        entry->SetLoop(true);
        entry->SetTrackTime(0);
    }
}

} // namespace TrelixPort
