#pragma once
// CanvasGroup: alpha, hit blocking and interactability for a whole subtree. Alpha multiplies
// down the tree (nested canvases included); a group that does not block hits lets presses fall
// through every graphic below it; a group that is not interactable makes the buttons below it
// ignore presses. A group that ignores parent groups starts afresh.

#include "engine/core/Component.h"
#include "engine/ui/UiKind.h"

namespace engine {

class CanvasGroup : public Component {
public:
    static constexpr UiKind Kind = UiKind::CanvasGroup;
    CanvasGroup() { SetKindTag(static_cast<std::uint8_t>(Kind)); }
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    // What the groups on this node and above it allow (enabled groups only).
    static bool AllowsInteraction(const Node& node);
    static bool AllowsRaycasts(const Node& node);
    static float CombinedAlpha(const Node& node);

    void Deserialize(SerializedFields& fields) override;

private:
    float _alpha{1};
    bool _interactable{true};
    bool _blocksRaycasts{true};
    bool _ignoreParentGroups{false};
};

} // namespace engine
