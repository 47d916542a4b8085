// TrelixGameHud — where the HUD leaves room for the board on the screen it runs on.

#include "board/TrelixGameHud.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace TrelixPort {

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
