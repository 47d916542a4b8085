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
    // Held as a Ref: a handbook left on a screen after the app went says nothing.
    node->GetOrAddComponent<TrelixHandbookView>()->Show(
        [app = engine::Ref<TrelixApp>(this)](const std::string& message) {
            if (app) app->ShowNotice(message);
        });
}

void TrelixApp::ShowHandbook() {
    engine::Node* window = CreateModal(engine::Strings::Get("handbook.code_title"), {650, 990});
    const int unlocked = TrelixSave::Get(Setting::UnlockedSkins);
    const engine::Color brown{0.45f, 0.16f, 0.05f, 1};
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
        // Under its picture, in the gap before the next row: over it, the number hid the pet's
        // feet and a white one was lost on the cream window.
        TrelixUI::Text("Number", &entry->GetNode(),
                       {.value = open ? "#" + std::to_string(i) : "?",
                        .fontSize = 18,
                        .color = brown,
                        .size = {50, 22},
                        .position = {0, -79}});
    }
    TrelixUI::Text("Progress", window,
                   {.value = engine::Strings::Format(
                        "handbook.collected", {{"collected", std::to_string(unlocked)}, {"total", "25"}}),
                    .fontSize = 26,
                    .color = brown,
                    .size = {400, 45},
                    .position = {0, -448}});
}

} // namespace TrelixPort
