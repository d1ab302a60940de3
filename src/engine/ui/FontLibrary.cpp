/*
 * Measures and draws the glyphs of one SDL_ttf font and caches the results. Entry finds or makes a
 * glyph's record with its metrics, through a table by size and weight for code points below 128
 * and through the hash map for the rest; Rasterize then puts its picture into the atlas, and
 * WorkOutUv turns its place into texture coordinates. The one font object is shared by all sizes
 * and weights, so UseSize has to come before a call that measures or draws.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

namespace {
// The size takes the low 16 bits, the weight bit 16 and the code point the bits from 17 up: U+0041
// in bold at size 24 gives 65 * 131072 + 65536 + 24 = 8585240.
uint64_t Key(char32_t cp, int size, bool bold) {
    return static_cast<uint64_t>(cp) << 17 | static_cast<uint64_t>(bold) << 16 | static_cast<uint64_t>(size & 0xFFFF);
}
} // namespace

std::unique_ptr<FontLibrary> FontLibrary::Open(const std::string& path, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 16, 0);
    if (!font) {
        error = "cannot open the font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    return std::unique_ptr<FontLibrary>(new FontLibrary(font));
}

FontLibrary::~FontLibrary() {
    TTF_CloseFont(font_);
    // Balanced with the TTF_Init of Open: SDL_ttf counts them.
    TTF_Quit();
}

void FontLibrary::UseSize(int size, bool bold) {
    if (size != currentSize_) {
        TTF_SetFontSize(font_, size);
        currentSize_ = size;
    }
    if (bold != currentBold_) {
        TTF_SetFontStyle(font_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        currentBold_ = bold;
    }
}

FontLibrary::LineMetrics FontLibrary::Line(int size) {
    size = std::max(size, 1);
    auto it = lines_.find(size);
    if (it != lines_.end()) return it->second;
    UseSize(size);
    LineMetrics m{static_cast<float>(TTF_FontAscent(font_)), static_cast<float>(TTF_FontDescent(font_)),
                  static_cast<float>(TTF_FontLineSkip(font_))};
    lines_.emplace(size, m);
    return m;
}

FontLibrary::AsciiRow& FontLibrary::Row(int size, bool bold) {
    const uint32_t key = static_cast<uint32_t>(size) << 1 | static_cast<uint32_t>(bold);
    if (lastRow_ && key == lastRowKey_) return *lastRow_;
    std::unique_ptr<AsciiRow>& row = rows_[key];
    if (!row) row = std::make_unique<AsciiRow>();
    lastRow_ = row.get();
    lastRowKey_ = key;
    return *row;
}

FontLibrary::Glyph& FontLibrary::NewEntry(char32_t cp, int size, bool bold) {
    // Rows and layouts keep pointers to these entries. Growth of an unordered_map leaves its
    // elements in place, but erasing one would leave such pointers dangling.
    auto [it, added] = glyphs_.try_emplace(Key(cp, size, bold));
    if (added) {
        it->second.cp = cp;
        it->second.pixelSize = size;
        it->second.bold = bold;
        UseSize(size, bold);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
            it->second.advance = static_cast<float>(advance);
    }
    return it->second;
}

FontLibrary::Glyph& FontLibrary::Entry(char32_t cp, int size, bool bold) {
    if (cp >= 128) return NewEntry(cp, size, bold);
    Glyph*& known = Row(size, bold).glyphs[cp];
    if (!known) known = &NewEntry(cp, size, bold);
    return *known;
}

float FontLibrary::Advance(char32_t cp, int size, bool bold) {
    return Metrics(cp, size, bold).advance;
}

const FontLibrary::Glyph& FontLibrary::Rasterized(char32_t cp, int size, bool bold) {
    return Rasterized(Entry(cp, std::max(size, 1), bold));
}

void FontLibrary::WorkOutUv(Glyph& g) {
    const float W = static_cast<float>(atlas_.width()), H = static_cast<float>(atlas_.height());
    AtlasUv& uv = g.uv;
    uv.u0 = static_cast<float>(g.x) / W;
    // Atlas rows count from the top, so the bottom edge is y + height: in a 1024 x 1024 atlas a 64
    // x 128 picture at (256, 512) has v0 = 0.625 and v1 = 0.5.
    uv.v0 = static_cast<float>(g.y + g.height) / H;
    uv.u1 = static_cast<float>(g.x + g.width) / W;
    uv.v1 = static_cast<float>(g.y) / H;
    uv.s0 = DrawList::Fraction(uv.u0);
    uv.t0 = DrawList::Fraction(uv.v0);
    uv.s1 = DrawList::Fraction(uv.u1);
    uv.t1 = DrawList::Fraction(uv.v1);
    g.uvAtlasWidth = atlas_.width();
    g.uvAtlasHeight = atlas_.height();
}

const FontLibrary::Glyph& FontLibrary::Rasterize(Glyph& g) {
    const char32_t cp = g.cp;
    const int size = g.pixelSize;
    const bool bold = g.bold;
    // Set before anything can fail: a glyph with no picture counts as drawn with zero size, and is
    // not tried again until the atlas resets.
    g.rasterized = true;
    g.width = g.height = 0;
    // Zero matches no atlas size, so Uv works the coordinates out again for the new place.
    g.uvAtlasWidth = g.uvAtlasHeight = 0;
    UseSize(size, bold);
    SDL_Surface* surface =
        TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        g.atlasResets = atlas_.resets();
        return g;
    }
    ++rasterCount_;
    // The surface spans the line's height from its top; keep only the rows and columns with coverage.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) {
        g.atlasResets = atlas_.resets();
        return g;
    }
    const int w = argb->w, h = argb->h;
    auto alphaAt = [&](int x, int y) {
        const auto* row = static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch;
        return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
    };
    // The box starts inside out, and x1 stays -1 when no pixel has coverage, as for a space.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaAt(x, y) > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        // Both ends count: coverage in columns 2 to 9 gives a width of 8 and an offsetX of 2.
        const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
        std::vector<uint8_t> coverage(static_cast<size_t>(cw) * static_cast<size_t>(ch));
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                coverage[static_cast<size_t>(y * cw + x)] = alphaAt(x0 + x, y0 + y);
        if (auto place = atlas_.Reserve(cw, ch)) {
            atlas_.Write(*place, cw, ch, coverage.data(), cw);
            g.x = place->x;
            g.y = place->y;
            g.width = cw;
            g.height = ch;
            g.offsetX = x0;
            g.offsetY = y0;
        }
    }
    // Read after Reserve, which may itself reset the atlas: an earlier count would make the fresh
    // picture look lost.
    g.atlasResets = atlas_.resets();
    SDL_FreeSurface(argb);
    return g;
}

} // namespace engine
