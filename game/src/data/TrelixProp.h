#pragma once
// The four props the board's tools spend, and their names in the save store.

#include "data/TrelixSave.h"

#include <array>

namespace TrelixPort {

enum class Prop : int { Rotate, Ufo, Shuffle, Remove };

inline constexpr std::array<Prop, 4> AllProps{Prop::Rotate, Prop::Ufo, Prop::Shuffle, Prop::Remove};

// The store's name of a prop ("rotate", "ufo", "shuffle", "remove"), also its video placement's suffix.
inline const char* PropName(Prop prop) {
    static constexpr const char* Names[] = {"rotate", "ufo", "shuffle", "remove"};
    return Names[static_cast<int>(prop)];
}

// Every read of a count starts a new player at three of each.
inline constexpr int PropInitialCount = 3;

inline int PropCount(Prop prop) {
    return TrelixSave::GetProp(PropName(prop), PropInitialCount);
}

} // namespace TrelixPort
