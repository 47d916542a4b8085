#pragma once
// TrelixHandbookView: the pet collection screen, driven on the start scene's authored "handbook"
// node. It shows every catalog pet in a scrolling two-column grid — owned pets with picture and
// name, the others as locked cells with a notice — and a detail popup ("node1") whose picture
// breathes while it is open. It is added to the node on first use and fills it afresh on every
// showing from the collected pets of the save store.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {
class Node;
class ScrollRect;
} // namespace engine

namespace TrelixPort {

struct TrelixCollectionItem;

class TrelixHandbookView : public engine::Component {
public:
    static constexpr const char* LockedNotice = "handbook.locked_notice"; // string-table id
    static constexpr float CellWidth = 205;                               // column centres at ±CellWidth / 2
    static constexpr float RowHeight = 220;
    // How far the list may be scrolled from its top, in units, with the guide's hand still shown.
    static constexpr float HandShownWithin = 10;

    // What a tap on a locked cell says (the app's notice strip).
    using Notice = std::function<void(const std::string& message)>;
    // Shows the handbook on the popup layer over its whole parent and builds the grid.
    void Show(Notice notice);
    // Turns a node into a dark backdrop that catches taps.
    static void PrepareMask(engine::Node* node);
    // One cell per catalog item, in catalog order, under the scroll list's content "pet".
    void BuildGrid();
    void ShowDetail(const TrelixCollectionItem& item);
    void CloseDetail();
    void Close();

    engine::Node* Detail() const { return _detail.Get(); }
    bool DetailOpen() const;
    bool Breathing() const { return static_cast<bool>(_breathing); }

protected:
    // Hidden by anyone (the start scene's own close bindings included): the detail goes too.
    void OnDisable() override { CloseDetail(); }

private:
    void FollowListWithGuideHand(engine::ScrollRect* scroll, engine::Node* content);

    Notice _notice;
    engine::Ref<engine::Node> _detail;
    engine::RoutineHandle _breathing;
    engine::Ref<engine::ScrollRect> _scroll;
    int _handListener{-1};
};

} // namespace TrelixPort
