/*
 * Builds a waiting screen over the whole canvas and moves its bar on a little every frame. Show
 * creates the nodes, puts this view and the bar component on the same root and links them through
 * _bar and _tip. From then on Update turns elapsed time into progress, and Stop freezes the bar
 * where it stands.
 */
#include "app/TrelixLevelWaitView.h"

#include "app/TrelixLoadingView.h"
#include "engine/assets/Strings.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/TrelixBackgroundCover.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

TrelixLevelWaitView* TrelixLevelWaitView::Show(engine::Node* screen) {
    // The loading scene's parts, where that scene puts them.
    engine::Node* root = TrelixUI::Rect(NodeName, screen, {});
    root->SetAnchors({0, 0}, {1, 1});
    // Over the HUD, under the popup layer, where a fault that stops the wait is shown.
    TrelixUI::SetLayer(root, TrelixUI::BannerSortingOrder);
    TrelixBackgroundCover::Apply(
        TrelixUI::Image("bg", root, {.resourcePath = "Trelix/Backgrounds/menu", .size = {750, 1334}}));
    TrelixUI::Logo("logo", root, {0, 250}, TrelixUI::Input::PassesThrough);
    engine::Image* frame = TrelixUI::Image("loadingBar", root,
                                           {.resourcePath = "Trelix/UI/Loading/bar_bg",
                                            .size = {540, 48},
                                            .position = {0, -380},
                                            .preserveAspect = false,
                                            .input = TrelixUI::Input::PassesThrough});
    engine::Image* fill = TrelixUI::Image("bar", &frame->GetNode(),
                                          {.resourcePath = "Trelix/UI/Loading/bar_fill",
                                           .size = {522, 30},
                                           .preserveAspect = false,
                                           .input = TrelixUI::Input::PassesThrough});
    // The bar's progress is this image's fill amount, so the image must be of the Filled type,
    // growing horizontally.
    fill->SetType(engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Horizontal);
    fill->SetFillOrigin(0);
    // The fill is 522 wide and centred in the frame, so its left end lies at -522 / 2 = -261. The
    // runner starts there.
    engine::Image* runner = TrelixUI::Image("runner", &frame->GetNode(),
                                            {.resourcePath = "Trelix/UI/Loading/runner",
                                             .size = {100, 100},
                                             .position = {-261, 52},
                                             .input = TrelixUI::Input::PassesThrough});
    engine::Text* tip = TrelixUI::Text("tip", root,
                                       {.value = engine::Strings::Get("loading.level_wait"),
                                        .color = engine::Color::FromHex(0x7A3E12),
                                        .size = {500, 50},
                                        .position = {0, -440},
                                        .bold = true});

    auto* view = root->AddComponent<TrelixLevelWaitView>();
    auto* bar = root->AddComponent<TrelixLoadingView>();
    bar->Configure(fill);
    bar->runner = &runner->GetNode();
    // Comes after the fill and runner are assigned, because SetProgress does nothing without a
    // fill image.
    bar->SetProgress(0);
    view->_bar = bar;
    view->_tip = &tip->GetNode();
    return view;
}

// Nothing here clears _stopped again, so a stopped view stays stopped and a new wait needs a new
// Show.
void TrelixLevelWaitView::Stop() {
    _stopped = true;
    if (_tip) _tip->SetActive(false);
}

// Progress is t / (t + 1.5): 0.5 after 1.5 seconds, 0.75 after 4.5, 0.9 after 13.5. The divisor is
// above zero from the start. Unscaled time keeps the bar moving whatever the time scale is.
void TrelixLevelWaitView::Update() {
    if (_stopped) return;
    _elapsed += engine::Time::UnscaledDeltaTime();
    if (_bar) _bar->SetProgress(_elapsed / (_elapsed + HalfWaySeconds));
}

} // namespace TrelixPort
