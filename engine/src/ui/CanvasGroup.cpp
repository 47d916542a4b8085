/*
 * Answers what the CanvasGroups on a node and its ancestors allow, and when a Mask takes effect.
 * The three group queries share WalkGroups and differ only in what they gather and whether they
 * stop early.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/SerializedFields.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {

// Calls visit(group) from the node upwards until a group that ignores its parents, or until
// visit returns false.
template <typename F> void WalkGroups(const Node& node, F&& visit) {
    for (const Node* n = &node; n; n = n->Parent())
        for (const auto& c : n->Components()) {
            auto* group = AsKind<CanvasGroup>(c.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            // The group is visited before its ignore flag is tested, so its own settings still
            // count.
            if (!visit(*group) || group->IgnoreParentGroups()) return;
        }
}

} // namespace

bool CanvasGroup::AllowsInteraction(const Node& node) {
    bool allowed = true;
    // The assigned value is also the visitor's result, so the walk ends at the first group that
    // forbids interaction.
    WalkGroups(node, [&](const CanvasGroup& g) { return allowed = g.Interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
    bool allowed = true;
    WalkGroups(node, [&](const CanvasGroup& g) { return allowed = g.BlocksRaycasts(); });
    return allowed;
}

float CanvasGroup::CombinedAlpha(const Node& node) {
    float alpha = 1;
    WalkGroups(node, [&](const CanvasGroup& g) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

void CanvasGroup::Deserialize(SerializedFields& f) {
    if (f.Read("alpha", _alpha)) SetAlpha(_alpha);
    f.Read("interactable", _interactable);
    f.Read("blocksRaycasts", _blocksRaycasts);
    f.Read("ignoreParentGroups", _ignoreParentGroups);
}

// --- Mask ------------------------------------------------------------------------------------------

bool Mask::MaskEnabled() const {
    // Masking needs an active Graphic on the same node as well as the mask itself.
    if (!IsActiveAndEnabled()) return false;
    auto* g = GetComponent<Graphic>();
    return g && g->IsActiveAndEnabled();
}

bool Mask::IsRaycastLocationValid(Vec2 screenPoint) const {
    // A mask that isn't in effect rejects no point.
    if (!MaskEnabled()) return true;
    return GetNode().ContainsScreenPoint(screenPoint);
}

void Mask::Deserialize(SerializedFields& f) {
    f.Read("showMaskGraphic", _showMaskGraphic);
}

} // namespace engine
