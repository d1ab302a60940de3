// The one font of every label (WenQuanYi Micro Hei, face 0: Chinese and Latin; SDL_ttf has no fallback
// chain, so one font covers all text), its glyph metrics by pixel size and its glyph atlas.
//
// Metrics and glyph pictures are cached per (code point, pixel size, weight): a label that does not change asks
// SDL_ttf for nothing again. A font that cannot be opened is reported once, naming the file; labels then
// draw nothing and the game goes on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/GlyphAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // Null, with the reason in `error`, when the font file cannot be opened.
    static std::unique_ptr<FontLibrary> Open(const std::string& path, std::string& error);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    struct LineMetrics {
        float ascent = 0, descent = 0, lineSkip = 0; // pixels; descent is negative
    };
    // A picture's texture coordinates in the atlas, (u0, v0) at its bottom left: as fractions of the atlas
    // and as the 16-bit fractions of the renderer's textured vertex.
    struct AtlasUv {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        uint16_t s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    };
    struct Glyph {
        float advance = 0;
        // The glyph's picture in the atlas (empty for blanks), and where its top left sits from the pen
        // position on the line's top.
        int x = 0, y = 0, width = 0, height = 0;
        int offsetX = 0, offsetY = 0;
        bool rasterized = false;
        uint64_t atlasResets = 0;
        // Its texture coordinates, worked out for an atlas of this size (0: not since it was drawn).
        AtlasUv uv;
        int uvAtlasWidth = 0, uvAtlasHeight = 0;
        // What the entry is of, so that it can be drawn from the entry alone.
        char32_t cp = 0;
        int pixelSize = 0;
        bool bold = false;
    };

    LineMetrics Line(int pixelSize);
    // Bold glyphs are the regular ones emboldened by SDL_ttf (the font has one weight).
    float Advance(char32_t cp, int pixelSize, bool bold = false);
    // Metrics and the picture in the atlas, drawn into it first when needed.
    const Glyph& Rasterized(char32_t cp, int pixelSize, bool bold = false);
    // The glyph's entry with its metrics; it stays at its address for the library's life, so a layout
    // may keep it and draw it later with Rasterized(entry) without a second look-up.
    Glyph& Metrics(char32_t cp, int pixelSize, bool bold = false) {
        if (cp < 128 && lastRow_ &&
            (static_cast<uint32_t>(pixelSize) << 1 | static_cast<uint32_t>(bold)) == lastRowKey_)
            if (Glyph* known = lastRow_->glyphs[cp]) return *known;
        return Entry(cp, pixelSize < 1 ? 1 : pixelSize, bold);
    }
    const Glyph& Rasterized(Glyph& entry) {
        if (entry.rasterized && entry.atlasResets == atlas_.resets()) return entry; // drawn, still in the atlas
        return Rasterize(entry);
    }
    // A drawn glyph's texture coordinates in the atlas as it is now; worked out again only when the glyph
    // is drawn again or the atlas has grown.
    const AtlasUv& Uv(Glyph& g) {
        if (g.uvAtlasWidth != atlas_.width() || g.uvAtlasHeight != atlas_.height()) WorkOutUv(g);
        return g.uv;
    }
    GlyphAtlas& atlas() { return atlas_; }
    // Glyph pictures drawn so far (tests check that redrawing a label draws none).
    uint64_t rasterCount() const { return rasterCount_; }

private:
    explicit FontLibrary(TTF_Font* font) : font_(font) {}
    void UseSize(int pixelSize, bool bold = false);
    Glyph& Entry(char32_t cp, int pixelSize, bool bold);
    // Draws the glyph into the atlas (again, when the atlas started afresh since).
    const Glyph& Rasterize(Glyph& entry);
    Glyph& NewEntry(char32_t cp, int pixelSize, bool bold);
    void WorkOutUv(Glyph& g);

    // The entries of the first 128 code points at one size and weight, so that most glyphs of a
    // label are found without hashing; rows are made as sizes are met and kept.
    struct AsciiRow {
        std::array<Glyph*, 128> glyphs{};
    };
    AsciiRow& Row(int pixelSize, bool bold); // also the last row, which Metrics looks in first

    TTF_Font* font_;
    int currentSize_ = 0;
    bool currentBold_ = false;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, LineMetrics> lines_;
    std::unordered_map<uint32_t, std::unique_ptr<AsciiRow>> rows_;
    AsciiRow* lastRow_ = nullptr;
    uint32_t lastRowKey_ = 0;
    GlyphAtlas atlas_{1024, 4096};
    uint64_t rasterCount_ = 0;
};

} // namespace engine
