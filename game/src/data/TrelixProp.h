#pragma once
// The props the board's tools and its rewind spend, and their names in the save store.

#include "data/TrelixSave.h"

#include <array>

namespace TrelixPort {

enum class Prop : int { Rotate, Ufo, Shuffle, Remove, Rewind };

inline constexpr std::array<Prop, 5> AllProps{Prop::Rotate, Prop::Ufo, Prop::Shuffle, Prop::Remove,
                                              Prop::Rewind};

// The store's name of a prop ("rotate", "ufo", "shuffle", "remove", "rewind"), also its video
// placement's suffix.
inline const char* PropName(Prop prop) {
    static constexpr const char* Names[] = {"rotate", "ufo", "shuffle", "remove", "rewind"};
    return Names[static_cast<int>(prop)];
}

// Every read of a count starts a new player at three of each.
inline constexpr int PropInitialCount = 3;

inline int PropCount(Prop prop) {
    return TrelixSave::GetProp(PropName(prop), PropInitialCount);
}

} // namespace TrelixPort
