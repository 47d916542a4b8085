#pragma once
// Small boards whose answers are known by hand, shared by the tests of the solver, the players and
// the trap reader. Positions are in the board's own units; angles face 0 up, 90 right, 180 down,
// 270 left.
#include "rules/LevelStats.h"

#include <vector>

namespace TrelixPort::LevelTool::HandMade {

inline TrelixBoard Board(std::vector<BoardAnimal> animals) {
    return TrelixBoard(std::move(animals), engine::Matrix2D::Identity());
}

// A column facing down: only the front animal is free, and one escape order clears it.
inline TrelixBoard Column() {
    return Board({{{0, 285}, 0}, {{0, 95}, 0}, {{0, -95}, 0}, {{0, -285}, 0}});
}

// Four animals each blocking the next in a ring: nothing is free, and whichever of the four is
// bumped leaves its neighbour's line, after which the ring unwinds. One deliberate bump clears it,
// and there is no wrong one to make.
inline TrelixBoard Ring() {
    return Board({{{-150, 200}, 90}, {{150, 200}, 0}, {{150, -200}, 270}, {{-150, -200}, 180}});
}

// Nothing is free and each of the five animals can be bumped: bumps of 2 or 4 open the board, a
// bump of 0 closes it for good, bumps of 1 or 3 leave a board where one bump in three is fatal.
// Animals 2, 3, 4, 1 block each other in a ring; 0 hangs on it from outside.
inline TrelixBoard RingWithWrongBumps() {
    return Board({{{90, 15}, 270}, {{15, -90}, 270}, {{-180, -60}, 180}, {{-210, 180}, 90}, {{-45, 165}, 0}});
}

// Escapes clear it (1, 2, 3, 0), but the one bump available at the start, animal 0's, runs it into
// animal 1's column right against animal 3, and then none of the four can ever move.
inline TrelixBoard AnyFirstBumpIsFatal() {
    return Board({{{-130, 30}, 90}, {{1, -70}, 180}, {{132, -70}, 270}, {{92, 61}, 0}});
}

// Two animals facing each other, and a third that runs into animal 0's path before it can leave:
// nothing clears it.
inline TrelixBoard HeadOn() {
    return Board({{{-200, 0}, 90}, {{200, 0}, 270}, {{0, 300}, 180}});
}

// Replays the taps and says whether they clear the board.
inline bool Clears(TrelixBoard board, const std::vector<int>& taps) {
    for (int tap : taps) {
        if (board.Tap(tap).result == TapResult::Ignored) return false;
    }
    return board.Remaining() == 0;
}

} // namespace TrelixPort::LevelTool::HandMade
