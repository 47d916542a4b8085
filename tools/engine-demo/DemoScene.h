#pragma once
// The demo scene, built in code on a 750 x 1334 reference canvas.

#include <string>

namespace demo {

// Builds the scene with the font file at `fontFile` (a TrueType/OpenType file).
void BuildScene(const std::string& fontFile);

} // namespace demo
