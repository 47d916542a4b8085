#pragma once
// The props the board's tools and its rewind spend, and their names in the save store.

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

// A new player starts with three of each.
inline constexpr int PropInitialCount = 3;

} // namespace TrelixPort
