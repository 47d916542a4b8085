#include "ui/TrelixTmpFontBinder.h"

#include "data/TrelixScenePaths.h"
#include "engine/ui/Text.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

namespace {
// The main scene's combo counter, wherever its scene puts the top bar.
bool IsComboCounter(const engine::Node& node) {
    constexpr std::string_view counter = ScenePaths::Main::ComboNumber;
    if (node.Name() != ScenePaths::NameOf(counter)) return false;
    const std::string path = node.Path();
    return path.ends_with(counter) &&
           (path.size() == counter.size() || path[path.size() - counter.size() - 1] == '/');
}
} // namespace

void TrelixTmpFontBinder::Apply() {
    if (IsComboCounter(GetNode())) return;
    auto* text = GetComponent<engine::Text>();
    const auto& font = TrelixUI::Font();
    if (text && font) text->SetFont(font);
}

} // namespace TrelixPort
