#pragma once
// Pictures of a phase for reviewing a level without playing it: the 750 x 1334 screen with the
// playable area, every animal's obstacle box where the game's fit puts it, in the colour of the
// animal it shows, with an arrow for its facing and its index in the phase's list; optionally a
// clearing order, each animal carrying the step numbers of its taps (a bump's step in red).

#include "rules/TrelixBoardRules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TrelixPort::LevelTool {

struct Picture {
    int width{0};
    int height{0};
    std::vector<std::uint8_t> rgba; // rows top first

    Picture(int w, int h, std::uint32_t rgb);
    std::uint32_t At(int x, int y) const; // 0xRRGGBB
};

struct RenderOptions {
    std::vector<int> order; // taps to show; empty: none
    std::string caption;    // written at the top (digits, capitals and a few signs)
    std::string note;       // a second line under the caption
    // A move that loses the phase, framed in purple where the animal stands when it is made,
    // with a purple line to where it takes the animal (phase units); animal -1: none.
    struct Mark {
        int animal{-1};
        engine::Vec2 from, to;
    } losing;
};

// The picture is the design screen: the level area's frame (origin at the centre, y up), which on
// that screen is the screen rectangle's space, maps to its pixels one to one.
inline constexpr int ScreenWidth = 750;
inline constexpr int ScreenHeight = 1334;

Picture RenderPhase(const LevelDefinition& level, int phaseIndex, const RenderOptions& options = {});

// The colour an animal type is drawn in: one per picture the game shows.
std::uint32_t AnimalColour(const std::string& type);

// Encodes the picture as a PNG file; false with the reason in *error.
bool WritePng(const Picture& picture, const std::string& path, std::string* error);

} // namespace TrelixPort::LevelTool
