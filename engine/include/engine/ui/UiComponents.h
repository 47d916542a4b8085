#pragma once
// The UI layer's component types by the names scene files give them (Canvas, Image, Text, Button,
// ...). UiSystem::Install registers them; a test that builds scenes without the subsystem calls
// this itself.

namespace engine {

void RegisterUiComponents();

} // namespace engine
