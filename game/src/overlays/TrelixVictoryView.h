#pragma once
// TrelixVictoryView: the authored victory screen on the main scene's "gameOverNode". After a won
// level it first shows the pet the win unlocked (if any), then the win panel with the play time,
// today's win count and an invented leaderboard on which the player's row rises into its place.
// Its two buttons lead to the next level or back to the start screen, once per showing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "overlays/TrelixVictoryRanking.h"
#include "ui/TrelixHost.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class ScrollRect;
} // namespace engine

namespace TrelixPort {

class TrelixVictoryView : public engine::Component {
public:
    static constexpr int RowCount = TrelixVictoryRanking::RowCount;
    // Rows sit one slot (88 units) apart, the first centred 48 below the top of the list.
    static constexpr float RowTop = 48;
    static constexpr float RowStep = 88;
    static constexpr float RankingWait = 0.8f;
    static constexpr float RankingMotion = 1.2f;
    static constexpr float EntranceSeconds = 0.2f;

    // The nodes of `screen` (the main scene's victory screen) that the view needs and `screen`
    // lacks, as paths under it (ScenePaths::Victory); a text or picture node without its text or
    // image counts as missing.
    static std::vector<std::string> MissingNodes(const engine::Node& screen);
    // The slot a row rests in: (0, -48 - 88 * index) from the top of the list.
    static engine::Vec2 Slot(int index) { return {0, -RowTop - RowStep * static_cast<float>(index)}; }

    // Puts the screen up over everything for a win of `seconds` of play: the unlocked pet first
    // when `unlockedPet` (1-based catalog number) is above 0, else the win panel at once.
    void Show(engine::Ref<TrelixHost> host, int seconds, int unlockedPet, std::function<void()> next);
    void ShowUnlock();
    // The win panel and its leaderboard; once per showing.
    void RevealRanking();
    // Hides the screen and runs `action`; once per showing, so a second press does nothing.
    void Leave(const std::function<void()>& action);
    void BuildRanking();
    engine::Routine AnimateRanking(engine::Ref<engine::Node> content, engine::Ref<engine::ScrollRect> scroll,
                                   int player);
    engine::Routine UnlockEntrance(engine::Ref<engine::Node> pet);

    // --- State read by tests -----------------------------------------------------------------------
    const std::array<TrelixVictoryRank, RowCount>& Ranking() const { return _ranking; }
    engine::Node* RowNode(int index) const { return _rows[index].Get(); }
    int Seconds() const { return _seconds; }
    bool RankingShown() const { return _rankingShown; }
    bool Leaving() const { return _leaving; }

protected:
    void OnDisable() override;

private:
    void PrepareBackdrop();
    engine::Node* BuildRow(engine::Node& rowTemplate, engine::Node& content, int index, int player);

    engine::Ref<TrelixHost> _host;
    engine::Ref<engine::Node> _win;
    engine::Ref<engine::Node> _unlock;
    std::function<void()> _next;
    int _seconds{1};
    int _unlockedPet{0};
    float _unlockScale{1}; // the unlock panel's resting scale: below 1 on a screen shorter than the panel
    bool _rankingShown{false};
    bool _leaving{false};
    std::array<engine::Ref<engine::Node>, RowCount> _rows{};
    std::array<engine::Vec2, RowCount> _rowStarts{};
    std::array<TrelixVictoryRank, RowCount> _ranking{};
};

} // namespace TrelixPort
