// TrelixGameHud — where the HUD leaves room for the board on the screen it runs on.

#include "board/TrelixGameHud.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace TrelixPort {

void TrelixGameHud::KeepClearOfSafeArea() {
    auto* canvas = _canvas ? _canvas->GetComponent<engine::Canvas>() : nullptr;
    float pixelsPerUnit = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    engine::Application::Insets pixels = engine::Application::SafeAreaInsets();
    engine::Vec2 insets{pixels.top / pixelsPerUnit, pixels.bottom / pixelsPerUnit};
    if (insets == _safeInsets) return;
    // Moved by the change only, so the authored places stay the reference.
    const float top = insets.x - _safeInsets.x, bottom = insets.y - _safeInsets.y;
    _safeInsets = insets;
    if (_topBar) _topBar->SetAnchoredPosition(_topBar->AnchoredPosition() + engine::Vec2{0, -top});
    if (_bottomBar) _bottomBar->SetAnchoredPosition(_bottomBar->AnchoredPosition() + engine::Vec2{0, bottom});
    if (_levelArea) {
        // The level area stretches over the screen: it loses the insets at both ends.
        _levelArea->SetSizeDelta(_levelArea->SizeDelta() - engine::Vec2{0, top + bottom});
        _levelArea->SetAnchoredPosition(_levelArea->AnchoredPosition() + engine::Vec2{0, (bottom - top) / 2});
    }
}

engine::Rect TrelixGameHud::BoardRoom(const engine::Node& levelArea) const {
    engine::Rect area = levelArea.GetRect();
    float bottom = area.y;
    float top = area.y + area.height;
    if (_topBar) {
        for (engine::Vec2 corner : _topBar->WorldCorners())
            top = std::min(top, levelArea.WorldToLocal(corner).y);
    }
    if (_bottomBar) {
        for (engine::Vec2 corner : _bottomBar->WorldCorners())
            bottom = std::max(bottom, levelArea.WorldToLocal(corner).y);
    }
    return engine::Rect::MinMax({area.x, bottom}, {area.x + area.width, top});
}

} // namespace TrelixPort
