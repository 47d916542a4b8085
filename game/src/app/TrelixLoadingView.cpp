/*
 * Shows loading progress as an image's fill amount and moves an optional runner along with it,
 * both read from the scene data.
 */
#include "app/TrelixLoadingView.h"

#include "engine/scene/SerializedFields.h"
#include "engine/ui/Image.h"

namespace TrelixPort {

void TrelixLoadingView::SetProgress(float value) {
    auto* fill = progressFill.Get();
    if (!fill) return;
    value = engine::Clamp01(value);
    fill->SetFillAmount(value);
    if (auto* r = runner.Get()) {
        const engine::Node& bar = fill->GetNode();
        engine::Vec2 at = r->AnchoredPosition();
        // Measured from the bar's middle: with a width of 400, value 0.75 puts the runner 100 to
        // the right of it.
        at.x = bar.AnchoredPosition().x + (value - 0.5f) * bar.GetRect().width;
        r->SetAnchoredPosition(at);
    }
}

float TrelixLoadingView::Progress() const {
    auto* fill = progressFill.Get();
    return fill ? fill->FillAmount() : 0.0f;
}

void TrelixLoadingView::Deserialize(engine::SerializedFields& fields) {
    fields.Read("progressFill", progressFill);
    fields.Read("runner", runner);
}

} // namespace TrelixPort
