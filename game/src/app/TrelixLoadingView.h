#pragma once
// TrelixLoadingView: the loading scene's bar. Its progress is the fill amount of progressFill,
// an image assigned in the scene data. An optional runner (a sibling of the fill) rides on the
// bar's leading edge.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace TrelixPort {

class TrelixLoadingView : public engine::Component {
public:
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::Node> runner;

    void Configure(engine::Image* fill) { progressFill = fill; }
    // Sets the bar to value clamped to [0, 1]; nothing without a fill image.
    void SetProgress(float value);
    // The shown progress (0 without a fill image).
    float Progress() const;

    void Deserialize(engine::SerializedFields& fields) override;
};

} // namespace TrelixPort
