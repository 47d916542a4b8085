// trelix-colour-vision IN.png OUT.png: writes the picture as a player with deuteranopia sees it
// (engine::testing::ColourVision), to look at a screen through that player's eyes.
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/ColourVision.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"A picture as a player with deuteranopia sees it (Machado et al. 2009, severity 1.0)"};
    std::string in, out;
    app.add_option("in", in, "the PNG or JPEG to read")->required();
    app.add_option("out", out, "the PNG to write")->required();
    // Returns from main on a bad command line or --help; in and out are filled only once this has
    // run.
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto picture = engine::Texture::LoadFile(in, &error);
    if (!picture) {
        std::fprintf(stderr, "trelix-colour-vision: cannot read \"%s\": %s\n", in.c_str(), error.c_str());
        return 1;
    }
    // Four bytes a pixel (RGBA). Converting the width first makes the whole product a size_t, so a
    // large picture does not overflow int.
    const std::size_t bytes = std::size_t(picture->Width()) * picture->Height() * 4;
    // The filter changes the bytes in place, so it works on a copy of the texture's pixels.
    std::vector<std::uint8_t> rgba(picture->Pixels(), picture->Pixels() + bytes);
    engine::testing::ColourVision::SimulateDeuteranopia(rgba);
    // The filter changes colours only, so the picture's own width and height still describe the
    // buffer.
    if (!engine::WritePng(out, rgba, picture->Width(), picture->Height(), &error)) {
        std::fprintf(stderr, "trelix-colour-vision: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
