#pragma once
// TrelixTmpFontBinder: gives the text on its node the game's Chinese font, when created and each
// time it is enabled (a text whose font changed while hidden gets it back when shown). The HUD's
// combo counter ("top/combonode/num") keeps its authored font.

#include "engine/core/Component.h"

#include <memory>

namespace TrelixPort {

class TrelixTmpFontBinder : public engine::Component {
public:
    // Applies the game font now (what enabling does).
    void Apply();
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<TrelixTmpFontBinder>();
    }

protected:
    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
};

} // namespace TrelixPort
