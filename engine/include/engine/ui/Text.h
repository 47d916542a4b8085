#pragma once
// Text: a UTF-8 string laid out in the node's rectangle (see TextLayout) and drawn from the
// distance-field atlases of its font asset. Layout runs only when the text, a setting, the
// rectangle or the font's atlases change; colour changes only rebuild the vertices.

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class FontAsset;

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
public:
    Text();

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // The string-table id the scene named for this text (empty when it named none).
    const std::string& TextId() const { return _textId; }
    // Names the text by a string-table id and shows that entry (a copied row taking a text of its own).
    void SetTextId(std::string id);
    // Null selects the text renderer's default font.
    const std::shared_ptr<FontAsset>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<FontAsset> font);
    FontAsset& ResolvedFont() const;

    float FontSize() const { return _settings.fontSize; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return _settings.alignment; }
    void SetAlignment(TextAlignment alignment);
    bool WordWrapping() const { return _settings.wrap; }
    void SetWordWrapping(bool wrap);
    TextOverflow Overflow() const { return _settings.overflow; }
    void SetOverflow(TextOverflow overflow);
    void SetAutoSize(bool autoSize);
    float MinSize() const { return _settings.minSize; }
    void SetAutoSizeRange(float minSize, float maxSize);
    FontStyle Style() const { return _settings.bold ? FontStyle::Bold : FontStyle::Normal; }
    void SetStyle(FontStyle style);
    bool Bold() const { return _settings.bold; }
    void SetBold(bool bold) { SetStyle(bold ? FontStyle::Bold : FontStyle::Normal); }
    // Extra space between lines, in hundredths of the point size.
    void SetLineSpacing(float spacing);
    void SetCharacterSpacing(float spacing);
    TextMargins Margins() const { return _settings.margins; }
    void SetMargins(TextMargins margins);
    const TextLayoutSettings& Settings() const { return _settings; }

    // Width of the text unwrapped and its height wrapped at the rectangle's width (margins included).
    float PreferredWidth();
    float PreferredHeight();
    // The same for another string, in this text's settings (room for "9999", say).
    Vec2 GetPreferredValues(std::string_view text);

    // The layout as drawn (laid out first if needed): the chosen size, lines, bounds.
    const TextLayoutResult& Layout();
    float RenderedFontSize() { return Layout().fontSize; }

    Texture* MainTexture() const override;
    Material GetMaterial() const override { return Material::DistanceField; }
    void Deserialize(SerializedFields& fields) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;

private:
    void SettingsChanged();

    std::string _text;
    std::string _textId;
    std::shared_ptr<FontAsset> _font;
    TextLayoutSettings _settings;
    TextLayoutResult _layout;
    bool _layoutDirty{true};
    Rect _layoutRect{0, 0, -1, -1};
};

} // namespace engine
