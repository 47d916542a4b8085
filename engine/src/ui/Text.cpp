/*
 * Turns a string and its settings into textured glyph quads for the UI mesh. Setters store a
 * changed value and mark both layout and vertices dirty; the layout itself is computed when Layout
 * is next called, usually while the mesh is filled. The font in use is the assigned one or the
 * default, looked up each time. Deserialize writes the fields directly and marks everything dirty
 * once at the end.
 */
#include "engine/ui/Text.h"

#include "engine/assets/Strings.h"
#include "engine/render/Texture.h"
#include "engine/scene/SerializedFields.h"
#include "engine/text/Font.h"

namespace engine {

namespace {

// How far bold grows the strokes, in pixels at the sampling size (the shader dilates the field).
constexpr float BoldDilationPixels = 1.7f;

} // namespace

Text::Text() {
    SetColor(Color::White());
}

// --- Properties ----------------------------------------------------------------------------------

void Text::SettingsChanged() {
    // Both marks are needed: the first makes Layout compute again, the second asks for the mesh to
    // be refilled from it.
    _layoutDirty = true;
    SetVerticesDirty();
}

void Text::SetText(std::string text) {
    // Setting an equal value returns early here and in the setters below, so code may set the same
    // text each frame without causing a new layout.
    if (_text == text) return;
    _text = std::move(text);
    SettingsChanged();
}

void Text::SetTextId(std::string id) {
    // The id is looked up now and the result stored as plain text. SetText itself leaves _textId
    // alone, so a later direct SetText keeps the old id.
    SetText(Strings::Get(id));
    _textId = std::move(id);
}

void Text::SetFont(std::shared_ptr<FontAsset> font) {
    if (_font == font) return;
    _font = std::move(font);
    SettingsChanged();
}

FontAsset& Text::ResolvedFont() const {
    // A null _font means the default font, so measuring and drawing work before a font is
    // assigned.
    return _font ? *_font : *FontAsset::Default();
}

void Text::SetFontSize(float size) {
    if (_settings.fontSize == size) return;
    _settings.fontSize = size;
    SettingsChanged();
}

void Text::SetAlignment(TextAlignment alignment) {
    if (_settings.alignment == alignment) return;
    _settings.alignment = alignment;
    SettingsChanged();
}

void Text::SetWordWrapping(bool wrap) {
    if (_settings.wrap == wrap) return;
    _settings.wrap = wrap;
    SettingsChanged();
}

void Text::SetOverflow(TextOverflow overflow) {
    if (_settings.overflow == overflow) return;
    _settings.overflow = overflow;
    SettingsChanged();
}

void Text::SetAutoSize(bool autoSize) {
    if (_settings.autoSize == autoSize) return;
    _settings.autoSize = autoSize;
    SettingsChanged();
}

void Text::SetAutoSizeRange(float minSize, float maxSize) {
    if (_settings.minSize == minSize && _settings.maxSize == maxSize) return;
    _settings.minSize = minSize;
    _settings.maxSize = maxSize;
    SettingsChanged();
}

void Text::SetStyle(FontStyle style) {
    // Weight is kept as a single flag, so any style other than Bold counts as normal.
    const bool bold = style == FontStyle::Bold;
    if (_settings.bold == bold) return;
    _settings.bold = bold;
    SettingsChanged();
}

void Text::SetLineSpacing(float spacing) {
    if (_settings.lineSpacing == spacing) return;
    _settings.lineSpacing = spacing;
    SettingsChanged();
}

void Text::SetCharacterSpacing(float spacing) {
    if (_settings.characterSpacing == spacing) return;
    _settings.characterSpacing = spacing;
    SettingsChanged();
}

void Text::SetMargins(TextMargins margins) {
    if (_settings.margins == margins) return;
    _settings.margins = margins;
    SettingsChanged();
}

// --- Layout --------------------------------------------------------------------------------------

const TextLayoutResult& Text::Layout() {
    const Rect rect = GetNode().GetRect();
    // The rectangle is compared as well because a node can be resized without any setter here
    // being called. The returned reference is to the cached member, and a later recomputation
    // overwrites it.
    if (_layoutDirty || !(rect == _layoutRect)) {
        _layout = TextLayout::Layout(ResolvedFont(), _text, rect, _settings);
        _layoutRect = rect;
        _layoutDirty = false;
    }
    return _layout;
}

float Text::PreferredWidth() {
    // No width is passed, unlike in PreferredHeight, which passes the node's current width. The
    // height therefore depends on the node's width being settled first.
    return TextLayout::PreferredSize(ResolvedFont(), _text, _settings).x;
}

float Text::PreferredHeight() {
    return TextLayout::PreferredSize(ResolvedFont(), _text, _settings, GetNode().GetRect().width).y;
}

Vec2 Text::GetPreferredValues(std::string_view text) {
    // Measures another string with this text's font and settings, leaving the stored text and
    // cached layout untouched.
    return TextLayout::PreferredSize(ResolvedFont(), text, _settings);
}

Texture* Text::MainTexture() const {
    Texture* atlas = ResolvedFont().Atlas(0);
    // White stands in when the font has no first atlas, so the result is not null for that reason.
    return atlas ? atlas : Texture::White().get();
}

void Text::OnPopulateMesh(Mesh& mesh) {
    const TextLayoutResult& layout = Layout();
    FontAsset& font = ResolvedFont();
    // Converts the pixel growth into a fraction of twice the font's padding. With a padding of 8,
    // bold gives 1.7 / 16, about 0.106; normal text gives 0.
    const float dilate = _settings.bold ? BoldDilationPixels / (2.0f * float(font.Settings().padding)) : 0.0f;
    const Color32 color = VertexColor();
    for (const PlacedGlyph& g : layout.glyphs) {
        // Set for each glyph because glyphs of one text may lie in different atlases of the font.
        mesh.SetTexture(font.Atlas(g.atlas), Material::DistanceField);
        UIVertex q[4];
        // The corners run around the quad: minimum, then maximum y, then both maxima, then maximum
        // x. Each uv takes its minimum or maximum on the same axes as its position, so changing
        // one without the other would twist or mirror the glyph.
        q[0].position = g.quad.Min();
        q[0].uv = g.uvMin;
        q[1].position = {g.quad.x, g.quad.y + g.quad.height};
        q[1].uv = {g.uvMin.x, g.uvMax.y};
        q[2].position = g.quad.Max();
        q[2].uv = g.uvMax;
        q[3].position = {g.quad.x + g.quad.width, g.quad.y};
        q[3].uv = {g.uvMax.x, g.uvMin.y};
        for (auto& v : q) {
            v.color = color;
            v.dilate = dilate;
        }
        mesh.AddQuad(q);
    }
}

// --- Scene data ----------------------------------------------------------------------------------

void Text::Deserialize(SerializedFields& f) {
    ReadGraphicFields(f);
    f.Read("text", _text);
    // A text named by id shows the string table's entry; its own text is the fallback.
    if (f.Read("textId", _textId) && !_textId.empty()) _text = Strings::Get(_textId, _text);
    std::string fontPath;
    // A missing or empty path leaves the current font in place.
    if (f.ReadResourcePath("font", fontPath) && !fontPath.empty()) _font = FontAsset::ForResource(fontPath);
    f.Read("fontSize", _settings.fontSize);
    int alignment = static_cast<int>(_settings.alignment);
    if (const nlohmann::json* a = f.Find("alignment"); a && a->is_number_integer()) {
        f.Read("alignment", alignment);
        // Numbers 0 to 8 convert directly to the enum. Others, such as 9 or -1, become
        // MiddleCenter rather than an invalid enum value. Anything that is not an integer goes to
        // the named form below.
        _settings.alignment =
            alignment >= 0 && alignment <= 8 ? TextAlignment(alignment) : TextAlignment::MiddleCenter;
    } else {
        f.ReadEnum("alignment", _settings.alignment,
                   {{"UpperLeft", TextAlignment::UpperLeft},
                    {"UpperCenter", TextAlignment::UpperCenter},
                    {"UpperRight", TextAlignment::UpperRight},
                    {"MiddleLeft", TextAlignment::MiddleLeft},
                    {"MiddleCenter", TextAlignment::MiddleCenter},
                    {"MiddleRight", TextAlignment::MiddleRight},
                    {"LowerLeft", TextAlignment::LowerLeft},
                    {"LowerCenter", TextAlignment::LowerCenter},
                    {"LowerRight", TextAlignment::LowerRight}});
    }
    f.Read("wordWrapping", _settings.wrap);
    f.ReadEnum("overflow", _settings.overflow,
               {{"Overflow", TextOverflow::Overflow},
                {"Truncate", TextOverflow::Truncate},
                {"Ellipsis", TextOverflow::Ellipsis}});
    f.Read("autoSize", _settings.autoSize);
    f.Read("minSize", _settings.minSize);
    f.Read("maxSize", _settings.maxSize);
    f.Read("bold", _settings.bold);
    // Read after "bold", so when both are given and the style is recognised, "fontStyle" decides.
    FontStyle style = Style();
    if (f.ReadEnum("fontStyle", style, {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}}))
        _settings.bold = style == FontStyle::Bold;
    f.Read("lineSpacing", _settings.lineSpacing);
    f.Read("characterSpacing", _settings.characterSpacing);
    std::vector<float> margins;
    if (f.Read("margins", margins)) {
        // The order is left, top, right, bottom. A list of any other length is reported and the
        // margins stay as they were.
        if (margins.size() == 4)
            _settings.margins = {margins[0], margins[1], margins[2], margins[3]};
        else
            f.Fail("margins", "expected [left, top, right, bottom]");
    }
    // The reads above bypass the setters, so the change has to be announced here.
    SettingsChanged();
}

std::unique_ptr<Component> Text::Clone() const {
    auto copy = std::make_unique<Text>();
    copy->CopyGraphicSettings(*this);
    copy->_text = _text;
    copy->_textId = _textId;
    copy->_font = _font;
    copy->_settings = _settings;
    // The cached layout is not copied; the clone computes its own for its own node. The font is
    // shared between the two, not duplicated.
    copy->SettingsChanged();
    return copy;
}

} // namespace engine
