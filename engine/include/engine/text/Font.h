#pragma once
// Fonts. A Font is a TrueType/OpenType file (.ttf, .otf, .ttc) read by FreeType. A FontAsset is
// what texts draw with: a dynamic set of signed-distance-field glyph atlases filled the first time
// a text uses a character, so one asset can serve every Chinese text of the game.
//
// Glyph metrics are kept in pixels at the sampling size; a text at point size P scales them by
// P / samplingSize. Distance-field texels hold 0.5 on the outline, rising inside, falling outside,
// with `padding` pixels of spread on either side.

#include "engine/assets/Resources.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

class Font : public Asset {
public:
    ~Font() override;
    // Null when the file cannot be read or is not a font (the reason goes to *error).
    static std::shared_ptr<Font> LoadFile(const std::string& file, int faceIndex = 0,
                                          std::string* error = nullptr);
    static std::shared_ptr<Font> FromBytes(std::vector<unsigned char> bytes, int faceIndex = 0,
                                           std::string* error = nullptr);

    const std::string& FamilyName() const { return _family; }
    bool HasCharacter(char32_t codepoint) const;

    struct Impl;
    Impl& GetImpl() const { return *_impl; }

private:
    Font() = default;
    std::unique_ptr<Impl> _impl;
    std::string _family;
};

struct FontAssetSettings {
    std::string name;
    int samplingSize{64}; // pixels per em of the rasterised glyphs
    int padding{6};       // distance-field spread around each glyph, in pixels
    int atlasWidth{1024};
    int atlasHeight{1024};
    bool multipleAtlases{true}; // open another atlas when one is full
};

// One rasterised glyph. All lengths in pixels at the sampling size, y up from the baseline.
struct Glyph {
    char32_t codepoint{0};
    float advance{0};
    // The quad to draw (distance-field padding included), relative to the pen on the baseline.
    Rect plane;
    // Its texels: u0/v0 at the quad's lower-left corner, u1/v1 at its upper-right (v grows downwards).
    Vec2 uvMin;
    Vec2 uvMax;
    int atlas{-1}; // -1 for glyphs without ink (a space)
};

class FontAsset {
public:
    static std::shared_ptr<FontAsset> Create(std::shared_ptr<Font> font, FontAssetSettings settings = {});
    // The text renderer's fallback: a font asset over a system sans-serif when one is installed,
    // otherwise an asset without glyphs (texts then draw nothing; logged once).
    static std::shared_ptr<FontAsset> Default();
    // Makes `asset` what Default() returns (the game's font, so texts without a font of their own
    // and the engine's overlays show Chinese); null restores the system fallback.
    static void SetDefault(std::shared_ptr<FontAsset> asset);
    // The dynamic font asset of a font resource (a path under the resource root, as scene data
    // names fonts), made once per path; null when the resource is missing.
    static std::shared_ptr<FontAsset> ForResource(std::string_view path);
    // Lets go of the default, the fallback and the resource fonts (at shutdown).
    static void ReleaseShared();
    ~FontAsset();

    const std::string& Name() const { return _settings.name; }
    const FontAssetSettings& Settings() const { return _settings; }
    const std::shared_ptr<Font>& GetFont() const { return _font; }

    // Line metrics in sampling-size pixels.
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; } // negative
    float LineHeight() const { return _lineHeight; }

    // The glyph for a character, rasterised into an atlas on first use. Null when the font lacks
    // it (logged once per font and character) or every atlas is full and no more may be opened.
    const Glyph* GetGlyph(char32_t codepoint);
    // Rasterises every character of the UTF-8 text that is not yet in an atlas; returns how many
    // glyphs were added.
    int AddCharacters(std::string_view utf8);
    bool HasGlyphCached(char32_t codepoint) const { return _glyphs.count(codepoint) != 0; }

    int AtlasCount() const { return static_cast<int>(_atlases.size()); }
    Texture* Atlas(int index) const;

private:
    FontAsset() = default;
    struct Shelf {
        int y{0};
        int height{0};
        int x{0};
    };
    // A glyph of a page, by the font's glyph index, at the corner of its cell.
    struct PlacedGlyph {
        unsigned index;
        int x, y;
    };
    struct AtlasPage {
        std::shared_ptr<Texture> texture; // drawn again from `placed` for a new GL context
        std::vector<Shelf> shelves;
        int nextY{0};
        std::shared_ptr<std::vector<PlacedGlyph>> placed;
    };
    bool Allocate(int width, int height, int& atlas, int& x, int& y);
    bool AllocateIn(AtlasPage& page, int width, int height, int& x, int& y);
    const Glyph* Rasterise(char32_t codepoint);

    FontAssetSettings _settings;
    std::shared_ptr<Font> _font;
    float _ascender{0};
    float _descender{0};
    float _lineHeight{0};
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<char32_t, bool> _missing;
    std::vector<AtlasPage> _atlases;
    std::vector<float> _scratch; // distance-transform buffers, reused between glyphs
};

// Registers the resource loader for Font (.ttf, .otf, .ttc; face 0); called by FrameLoop::Startup.
// Safe to call more than once.
void RegisterFontLoader();

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

} // namespace engine
