#pragma once
// The tags of the UI component types the canvas walk looks for (Component::KindTag).

#include <cstdint>

namespace engine {

enum class UiKind : std::uint8_t { None, Graphic, Mask, Canvas, CanvasGroup };

} // namespace engine
