#pragma once
// The level records: plain data read from "Trelix/Data/levels" by the engine's JSON record reader.
// Absent fields read as 0, empty text or an empty list; unknown fields are ignored; numbers are
// 32-bit floats. Nothing changes after loading: the app owns the database for the whole run.

#include "engine/assets/JsonRecord.h"

#include <string>
#include <vector>

namespace TrelixPort {

struct AnimalDefinition {
    float x{};
    float y{};
    float angle{};    // degrees counter-clockwise; 0 faces -y of the phase
    std::string type; // "zhu", "zhu_red", "niu", "yang", "cangshu", "gou", "tu"; blank means "zhu"
};
ENGINE_RECORD(AnimalDefinition, x, y, angle, type)

struct PhaseDefinition {
    std::string name; // "Difficult" (any case) marks a difficult phase
    float x{};
    float y{};
    float angle{};
    float scaleX{};
    float scaleY{};
    float spineScale{};
    float groupX{};
    float groupY{};
    float groupWidth{};  // measured by the conversion tool; not read by the game
    float groupHeight{}; // measured by the conversion tool; not read by the game
    std::vector<AnimalDefinition> animals;
};
ENGINE_RECORD(PhaseDefinition, name, x, y, angle, scaleX, scaleY, spineScale, groupX, groupY, groupWidth,
              groupHeight, animals)

struct LevelDefinition {
    std::string id; // compared exactly (case-sensitive)
    float gameX{};
    float gameY{};
    float gameAngle{};
    std::vector<PhaseDefinition> phases;
};
ENGINE_RECORD(LevelDefinition, id, gameX, gameY, gameAngle, phases)

struct LevelDatabase {
    std::string source;      // the generate command that wrote it; endless play goes on from it
    std::string generatedAt; // not read by the game
    std::vector<std::string> order;
    std::vector<LevelDefinition> levels;
};
ENGINE_RECORD(LevelDatabase, source, generatedAt, order, levels)

} // namespace TrelixPort
