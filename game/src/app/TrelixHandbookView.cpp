/*
 * Runs the handbook popup on nodes that the scene has authored: a scrolling grid of pets with a
 * detail panel over it. Show finds and binds the parts and rebuilds the grid from the save; a tap
 * on a cell then leads to ShowDetail or, for a locked pet, to the notice callback. Closing only
 * hides the nodes, so Show may be called again and clears what the last showing left. Most parts
 * are optional and are skipped where the scene lacks them.
 */
#include "app/TrelixHandbookView.h"

#include "data/TrelixCollectionData.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixUI.h"

#include <cmath>

namespace TrelixPort {

using engine::Node;
using engine::Vec2;
namespace Paths = ScenePaths::Handbook;
namespace Cell = ScenePaths::Handbook::Cell;

namespace {

// The anchored position is the pivot's offset from the anchors, so both are set before it.
void Centre(Node& node, Vec2 position) {
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.SetPivot({0.5f, 0.5f});
    node.SetAnchoredPosition(position);
}

// Hides the authored part at path, if the scene has it.
void Hide(Node* root, std::string_view path) {
    if (Node* node = root ? root->FindPath(path) : nullptr) node->SetActive(false);
}

// Labels laid out by code sit at their given place whatever the authored text had.
engine::Text* PlacedLabel(Node* root, std::string_view path, const std::string& value, Vec2 size,
                          float fontSize, Vec2 position, engine::Color color) {
    // Callers check that the label exists before they come here, because the result is used
    // without a test.
    engine::Text* text =
        TrelixCocosWidgets::Label(root, path, value, size, fontSize, engine::TextAlignment::MiddleCenter);
    Centre(text->GetNode(), position);
    text->SetColor(color);
    return text;
}

} // namespace

void TrelixHandbookView::Show(Notice notice) {
    _notice = std::move(notice);
    Node& node = GetNode();
    node.SetActive(true);
    node.SetAsLastSibling();
    TrelixUI::SetLayer(&node, TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
    node.Stretch();

    _detail = node.FindPath(Paths::Detail);
    if (_detail) _detail->SetActive(false);
    PrepareMask(node.FindPath(Paths::Mask));
    if (Node* detailMask = node.FindPath(Paths::DetailMask)) {
        _detail->Stretch(); // the detail covers the screen as its backdrop does
        PrepareMask(detailMask);
    }

    // PrepareMask has already given the backdrop a picture that takes presses, so a tap beside the
    // window closes the handbook.
    TrelixCocosWidgets::Bind(&node, Paths::Mask, [this] { Close(); });
    TrelixCocosWidgets::Bind(&node, Paths::Close, [this] { Close(); });
    if (_detail) {
        TrelixCocosWidgets::Bind(&node, Paths::DetailMask, [this] { CloseDetail(); });
        TrelixCocosWidgets::Bind(&node, Paths::DetailClose, [this] { CloseDetail(); });
    }

    Hide(&node, Paths::Types);
    if (Node* plank = node.FindPath(Paths::TitlePlank)) {
        Hide(&node, Paths::TitleArt);
        // The title stays on the plank after closing. Finding it by name keeps a second showing
        // from adding another.
        if (!plank->Find("CollectionTitle")) {
            TrelixUI::Text("CollectionTitle", plank,
                           {.value = engine::Strings::Get("handbook.title"),
                            .fontSize = 42,
                            .color = {0.4f, 0.16f, 0.05f, 1},
                            .size = {310, 75},
                            .position = {0, 8},
                            .bold = true});
        }
    }
    if (Node* tip = node.FindPath(Paths::Progress)) {
        tip->SetActive(true);
        tip->SetAnchoredPosition({0, 305});
        if (node.FindPath(Paths::ProgressLabel))
            TrelixCocosWidgets::Label(
                &node, Paths::ProgressLabel,
                engine::Strings::Format("handbook.progress",
                                        {{"collected", std::to_string(TrelixSave::CollectedPets())},
                                         {"total", std::to_string(TrelixCollectionData::Items().size())}}),
                {350, 40}, 27, engine::TextAlignment::MiddleCenter);
    }
    BuildGrid();
    TrelixUI::FitInParent(node.FindPath(Paths::Frame));
}

// Turns the node into a dark backdrop over its whole parent. As a raycast target it catches
// presses that would otherwise reach what lies behind it. A null node is allowed, since the scene
// may lack the part.
void TrelixHandbookView::PrepareMask(Node* node) {
    if (!node) return;
    node->Stretch();
    auto* image = node->GetOrAddComponent<engine::Image>();
    image->SetSprite(TrelixUI::WhiteSprite());
    image->SetColor({0, 0, 0, 0.65f});
    image->SetRaycastTarget(true);
}

void TrelixHandbookView::BuildGrid() {
    Node* owner = GetNode().FindPath(Paths::List);
    Node* viewport = GetNode().FindPath(Paths::ListView);
    Node* content = GetNode().FindPath(Paths::ListContent);
    if (!content) return;
    Hide(viewport, "dessert");
    Hide(viewport, "building");
    Node* templ = GetNode().FindPath(Paths::CellTemplate);
    if (templ) templ->SetActive(false);
    // Cells of an earlier showing go at once: deactivated now, deleted at the end of the frame.
    for (int i = content->ChildCount() - 1; i >= 0; --i)
        if (Node* old = content->Child(i); old != templ) {
            old->SetActive(false);
            // The old cells live until the end of the frame, so they give up their names; a search
            // for "Pet_1" in the meantime finds the new cell.
            old->SetName(old->Name() + "_old");
            engine::Destroy(old);
        }

    const auto& items = TrelixCollectionData::Items();
    // Two cells to a row, rounded up: 7 pets need (7 + 1) / 2 = 4 rows, the last one half filled.
    const int rows = (static_cast<int>(items.size()) + 1) / 2;
    TrelixCocosWidgets::TopContent(content, 435, rows * RowHeight - 5);
    engine::ScrollRect* scroll = TrelixCocosWidgets::Scroll(owner, viewport, content);
    // 1 is the top of the list, so every showing opens at the first row, which is also where the
    // guide hand expects it.
    scroll->SetVerticalNormalizedPosition(1);
    FollowListWithGuideHand(scroll, content);
    if (!templ) return;

    const int collected = TrelixSave::CollectedPets();
    for (const TrelixCollectionItem& item : items) {
        // Pets are collected in the order of their ids, so one count says it all: with 3
        // collected, ids 1 to 3 are owned and 4 onwards are locked.
        const bool owned = item.id <= collected;
        // The template was switched off above, so the copy is switched on explicitly, once it is
        // named and placed.
        Node* cell = Node::Instantiate(*templ, content);
        cell->SetName("Pet_" + std::to_string(item.id));
        cell->SetAnchors({0.5f, 1}, {0.5f, 1});
        cell->SetPivot({0.5f, 0.5f});
        cell->SetLocalScale(1);
        // Odd ids go left and even ones right, two to a row: id 5 is on the left in row (5 - 1) /
        // 2 = 2, counted from 0. The ids must run from 1 without gaps, because the content's
        // height is reckoned from the number of items.
        cell->SetAnchoredPosition({item.id % 2 ? -CellWidth / 2 : CellWidth / 2,
                                   -107.5f - static_cast<float>((item.id - 1) / 2) * RowHeight});
        cell->SetActive(true);

        // Only the cell's own picture takes taps, so a press anywhere on it reaches the cell.
        for (auto* graphic : cell->GetComponentsInChildren<engine::Graphic>(engine::Inactive::Include))
            graphic->SetRaycastTarget(false);
        if (Node* plate = cell->FindPath(Cell::NamePlate)) {
            Centre(*plate, {0, -65});
            plate->SetActive(owned);
            if (cell->FindPath(Cell::Name))
                PlacedLabel(cell, Cell::Name, item.ShownName(), {160, 38}, 22, {0, 0},
                            {0.35f, 0.15f, 0.05f, 1});
        }
        if (Node* pet = cell->FindPath(Cell::Pet)) {
            TrelixCocosWidgets::Picture(cell, Cell::Pet, item, {150, 125});
            Centre(*pet, {0, 15});
            pet->SetActive(owned);
        }
        if (Node* cover = cell->FindPath(Cell::Lock)) {
            // The lock cover is the opposite of the name plate and the picture, so a cell shows
            // either the pet or the lock.
            cover->SetActive(!owned);
            if (Node* plate = cell->FindPath(Cell::LockPlate)) {
                Centre(*plate, {0, -65});
                if (cell->FindPath(Cell::LockLabel))
                    PlacedLabel(cell, Cell::LockLabel, engine::Strings::Get("handbook.locked"), {160, 38}, 22,
                                {0, 0}, {0.4f, 0.4f, 0.4f, 1});
            }
        }
        Hide(cell, Cell::Share);
        const int id = item.id;
        TrelixCocosWidgets::Bind(cell, "", [this, id] {
            // The count is read again on the press, so the answer follows the save and not the
            // state the cell was drawn in.
            if (id > TrelixSave::CollectedPets()) {
                if (_notice) _notice(engine::Strings::Get(LockedNotice));
                return;
            }
            for (const auto& pet : TrelixCollectionData::Items())
                if (pet.id == id) return ShowDetail(pet);
        });
    }
}

void TrelixHandbookView::FollowListWithGuideHand(engine::ScrollRect* scroll, Node* content) {
    // The hand points at the first row: it shows only while the list is at its top (the content's
    // top edge on the viewport's), never at whatever pet has scrolled under it.
    engine::Ref<Node> hand = GetNode().FindPath(Paths::GuideHand);
    if (!hand) return;
    hand->SetActive(true);
    // The previous showing's listener is removed while _scroll and _handListener still refer to
    // it. Without this, every showing would add one more.
    if (_scroll) _scroll->OnValueChanged().RemoveListener(_handListener);
    _scroll = scroll;
    _handListener = scroll->OnValueChanged().AddListener([hand, list = engine::Ref<Node>(content)](Vec2) {
        // The content's y grows as the list scrolls up. Pulling the list down past its top makes y
        // negative, which keeps the hand visible.
        if (hand && list) hand->SetActive(list->AnchoredPosition().y <= HandShownWithin);
    });
}

void TrelixHandbookView::ShowDetail(const TrelixCollectionItem& item) {
    // Ends the breathing of a pet shown before, so that two routines never animate the same
    // picture.
    CloseDetail();
    if (!_detail) return;
    _detail->SetActive(true);
    _detail->SetAsLastSibling();
    Node* frame = GetNode().FindPath(Paths::DetailFrame);
    if (!frame) return;
    // Starts from full scale, so the fitting at the end does not build on that of an earlier
    // showing.
    frame->SetLocalScale(1);
    const engine::Rect box = frame->GetRect();
    // The parts are laid out as shares of the frame. With h = 1000 the name is centred at 350 and
    // the picture's box, 250 high, at 150; the box ends at 275, below the name's lower edge at
    // 320.
    const float w = box.width, h = box.height;
    Node& root = GetNode();
    if (root.FindPath(Paths::DetailName))
        PlacedLabel(&root, Paths::DetailName, item.ShownName(), {460, 60}, 36, {0, 0.35f * h},
                    {0.4f, 0.16f, 0.05f, 1});
    Node* pet = root.FindPath(Paths::DetailPet);
    if (pet) {
        TrelixCocosWidgets::Picture(&root, Paths::DetailPet, item, {0.5f * w, 0.25f * h});
        Centre(*pet, {0, 0.15f * h});
    }
    if (root.FindPath(Paths::DetailDescription))
        TrelixCocosWidgets::CollectionDescription(&root, Paths::DetailDescription, item.ShownDescription(),
                                                  {0.78f * w, 0.28f * h}, {0, -0.12f * h});
    Hide(&root, Paths::DetailShare);
    TrelixUI::FitInParent(frame);
    // The handle is kept so that CloseDetail can stop this one routine.
    if (pet) _breathing = StartRoutine(Breathe(pet));
}

// Harmless when nothing is open, which lets ShowDetail and Close call it unconditionally.
void TrelixHandbookView::CloseDetail() {
    if (_breathing) StopRoutine(_breathing);
    _breathing = {};
    if (_detail) _detail->SetActive(false);
}

bool TrelixHandbookView::DetailOpen() const {
    // Asks only for the panel's own switch, not its parents'. Close therefore goes through
    // CloseDetail, or a hidden handbook would still report an open detail.
    return _detail && _detail->ActiveSelf();
}

void TrelixHandbookView::Close() {
    CloseDetail();
    GetNode().SetActive(false);
}

} // namespace TrelixPort
