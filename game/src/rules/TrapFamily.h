#pragma once
// What kind of trap a phase sets, read from the board itself (never from the generator's label).
//
// The sensible player (PlayerModels.h) escapes every free animal and bumps only when none is free.
// Its first losing decision is the first board of its play, breadth first over its choices of
// bump, where one of its moves leaves a board it can no longer win whatever it picks after (an
// escape loses so on a board that some order, bumping before escaping, clears). That move is
// described by:
//   - kind: an escape (a stopper left too soon: the escapes it makes by habit take away an animal
//     a later bump needs) or a bump;
//   - side: a bump that closes a ring from outside (the mover hung on a ring of "blocked by" as a
//     tail and its run makes it a member), from inside (the mover was already on a ring with room
//     to open and its run uses that room up) or apart (the mover is not in the ring that dies:
//     its run took away a stop or room that another bump needed);
//   - the size of the dead ring the play ends on (the one holding the mover when there is one);
//   - at once (after the move and the escapes it frees, no bump ever frees an animal again: the
//     ring is sealed) or later (the play still frees animals, progress in the player's eyes,
//     before it sticks for good).

#include "rules/TrelixSolver.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TrelixPort::LevelTool {

enum class RingSide { Outside, Inside, Apart };

struct LosingMove {
    int animal{-1};
    TapKind kind{TapKind::Bump}; // Escape or Bump
    float travel{0};             // of a bump, rounded to a unit
    RingSide side{RingSide::Apart};
    int ringSize{0};
    bool atOnce{true};
    engine::Vec2 from, to; // where the mover stands and where the move takes it (phase units)

    // "bump outside 5", "bump inside 4 later", "escape 4 later": the family of the trap.
    std::string Family() const;
};

struct TrapReading {
    bool decided{true}; // false: the solver ran out of states on some board
    // Taps from the start to the board of the first losing decision (escapes and bumps).
    std::vector<int> path;
    // Every losing move of that board, in animal order (an escape loss names the first escape of
    // the player's habit that loses); empty when no decision of the sensible player loses.
    std::vector<LosingMove> losing;

    bool Losable() const { return !losing.empty(); }
    // The family of the phase: the commonest among its losing moves (of equals, the first by
    // name, so that the order of the file's animals does not matter), or "" when none loses.
    std::string Family() const;
    // The first losing move of that family; only when Losable().
    const LosingMove& Representative() const;
};

struct TrapOptions {
    std::size_t solveStates{250000}; // proving the start clearable by some order
    std::size_t walkStates{20000};   // per board, walking the sensible player's choices
    std::size_t boards{200};         // stuck boards of the sensible play looked at, breadth first
};

TrapReading ReadTrap(const TrelixBoard& board, const TrapOptions& options = {});

} // namespace TrelixPort::LevelTool
