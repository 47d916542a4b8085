/*
 * Puts the shared game font on the node's own text, doing nothing when either is absent.
 */
#include "ui/TrelixTmpFontBinder.h"

#include "engine/ui/Text.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

namespace {
bool IsComboCounter(const engine::Node& node) {
    // Each ancestor is tested for null, since a node near the root may lack them.
    const engine::Node* combo = node.Parent();
    const engine::Node* top = combo ? combo->Parent() : nullptr;
    return node.Name() == "num" && combo && combo->Name() == "combonode" && top && top->Name() == "top";
}
} // namespace

void TrelixTmpFontBinder::Apply() {
    if (IsComboCounter(GetNode())) return;
    auto* text = GetComponent<engine::Text>();
    const auto& font = TrelixUI::Font();
    if (text && font) text->SetFont(font);
}

} // namespace TrelixPort
