// A label: UTF-8 text in the one font, with colour markup (RichText.h), alignment, line wrapping, a
// font size or a best fit between two sizes, line spacing and an outline.
//
// Glyphs are drawn at the label's size times its canvas's scale factor, so text stays sharp on every
// screen, and taken from the shared glyph atlas. The layout is kept: a label whose text, settings, size
// and canvas scale do not change is not laid out again and asks for no glyph.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    // Wrapping lines at the rectangle's width (at spaces, or between Chinese characters); off: one line
    // per line of the text, however long.
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    // Markup on: colour tags are read; off: the text is shown exactly as it is (input fields).
    bool richText() const { return richText_; }
    void SetRichText(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    // The largest size from min to max at which the text fits the rectangle.
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);
    // Emboldened glyphs (the font has one weight).
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    // An outline of this width (0: none) drawn behind the glyphs.
    void SetOutline(Color color, float width);
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }

    // The size the text was laid out at (the best fit's choice when on).
    int resolvedFontSize();
    // The size the text needs unwrapped, in the label's units.
    Vector2 PreferredSize();
    // Code points of the visible text, as laid out.
    int characterCount();
    // Where code point `index` of the visible text sits, in the object's own space: its left edge, its
    // advance and its line. An index at the end gives a zero-width rectangle after the last character.
    Rect CharacterRect(int index);
    float lineHeight();

    const GlyphAtlas* glyphAtlas() const override;

protected:
    void OnPopulateMesh(std::vector<UILocalVertex>& out) override;
    void PopulateGlyphQuads(const ScreenPlacement& at, std::vector<TexturedVertex>& out) override;
    bool MeshStale() const override;

private:
    struct Placed {
        char32_t cp;
        float x, lineTop; // pen position and the top of its line, in raster pixels from the block's origin
        float advance;
        Color color;
        int line;
        FontLibrary::Glyph* glyph; // its entry at the layout's size (null for a line break)
    };
    struct Line {
        size_t begin, end;
        float width;
    };
    // Lays the text out for the current rectangle (or unwrapped) at a pixel size; the block's size.
    Vector2 LayoutAt(FontLibrary& fonts, int rasterSize, float maxWidth, bool wrap);
    void EnsureLayout();
    // Hands the glyphs' quads, in the object's own space, to `sink` (Begin with room for the most there
    // can be, AddRect for each quad, Finish), the outline's copies first.
    template <typename Sink> void WriteGlyphQuads(Sink& sink);
    // The same quads for a label of one line of plain text, laid out left aligned as they are written,
    // without storing the placings; false (having written nothing kept) when the label is not such a
    // label, needs a glyph not yet in the atlas, or has a layout that is still good.
    template <typename Sink> bool WriteOneLineQuads(Sink& sink);
    void Changed();
    float LineX(size_t line) const;
    float CanvasScale() const;

    std::string text_;
    int fontSize_ = 32;
    bool bold_ = false;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    Color outlineColor_ = Color::black();
    float outlineWidth_ = 0.0f;

    // The layout, kept until something it depends on changes.
    std::vector<RichTextRun> runs_;
    std::vector<Placed> placed_;
    std::vector<Line> lines_;
    bool layoutDirty_ = true;
    bool placedPending_ = false; // the layout's values are good, its placings not yet worked out
    Rect layoutRect_{};
    float layoutScale_ = 0.0f;
    int layoutSize_ = 0; // raster pixels
    float layoutLineHeight_ = 0, layoutAscent_ = 0;
    Vector2 layoutOrigin_{}; // where the block's top left sits, in the object's own space
    Color layoutColor_{};
    uint64_t atlasGeneration_ = 0;
    const FontLibrary* layoutFonts_ = nullptr; // whose glyph entries the layout holds
    FontLibrary* fonts_ = nullptr;
    Vector2 preferred_{};
    float preferredScale_ = 0.0f; // 0: not measured since the last change
};

} // namespace engine
