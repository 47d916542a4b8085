#pragma once
// Generates level files. Each phase is built by reverse construction: animals are placed one by
// one on a silhouette, two grid cells each, and each one only where its way out is clear of the
// animals placed before it; tapping them in the reverse order of placing clears the phase. Several
// candidates are built per phase and the one whose trap rate is nearest the target of its place in
// the sequence is kept. The same options give the same file, byte for byte.

#include "LevelRandom.h"
#include "Silhouette.h"
#include "data/TrelixLevelRecords.h"

#include <cstdint>
#include <engine/math/Math.h>
#include <string>

namespace TrelixPort::LevelTool {

// Side of a grid cell in placement units: an animal covers two cells (190 x 95), enough for its
// 170 x 90 box, and a ray along a row or column of cell centres meets exactly the animals that
// cover a cell of that line, with or without the difficult spacing factor.
inline constexpr float CellSize = 95;

struct PhaseRequest {
    int animals{10};
    bool difficult{false};
    double targetTrap{0};
    int candidates{6};
    int trapRuns{48};
};

struct GenerateOptions {
    int count{200};
    std::uint64_t seed{1};
    int candidates{6}; // per phase
    int trapRuns{48};  // random tap sequences per candidate
    engine::Matrix2D levelAreaToScreen;
};

// One phase of the given size and difficulty; `level` supplies the board's place for the fit and
// the phase's index (phaseIndex) in it.
PhaseDefinition GeneratePhase(const PhaseRequest& request, LevelRandom& random, const std::string& name,
                              const engine::Matrix2D& levelAreaToScreen = engine::Matrix2D::Identity());

LevelDatabase GenerateLevels(const GenerateOptions& options);

// The command line that reproduces a generated file, written into its "source" field.
std::string GenerateCommand(const GenerateOptions& options);

} // namespace TrelixPort::LevelTool
