// The level tool's generator: reproducible files whose levels pass the validator, teach first,
// bring in the first deliberate bump at its level and then grow harder for a sensible player, with
// pieces that measure as designed.
#include "LevelFile.h"
#include "LevelValidator.h"
#include "rules/LevelGenerator.h"
#include "rules/LevelStats.h"
#include "rules/TrapFamily.h"

#include <gtest/gtest.h>
#include <set>

namespace TrelixPort::LevelTool {
namespace {

TEST(LevelGenerator, TheSameSeedGivesTheSameBytesOnAnyNumberOfThreadsAndOneLevelAlone) {
    GenerateOptions options;
    options.count = 12;
    options.seed = 3;
    options.candidates = 3;
    options.trapRuns = 16;
    std::string first = WriteLevelText(GenerateLevels(options));
    options.threads = 3;
    EXPECT_EQ(WriteLevelText(GenerateLevels(options)), first);
    // A level made alone is that entry of the set.
    LevelDatabase set = GenerateLevels(options);
    for (int index : {0, 6, 11}) {
        LevelDatabase one;
        one.levels = {GenerateLevel(options, index)};
        LevelDatabase entry;
        entry.levels = {set.levels[index]};
        EXPECT_EQ(WriteLevelText(one), WriteLevelText(entry)) << "level " << index + 1;
    }
    options.seed = 4;
    EXPECT_NE(WriteLevelText(GenerateLevels(options)), first);
}

// Every piece asks of a player what its entry says, and sets the trap family it is named for,
// however it is turned or mirrored.
TEST(LevelGenerator, PiecesMeasureAsDesigned) {
    for (const Piece& piece : Pieces()) {
        for (int variant = 0; variant < 8; ++variant) {
            SCOPED_TRACE(std::string(piece.name) + ", variant " + std::to_string(variant));
            std::vector<BoardAnimal> animals;
            for (Piece::Member m : piece.animals) {
                if (variant & 4) {
                    m.position.x = -m.position.x;
                    m.angle = TrelixBoardRules::NormalizeAngle(360 - m.angle);
                }
                for (int q = 0; q < (variant & 3); ++q) {
                    m.position = {-m.position.y, m.position.x};
                    m.angle = TrelixBoardRules::NormalizeAngle(m.angle + 90);
                }
                animals.push_back({m.position, m.angle});
            }
            TrelixBoard board(animals, engine::Matrix2D::Identity());
            ShortestSolution shortest = FindShortestSolution(board);
            ASSERT_EQ(shortest.status, SolveStatus::Solved);
            EXPECT_TRUE(shortest.exact);
            EXPECT_EQ(shortest.bumps, piece.bumps);
            EXPECT_NEAR(SensibleFailure(board).failure, piece.sensibleFailure, 1e-9);
            TrapReading trap = ReadTrap(board);
            EXPECT_TRUE(trap.decided);
            EXPECT_EQ(trap.Family(), piece.family);
            if (piece.bumps == 0) { // a careless trap
                EXPECT_GT(TrapRate(board, 400, 5), 0.15);
            }
        }
    }
}

class GeneratedSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GenerateOptions options;
        options.count = 60;
        options.seed = 11;
        options.candidates = 4;
        options.trapRuns = 32;
        options.threads = 3;
        _db = new LevelDatabase(GenerateLevels(options));
        _stats = new std::vector<PhaseStats>(ComputeStats(*_db, {}, 3));
    }
    static void TearDownTestSuite() {
        delete _db;
        delete _stats;
    }
    // The mean of a figure over the difficult phases of levels [from, to] (1-based).
    static double Mean(int from, int to, double (*figure)(const PhaseStats&)) {
        double sum = 0;
        int n = 0;
        for (const PhaseStats& s : *_stats) {
            int level = std::stoi(s.level);
            if (s.phase > 0 && level >= from && level <= to) {
                sum += figure(s);
                ++n;
            }
        }
        return n ? sum / n : 0;
    }
    static LevelDatabase* _db;
    static std::vector<PhaseStats>* _stats;
};
LevelDatabase* GeneratedSet::_db = nullptr;
std::vector<PhaseStats>* GeneratedSet::_stats = nullptr;

TEST_F(GeneratedSet, ValidatesAndFitsTheScreenAtAFingertipsSize) {
    ValidationReport report = Validate(*_db);
    for (const Issue& issue : report.issues)
        ADD_FAILURE() << issue.ToString();
    ASSERT_EQ(_db->levels.size(), 60u);
    ASSERT_EQ(_db->order.size(), 60u);
    for (const LevelDefinition& level : _db->levels) {
        ASSERT_FALSE(level.phases.empty()) << level.id;
        for (size_t p = 0; p < level.phases.size(); ++p) {
            SCOPED_TRACE("level " + level.id + " phase " + std::to_string(p));
            const PhaseDefinition& phase = level.phases[p];
            ASSERT_FALSE(phase.animals.empty());
            bool difficult = TrelixBoardRules::IsDifficultPhase(static_cast<int>(p), &phase);
            float fit = TrelixBoardRules::CalculateFit(level, phase, difficult).scale;
            EXPECT_GE(fit, difficult ? MinDifficultFit : MinEasyFit);
            std::set<std::string_view> kinds;
            for (const AnimalDefinition& a : phase.animals)
                kinds.insert(VisibleAnimal(a.type));
            if (p > 0) {
                EXPECT_GE(kinds.size(), 3u);
            }
        }
    }
}

TEST_F(GeneratedSet, TeachesFirstThenBringsInTheFirstBumpOnAShortBoard) {
    for (const PhaseStats& s : *_stats) {
        int level = std::stoi(s.level);
        SCOPED_TRACE("level " + s.level + " phase " + std::to_string(s.phase));
        EXPECT_TRUE(s.shortest.exact);
        EXPECT_TRUE(s.sensible.exact);
        if (level <= 5) {
            EXPECT_EQ(s.trapRate, 0);
        }
        if (level < FirstBumpLevel) {
            EXPECT_EQ(s.shortest.bumps, 0);
        }
        if (level == FirstBumpLevel && s.phase == 1) {
            EXPECT_EQ(s.shortest.bumps, 1);
            EXPECT_EQ(s.sensible.failure, 0); // any bump opens its ring
            EXPECT_LE(s.animals, 10);
        }
    }
    // The first level teaches the rule: one obvious order.
    EXPECT_EQ(CountEscapeOrders(TrelixBoard::ForPhase(_db->levels[0], 0), 1000, 10000).count, 1u);
}

TEST_F(GeneratedSet, TheSensiblePlayerFailsMoreAndBumpsMoreLaterOn) {
    auto sensible = [](const PhaseStats& s) { return s.sensible.failure; };
    auto bumps = [](const PhaseStats& s) { return static_cast<double>(s.shortest.bumps); };
    EXPECT_LT(Mean(8, 20, sensible) + 0.1, Mean(45, 60, sensible));
    EXPECT_LT(Mean(8, 20, bumps) + 0.3, Mean(45, 60, bumps));
    // Breathers: every fifth level asks for no wrong bump.
    for (const PhaseStats& s : *_stats) {
        if (std::stoi(s.level) % 5 == 0) {
            EXPECT_EQ(s.sensible.failure, 0) << "level " << s.level;
        }
    }
}

// A difficult phase of `animals` besides its pieces.
PhaseRequest DifficultRequest(int animals, PhaseTarget target, std::vector<int> pieces, int candidates,
                              int runs) {
    PhaseRequest request;
    request.animals = animals;
    request.difficult = true;
    request.target = target;
    request.candidates = candidates;
    request.trapRuns = runs;
    request.pieces = std::move(pieces);
    return request;
}

int PieceNamed(const char* name) {
    for (size_t i = 0; i < Pieces().size(); ++i) {
        if (std::string(Pieces()[i].name) == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no piece " << name;
    return 0;
}

// Built into filler, the pieces keep what they ask: rings add their bumps, and the sensible
// player survives each ring about on its own (a bumped animal may land in another piece's way,
// so the product is near, not exact).
TEST(LevelGenerator, PiecesKeepTheirFiguresAmongOtherAnimals) {
    LevelRandom random(21);
    const int ring = PieceNamed("ring"), wrong = PieceNamed("ring with wrong bumps");
    struct Case {
        std::vector<int> pieces;
        int bumps;
        double sensible;
    };
    const Case cases[] = {
        {{ring}, 1, 0},
        {{wrong}, 1, 1.0 / 3},
        {{wrong, wrong}, 2, 1 - (2.0 / 3) * (2.0 / 3)},
        {{ring, wrong, ring}, 3, 1.0 / 3},
    };
    for (const Case& c : cases) {
        PhaseRequest request =
            DifficultRequest(8, {c.sensible, static_cast<double>(c.bumps), 0.5}, c.pieces, 4, 32);
        LevelDefinition level;
        level.phases = {PhaseDefinition{}, GeneratePhase(request, random, "Difficult")};
        ASSERT_GE(level.phases[1].animals.size(), 12u) << c.bumps << " bumps";
        TrelixBoard board = TrelixBoard::ForPhase(level, 1);
        EXPECT_EQ(FindShortestSolution(board).bumps, c.bumps);
        EXPECT_NEAR(SensibleFailure(board).failure, c.sensible, 0.02) << c.bumps << " bumps";
    }
    // Each trap piece, built into filler and shuffled into the file's order, is read as the
    // family it is named for.
    for (size_t i = 0; i < Pieces().size(); ++i) {
        const Piece& piece = Pieces()[i];
        if (*piece.family == '\0') continue;
        SCOPED_TRACE(piece.name);
        PhaseRequest request = DifficultRequest(
            6, {piece.sensibleFailure, static_cast<double>(piece.bumps), 0.5}, {static_cast<int>(i)}, 4, 32);
        LevelDefinition level;
        level.phases = {PhaseDefinition{}, GeneratePhase(request, random, "Difficult")};
        ASSERT_GT(level.phases[1].animals.size(), piece.animals.size());
        TrelixBoard board = TrelixBoard::ForPhase(level, 1);
        EXPECT_EQ(FindShortestSolution(board).bumps, piece.bumps);
        TrapReading trap = ReadTrap(board);
        EXPECT_TRUE(trap.decided);
        EXPECT_EQ(trap.Family(), piece.family);
    }
    // Without rings, careless-bump gadgets give the careless player its traps and no one else.
    PhaseRequest careless = DifficultRequest(12, {0, 0, 0.6}, {}, 6, 48);
    LevelDefinition level;
    level.phases = {PhaseDefinition{}, GeneratePhase(careless, random, "Difficult")};
    TrelixBoard board = TrelixBoard::ForPhase(level, 1);
    EXPECT_NEAR(TrapRate(board, 400, 2), 0.6, 0.25);
    EXPECT_EQ(SensibleFailure(board).failure, 0);
}

} // namespace
} // namespace TrelixPort::LevelTool
