// TrelixApp: opening the handbook, authored (TrelixHandbookView) or procedural.
#include "app/TrelixApp.h"
#include "app/TrelixHandbookView.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/ui/Image.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

void TrelixApp::ShowCocosHandbook() {
    engine::Node* node = FindSceneTransform(ScenePaths::Start::HandbookPopup);
    if (!node) return ShowHandbook();
    node->GetOrAddComponent<TrelixHandbookView>()->Show(this);
}

void TrelixApp::ShowHandbook() {
    engine::Node* window = CreateModal(engine::Strings::Get("handbook.code_title"), {650, 990});
    const int unlocked = TrelixSave::Get(Setting::UnlockedSkins);
    for (int i = 1; i <= TrelixSave::MaxSkin; ++i) {
        const bool open = i <= unlocked;
        const engine::Vec2 at{static_cast<float>((i - 1) % 5) * 120 - 240,
                              310 - static_cast<float>((i - 1) / 5) * 160};
        engine::Image* entry = TrelixUI::Image(
            "Entry" + std::to_string(i), window,
            {.resourcePath = "Trelix/Skins/" + std::to_string(i),
             .color = open ? engine::Color::White() : engine::Color(0.08f, 0.08f, 0.08f, 0.58f),
             .size = {90, 136},
             .position = at});
        TrelixUI::Text("Number", &entry->GetNode(),
                       {.value = open ? "#" + std::to_string(i) : "?",
                        .fontSize = 18,
                        .size = {50, 28},
                        .position = {0, -57}});
    }
    TrelixUI::Text("Progress", window,
                   {.value = engine::Strings::Format(
                        "handbook.collected", {{"collected", std::to_string(unlocked)}, {"total", "25"}}),
                    .fontSize = 26,
                    .color = {0.45f, 0.16f, 0.05f, 1},
                    .size = {400, 45},
                    .position = {0, -410}});
}

} // namespace TrelixPort
