/*
 * Decodes UTF-8 into code points and turns code points into distance-field glyphs packed in atlas
 * textures. A Font owns a FreeType face and the bytes behind it; a FontAsset samples that face at
 * one size and caches the results. GetGlyph looks among the cached glyphs, then among those known
 * to be missing, and only then calls Rasterise, which renders the coverage, gets a cell from
 * Allocate and writes the field there. The render result lives in the face's one glyph slot, so it
 * has to be used before another glyph is loaded.
 */
#include "engine/text/Font.h"

#include "engine/assets/Files.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/render/Texture.h"
#include "engine/text/DistanceField.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <iterator>
#include <map>

namespace engine {

// --- UTF-8 ---------------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. Any other byte from 0x80 up, such as a stray continuation byte, gives -1
        // and counts as malformed.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The mask strips the length bits: for one extra byte 0x3F >> 1 leaves five payload bits.
        // C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = U+00E9.
        char32_t cp = extra <= 0 ? c : char32_t(c & (0x3F >> extra));
        // A sequence cut off by the end of the string is rejected here, before s[i + k] could read
        // past it.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the next possible lead byte. A
        // trailing E2 82 therefore yields two replacement characters.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The size of the code point picks one to four bytes, each continuation byte carrying six bits.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// --- Font ------------------------------------------------------------------------------------------

namespace {

// Initialises FreeType on first use. A failure is remembered as null, so later calls don't try
// again.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

} // namespace

struct Font::Impl {
    std::vector<unsigned char> bytes; // FreeType reads the face from this memory for its whole life
    FT_Face face{nullptr};
    // A destructor's body runs before the members are destroyed, so the face is closed while its
    // bytes still exist.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Defaulted here, where Impl is a complete type and can be deleted.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, int faceIndex, std::string* error) {
    FT_Library lib = Library();
    if (!lib) {
        if (error) *error = "FreeType could not be initialised";
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_impl = std::make_unique<Impl>();
    // The bytes must reach their final owner before the face is opened, because FreeType keeps
    // pointing into them.
    font->_impl->bytes = std::move(bytes);
    auto& data = font->_impl->bytes;
    if (FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()), faceIndex,
                           &font->_impl->face) != 0) {
        // Keeps ~Impl from closing a face that was never opened.
        font->_impl->face = nullptr;
        if (error) *error = "not a font file, or no face " + std::to_string(faceIndex);
        return nullptr;
    }
    FT_Face face = font->_impl->face;
    // Glyphs are rendered from outlines, and Create divides by units_per_EM, which only scalable
    // faces define.
    if (!FT_IS_SCALABLE(face)) {
        if (error) *error = "the font has no outlines";
        return nullptr;
    }
    // HasCharacter and Rasterise look glyphs up by Unicode code point, which relies on this
    // character map.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->_family = face->family_name ? face->family_name : "";
    return font;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& file, int faceIndex, std::string* error) {
    auto bytes = Files::ReadAll(file, error);
    if (!bytes) return nullptr;
    std::string reason;
    // The reason goes to a local string first so that the path can be put in front of it.
    auto font = FromBytes(std::move(*bytes), faceIndex, &reason);
    if (!font && error) *error = file + ": " + reason;
    return font;
}

// Index 0 is the face's "missing glyph", so any other index means that the character is mapped.
bool Font::HasCharacter(char32_t codepoint) const {
    return _impl && _impl->face && FT_Get_Char_Index(_impl->face, codepoint) != 0;
}

void RegisterFontLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader<Font>({".otf", ".ttf", ".ttc"},
                                    [](const std::string& file) -> std::shared_ptr<Asset> {
                                        std::string error;
                                        // Face 0 is taken, so a .ttc collection loaded as a
                                        // resource gives its first font.
                                        auto font = Font::LoadFile(file, 0, &error);
                                        if (!font) Log::Error("Font could not be read: " + error);
                                        return font;
                                    });
}

// --- FontAsset -------------------------------------------------------------------------------------

FontAsset::~FontAsset() = default;

// Never returns null: without a font the asset has made-up metrics and every glyph counts as
// missing.
std::shared_ptr<FontAsset> FontAsset::Create(std::shared_ptr<Font> font, FontAssetSettings settings) {
    std::shared_ptr<FontAsset> asset(new FontAsset());
    settings.samplingSize = std::max(settings.samplingSize, 4);
    // The padding becomes the spread that CoverageToDistanceField divides by, so it can't be 0.
    settings.padding = std::max(settings.padding, 1);
    settings.atlasWidth = std::max(settings.atlasWidth, 64);
    settings.atlasHeight = std::max(settings.atlasHeight, 64);
    // Has to come before the font is moved into the asset below.
    if (settings.name.empty()) settings.name = font ? font->FamilyName() : "Empty";
    asset->_settings = std::move(settings);
    asset->_font = std::move(font);
    if (asset->_font) {
        FT_Face face = asset->_font->GetImpl().face;
        // Converts design units to pixels at the sampling size. With 1000 units an em and size 50
        // the scale is 0.05, so an ascender of 880 becomes 44 and a descender of -120 becomes -6.
        float scale = float(asset->_settings.samplingSize) / float(face->units_per_EM);
        asset->_ascender = face->ascender * scale;
        asset->_descender = face->descender * scale;
        // The font's own line height is raised if it is less than ascender to descender, 50 in
        // that example.
        asset->_lineHeight = std::max(face->height * scale, asset->_ascender - asset->_descender);
    } else {
        asset->_ascender = asset->_settings.samplingSize * 0.8f;
        asset->_descender = -asset->_settings.samplingSize * 0.2f;
        asset->_lineHeight = float(asset->_settings.samplingSize);
    }
    return asset;
}

namespace {
// The fonts the engine shares: the game's default, the system fallback and the assets of font
// resources named by scene data. Released at shutdown (FrameLoop) and between tests.
struct SharedFonts {
    std::shared_ptr<FontAsset> chosen;
    std::shared_ptr<FontAsset> fallback;
    // The transparent comparator lets ForResource search with a string_view without building a
    // string.
    std::map<std::string, std::shared_ptr<FontAsset>, std::less<>> byResource;
};
SharedFonts& Shared() {
    static SharedFonts fonts;
    return fonts;
}
StaticReset s_resetShared([] { FontAsset::ReleaseShared(); });

// Falls back to an asset without a font when no candidate opens, so callers get a usable object
// either way.
std::shared_ptr<FontAsset> LoadFallback() {
    struct Candidate {
        const char* file;
        int face;
    };
    // Android first, then common Debian packages; the first that opens wins.
    const Candidate candidates[] = {
        {"/system/fonts/NotoSansCJK-Regular.ttc", 2},
        {"/system/fonts/DroidSansFallback.ttf", 0},
        // Noto before Droid: Droid Sans Fallback has no Latin letters or digits.
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
        {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    };
    for (const auto& c : candidates) {
        if (auto font = Font::LoadFile(c.file, c.face)) {
            FontAssetSettings settings;
            settings.name = "Default (" + font->FamilyName() + ")";
            return FontAsset::Create(font, settings);
        }
    }
    Log::Once(LogLevel::Warning, "font-default-missing",
              "No default font is installed; texts without a font draw nothing.");
    FontAssetSettings settings;
    settings.name = "Default (empty)";
    return FontAsset::Create(nullptr, settings);
}
} // namespace

// Passing null brings back the system fallback.
void FontAsset::SetDefault(std::shared_ptr<FontAsset> asset) {
    Shared().chosen = std::move(asset);
}

std::shared_ptr<FontAsset> FontAsset::Default() {
    auto& shared = Shared();
    if (shared.chosen) return shared.chosen;
    // The result is kept even when it is the empty asset, so the candidate files aren't probed on
    // every call.
    if (!shared.fallback) shared.fallback = LoadFallback();
    return shared.fallback;
}

std::shared_ptr<FontAsset> FontAsset::ForResource(std::string_view path) {
    auto& fonts = Shared().byResource;
    if (auto it = fonts.find(path); it != fonts.end()) return it->second;
    auto font = Resources::Load<Font>(path);
    // A failed load isn't stored, so the next call for this path asks Resources again.
    if (!font) return nullptr;
    FontAssetSettings settings;
    settings.name = std::string(path);
    auto asset = FontAsset::Create(font, settings);
    fonts.emplace(std::string(path), asset);
    return asset;
}

// Drops only the shared references; an asset still held elsewhere lives on. The next Default()
// searches for a fallback again.
void FontAsset::ReleaseShared() {
    Shared() = SharedFonts{};
}

Texture* FontAsset::Atlas(int index) const {
    return index >= 0 && index < AtlasCount() ? _atlases[index].texture.get() : nullptr;
}

const Glyph* FontAsset::GetGlyph(char32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return &it->second;
    // A code point that failed once is answered from this record, without another render attempt.
    if (_missing.count(codepoint)) return nullptr;
    return Rasterise(codepoint);
}

// Returns how many glyphs were newly made. Rasterise files each code point as cached or missing,
// so a repeated character counts once: "aab" on an empty asset gives 2 if the font has both.
int FontAsset::AddCharacters(std::string_view utf8) {
    int added = 0;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (HasGlyphCached(c) || _missing.count(c)) continue;
        if (Rasterise(c)) ++added;
    }
    return added;
}

namespace {

// The glyph's anti-aliased coverage in the face's glyph slot, at `size` pixels an em.
bool RenderCoverage(FT_Face face, FT_UInt index, int size) {
    // Set on every call because assets with different sampling sizes can share one face. A width
    // of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    return FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

// The distance field of the coverage in the face's glyph slot, into its cell at (x, y) of a page.
void WriteField(FT_Face face, int padding, Texture& page, int x, int y, std::vector<float>& scratch) {
    const FT_Bitmap& bmp = face->glyph->bitmap;
    const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
    // The cell is the bitmap plus padding on all four sides, the size CoverageToDistanceField
    // fills: a 20x30 bitmap with padding 5 takes 30x40.
    const Texture::Region cell = page.Write(x, y, w + 2 * padding, h + 2 * padding);
    CoverageToDistanceField(bmp.buffer, w, h, bmp.pitch, padding, cell.pixels, cell.stride, scratch);
}

} // namespace

// Packs cells on shelves, rows of fixed height that fill from left to right. On failure x and y
// are left untouched.
bool FontAsset::AllocateIn(AtlasPage& page, int w, int h, int& x, int& y) {
    const int W = _settings.atlasWidth, H = _settings.atlasHeight;
    // Best shelf: tall enough, not much taller (keeps rows of CJK glyphs dense), with room left.
    Shelf* best = nullptr;
    // A cell 30 high accepts shelves from 30 to 42 high and takes the lowest of them.
    for (auto& shelf : page.shelves)
        if (shelf.height >= h && shelf.height <= h + h / 3 + 2 && shelf.x + w <= W &&
            (!best || shelf.height < best->height))
            best = &shelf;
    if (!best) {
        if (page.nextY + h > H || w > W) return false;
        page.shelves.push_back({page.nextY, h, 0});
        // The extra row does between shelves what the empty texel does between cells.
        page.nextY += h + 1;
        best = &page.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w + 1; // one empty texel between cells keeps bilinear sampling inside each glyph
    return true;
}

// Tries the pages in order of creation and opens a new one only when none has room.
bool FontAsset::Allocate(int w, int h, int& atlas, int& x, int& y) {
    for (int i = 0; i < AtlasCount(); ++i)
        if (AllocateIn(_atlases[i], w, h, x, y)) {
            atlas = i;
            return true;
        }
    // The first page is always allowed; the setting governs only further ones.
    if (!_atlases.empty() && !_settings.multipleAtlases) return false;
    AtlasPage page;
    page.texture = std::make_shared<Texture>(_settings.name + " Atlas " + std::to_string(_atlases.size()),
                                             _settings.atlasWidth, _settings.atlasHeight, TextureFormat::R8);
    // The list is shared with the remake callback below, so glyphs placed later are redrawn too.
    page.placed = std::make_shared<std::vector<PlacedGlyph>>();
    // The page lets go of its pixels once they are on the GPU; its glyphs are drawn again when a
    // new GL context needs them.
    page.texture->SetRemake([font = _font, size = _settings.samplingSize, padding = _settings.padding,
                             placed = page.placed](Texture& into) {
        std::vector<float> scratch;
        FT_Face face = font->GetImpl().face;
        // Each glyph returns to its recorded cell, which keeps the texture coordinates of cached
        // glyphs valid.
        for (const PlacedGlyph& g : *placed) {
            if (!RenderCoverage(face, g.index, size)) return false;
            WriteField(face, padding, into, g.x, g.y, scratch);
        }
        return true;
    });
    _atlases.push_back(std::move(page));
    if (!AllocateIn(_atlases.back(), w, h, x, y)) return false; // larger than an empty atlas
    atlas = AtlasCount() - 1;
    return true;
}

const Glyph* FontAsset::Rasterise(char32_t codepoint) {
    // Records the failure so that GetGlyph won't retry, and warns once for each pair of font name
    // and code point.
    auto missing = [&](const char* why) -> const Glyph* {
        _missing[codepoint] = true;
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codepoint));
        std::u32string one(1, codepoint);
        Log::Once(LogLevel::Warning, "font-glyph:" + _settings.name + ":" + hex,
                  "Font " + _settings.name + " " + why + " " + hex + " '" + EncodeUtf8(one) +
                      "'; it is skipped.");
        return nullptr;
    };
    if (!_font) return missing("has no glyph for");
    FT_Face face = _font->GetImpl().face;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0) return missing("has no glyph for");
    if (!RenderCoverage(face, index, _settings.samplingSize)) return missing("could not render");

    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    Glyph glyph;
    glyph.codepoint = codepoint;
    // FreeType gives this advance in 16.16 fixed point, so 1703936 means 26 pixels.
    glyph.advance = float(slot->linearHoriAdvance) / 65536.0f;
    const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows), p = _settings.padding;
    // A glyph without ink, such as a space, takes no atlas room but is still cached for its
    // advance.
    if (w > 0 && h > 0) {
        const int cw = w + 2 * p, ch = h + 2 * p;
        int atlas = -1, x = 0, y = 0;
        if (!Allocate(cw, ch, atlas, x, y)) return missing("has no atlas room for");
        Texture& texture = *_atlases[atlas].texture;
        WriteField(face, p, texture, x, y, _scratch);
        _atlases[atlas].placed->push_back({index, x, y});
        const float W = float(texture.Width()), H = float(texture.Height());
        glyph.atlas = atlas;
        // Left, bottom, width and height around the pen position, y upwards. With bitmap_left 2,
        // bitmap_top 30, a 20x30 bitmap and padding 5 this is {-3, -5, 30, 40}.
        glyph.plane = {float(slot->bitmap_left - p), float(slot->bitmap_top - h - p), float(cw), float(ch)};
        // Atlas rows run downwards while the plane's y runs upwards, so uvMin takes the cell's
        // last row and uvMax its first.
        glyph.uvMin = {x / W, (y + ch) / H};
        glyph.uvMax = {(x + cw) / W, y / H};
    }
    return &_glyphs.emplace(codepoint, glyph).first->second;
}

} // namespace engine
