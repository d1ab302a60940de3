/*
 * Turns a label's string into coloured, textured quads, working in raster pixels (label units
 * times the canvas scale) and dividing by that scale as a quad is written. The setters only store
 * values and mark results stale; the work waits for a mesh build or a measure. EnsureLayout makes
 * coloured runs, picks a size and has LayoutAt fill placed_ and lines_, which quad writing and the
 * character queries read. WriteGlyphQuads first tries WriteOneLineQuads, which handles simple
 * labels without those buffers. Both outputs share this path through a sink: Begin, AddRect,
 * Finish.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/Rounding.h"
#include "engine/ui/internal/ScreenQuads.h"
#include "engine/ui/internal/Utf8.h"

namespace engine {

namespace {

// Scripts written without spaces break between any two characters (CJK, kana, Hangul, full-width forms).
bool BreaksAround(char32_t cp) {
    if (cp < 0x2E80) return false; // Latin text, asked once a character, answers at the first test
    return cp <= 0x9FFF || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

constexpr Vector2 kOutlineDirections[] = {{1, 0},
                                          {-1, 0},
                                          {0, 1},
                                          {0, -1},
                                          {0.707f, 0.707f},
                                          {-0.707f, 0.707f},
                                          {0.707f, -0.707f},
                                          {-0.707f, -0.707f}};

} // namespace

// For changes that can move glyphs. Zero never equals a canvas scale, since CanvasScale returns
// only positive values, so it makes PreferredSize measure again.
void Text::Changed() {
    layoutDirty_ = true;
    preferredScale_ = 0.0f;
    SetVerticesDirty();
}

void Text::SetText(std::string_view text) {
    // Setting an equal text costs one comparison and keeps the layout, so a label may be set each
    // frame.
    if (text == text_) return;
    text_ = text;
    Changed();
}
void Text::SetFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}
void Text::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}
void Text::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Changed();
}
void Text::SetRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    Changed();
}
void Text::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    Changed();
}
void Text::SetBestFit(bool on, int minSize, int maxSize) {
    bestFit_ = on;
    // Keeps the search range valid: a minimum of 20 with a maximum of 5 becomes 20 to 20.
    minSize_ = std::max(1, minSize);
    maxSize_ = std::max(minSize_, maxSize);
    Changed();
}
void Text::SetOutline(Color color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0.0f, width);
    // The outline takes no room in the layout, so the placings and the preferred size stay good
    // and only the quads are rebuilt.
    SetVerticesDirty();
}

// The outermost canvas's scale: how many screen pixels one unit of the label is.
float Text::CanvasScale() const {
    float scale = 1.0f;
    // Walks from the label to the root and lets each enabled canvas overwrite the last, so the
    // outermost one wins.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            scale = c->scaleFactor();
    // Callers divide by this, so a zero or negative factor becomes 1.
    return scale > 0 ? scale : 1.0f;
}

const GlyphAtlas* Text::glyphAtlas() const {
    return fonts_ ? &fonts_->atlas() : nullptr;
}

// The mesh has colours and atlas coordinates baked in. The colour is compared here because it can
// change without passing through Changed, and the generation because coordinates hold only for the
// atlas they were taken from.
bool Text::MeshStale() const {
    if (layoutDirty_ || CanvasScale() != layoutScale_ || color() != layoutColor_) return true;
    return fonts_ && fonts_->atlas().generation() != atlasGeneration_;
}

// Reads runs_, which must already be filled, and overwrites placed_, lines_, the line height and
// the ascent. Whoever calls it just to measure has to lay out again before drawing.
Vector2 Text::LayoutAt(FontLibrary& fonts, int size, float maxWidth, bool wrap) {
    placed_.clear();
    lines_.clear();
    const FontLibrary::LineMetrics lm = fonts.Line(size);
    // A whole line height, together with the rounded origin, puts the top of every line on a whole
    // raster pixel.
    const float lh = std::round(lm.lineSkip * lineSpacing_);
    layoutLineHeight_ = lh;
    layoutAscent_ = lm.ascent;
    // Most labels are one line that fits: each glyph is placed on the first line as it is found, and the
    // line breaking below runs only when a line break or a glyph past the width says it must.
    const float firstLineTop = -0.0f * lh; // the first line's top, as the line breaking writes it
    float pen = 0, firstWidth = 0;
    bool oneLine = true;
    for (const RichTextRun& run : runs_)
        for (size_t pos = 0; pos < run.text.size();) {
            const auto byte = static_cast<unsigned char>(run.text[pos]);
            const char32_t cp = byte < 0x80 ? (++pos, byte) : ui_internal::DecodeUtf8(run.text, pos);
            // Dropped without a placing, so "\r\n" counts as one character in CharacterRect and
            // characterCount.
            if (cp == '\r') continue;
            if (cp == '\n') {
                oneLine = false;
                // A line break keeps a placing, so that indices still match code points, but its
                // glyph is null: code that draws must skip it before using the glyph.
                placed_.push_back({cp, pen, firstLineTop, 0.0f, run.color, 0, nullptr});
                continue;
            }
            FontLibrary::Glyph* g = &fonts.Metrics(cp, size, bold_);
            const float advance = g->advance;
            // The first character never wraps, however narrow the rectangle, and spaces may hang
            // past the edge. Half a pixel of slack keeps rounding from breaking a line that just
            // fits. The loop goes on after a miss because the line breaking needs all the
            // placings.
            if (wrap && !placed_.empty() && cp != ' ' && pen + advance > maxWidth + 0.5f) oneLine = false;
            placed_.push_back({cp, pen, firstLineTop, advance, run.color, 0, g});
            pen += advance;
            if (cp != ' ') firstWidth = pen;
        }
    if (oneLine) {
        lines_.push_back({0, placed_.size(), firstWidth});
        return {std::max(0.0f, firstWidth), placed_.empty() ? 0.0f : lh};
    }

    // Closes a line over placings [begin, end) and restarts their pen at 0. Trailing spaces
    // advance the pen but not the width, so they do not shift centred or right-aligned text.
    auto finish = [&](size_t begin, size_t end) {
        float width = 0, x = 0;
        const int line = static_cast<int>(lines_.size());
        for (size_t i = begin; i < end; ++i) {
            Placed& p = placed_[i];
            p.x = x;
            p.lineTop = -static_cast<float>(line) * lh;
            p.line = line;
            x += p.advance;
            if (p.cp != ' ' && p.cp != '\n') width = x;
        }
        lines_.push_back({begin, end, width});
    };
    // lastBreak is the latest index at which a new line may start. With advances of 10 and a width
    // of 35, "ab cd" sets it to 3 after the space; 'c' would reach 40, so the first line is [0, 3)
    // with width 20 and the second starts at 'c'.
    size_t lineStart = 0, lastBreak = 0;
    float x = 0;
    for (size_t i = 0; i < placed_.size(); ++i) {
        const Placed& p = placed_[i];
        if (p.cp == '\n') {
            finish(lineStart, i + 1);
            lineStart = lastBreak = i + 1;
            x = 0;
            continue;
        }
        const bool cjk = BreaksAround(p.cp);
        if (cjk) lastBreak = i; // a line may begin with it
        if (wrap && i > lineStart && p.cp != ' ' && x + p.advance > maxWidth + 0.5f) {
            // A word longer than the line has no break inside it, so it is cut before the current
            // character. Since i is past lineStart, each line keeps at least one character and the
            // loop moves on.
            const size_t at = lastBreak > lineStart ? lastBreak : i;
            finish(lineStart, at);
            lineStart = lastBreak = at;
            x = 0;
            // The characters after the break move down to the new line, so the pen restarts at
            // their total advance.
            for (size_t k = at; k < i; ++k)
                x += placed_[k].advance;
        }
        if (p.cp == ' ' || cjk) lastBreak = i + 1;
        x += p.advance;
    }
    if (lineStart < placed_.size() || lines_.empty() || placed_.back().cp == '\n')
        finish(lineStart, placed_.size());
    // A text ending in a line break has an empty last line, which counts for the caret but not the height.
    float width = 0;
    for (const Line& l : lines_)
        width = std::max(width, l.width);
    size_t visibleLines = lines_.size();
    if (visibleLines > 1 && lines_.back().begin == lines_.back().end) --visibleLines;
    return {width, placed_.empty() ? 0.0f : static_cast<float>(visibleLines) * lh};
}

void Text::EnsureLayout() {
    UISystem* ui = UISystem::Find();
    fonts_ = ui ? ui->fonts() : nullptr;
    if (!fonts_) {
        placed_.clear();
        lines_.clear();
        return;
    }
    const Rect r = rectTransform().rect();
    const float s = CanvasScale();
    // The font library is compared too, because the placings point at glyph entries that belong to
    // it.
    if (!layoutDirty_ && !placedPending_ && r == layoutRect_ && s == layoutScale_ &&
        color() == layoutColor_ && fonts_ == layoutFonts_)
        return;
    layoutDirty_ = false;
    placedPending_ = false;
    layoutFonts_ = fonts_;
    layoutRect_ = r;
    layoutScale_ = s;
    layoutColor_ = color();
    if (richText_)
        RichText::Parse(text_, color(), runs_);
    else {
        runs_.resize(1);
        runs_[0].text = text_;
        runs_[0].color = color();
    }
    int size = fontSize_;
    if (bestFit_) {
        int lo = minSize_, hi = maxSize_;
        size = minSize_;
        // Binary search for the largest fitting size, relying on smaller sizes fitting whenever a
        // larger one does. From 10 to 40 it tries 25; if that fits it tries 33, otherwise 17. If
        // nothing fits, the minimum stays. Width counts only without wrapping, since wrapped lines
        // are broken to the width.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const Vector2 block =
                LayoutAt(*fonts_, std::max(1, static_cast<int>(std::lround(mid * s))), r.width * s, wrap_);
            if (block.y <= r.height * s + 0.5f && (wrap_ || block.x <= r.width * s + 0.5f)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    layoutSize_ = std::max(1, static_cast<int>(std::lround(size * s)));
    // Needed after the search as well: its last try may have been a size that did not fit, and the
    // buffers hold that try.
    const Vector2 block = LayoutAt(*fonts_, layoutSize_, r.width * s, wrap_);
    // The spare height is shared out by the vertical anchor: at 1 the block touches the top edge,
    // at 0 the bottom. A block taller than the rectangle makes the spare height negative and
    // spills over the opposite edge.
    const float top = r.yMax() * s - (r.height * s - block.y) * (1.0f - AnchorY(alignment_));
    layoutOrigin_ = {r.xMin() * s, std::round(top)};
}

float Text::LineX(size_t line) const {
    // A line past the end counts as empty, which gives the caret its place after a final line
    // break.
    const float width = line < lines_.size() ? lines_[line].width : 0.0f;
    return layoutOrigin_.x + (layoutRect_.width * layoutScale_ - width) * AnchorX(alignment_);
}

int Text::resolvedFontSize() {
    EnsureLayout();
    // Back from raster pixels to label units: 48 at a scale of 1.5 gives 32.
    return static_cast<int>(std::lround(layoutSize_ / (layoutScale_ > 0 ? layoutScale_ : 1.0f)));
}

float Text::lineHeight() {
    EnsureLayout();
    return layoutScale_ > 0 ? layoutLineHeight_ / layoutScale_ : 0.0f;
}

int Text::characterCount() {
    EnsureLayout();
    return static_cast<int>(placed_.size());
}

Rect Text::CharacterRect(int index) {
    EnsureLayout();
    if (!fonts_) return {};
    const float s = layoutScale_;
    float x = LineX(0), top = layoutOrigin_.y, width = 0;
    const size_t n = placed_.size();
    if (index >= 0 && static_cast<size_t>(index) < n) {
        const Placed& p = placed_[static_cast<size_t>(index)];
        x = LineX(static_cast<size_t>(p.line)) + p.x;
        top = layoutOrigin_.y + p.lineTop;
        width = p.advance;
    } else if (n > 0) {
        const Placed& last = placed_.back();
        if (last.cp == '\n') {
            const size_t line = static_cast<size_t>(last.line) + 1;
            x = LineX(line);
            top = layoutOrigin_.y - static_cast<float>(line) * layoutLineHeight_;
        } else {
            x = LineX(static_cast<size_t>(last.line)) + last.x + last.advance;
            top = layoutOrigin_.y + last.lineTop;
        }
    }
    // y grows upwards, so the rectangle starts one line height below the line's top.
    return {x / s, (top - layoutLineHeight_) / s, width / s, layoutLineHeight_ / s};
}

Vector2 Text::PreferredSize() {
    UISystem* ui = UISystem::Find();
    FontLibrary* fonts = ui ? ui->fonts() : nullptr;
    if (!fonts) return {};
    const float s = CanvasScale();
    if (preferredScale_ == s) return preferred_;
    // Brings runs_ up to date, which the measuring below reads.
    EnsureLayout();
    // Measures at fontSize_ even when best fit is on; with wrapping off, the width of 0 is not
    // used.
    const Vector2 block =
        LayoutAt(*fonts, std::max(1, static_cast<int>(std::lround(fontSize_ * s))), 0, false);
    preferred_ = block / s;
    preferredScale_ = s;
    // The measure used the layout's buffers: lay the text out again for drawing.
    layoutDirty_ = true;
    SetVerticesDirty();
    return preferred_;
}

namespace {

// One glyph's quad, its pen position `penX` on a line whose top is `lineTop` (raster pixels in the
// object's own space), moved by `offset` and scaled back to the label's units by `s`.
template <typename Sink>
[[gnu::always_inline]] inline void AddGlyphQuad(Sink& sink, const FontLibrary::Glyph& g,
                                                const FontLibrary::AtlasUv& uv, float penX, float lineTop,
                                                Vector2 offset, float s, const Color& c) {
    // The pen is rounded to a whole raster pixel before the division by the scale, so glyph images
    // line up with screen pixels and stay sharp.
    const float left = ui_internal::Round(penX) + static_cast<float>(g.offsetX);
    const float top = lineTop - static_cast<float>(g.offsetY);
    const Rect r{(left + offset.x) / s, (top - static_cast<float>(g.height) + offset.y) / s,
                 static_cast<float>(g.width) / s, static_cast<float>(g.height) / s};
    // As Graphic::AddRect lays out a quad (the atlas may have grown for this glyph).
    sink.AddRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv, c);
}

} // namespace

template <typename Sink> bool Text::WriteOneLineQuads(Sink& sink) {
    UISystem* ui = UISystem::Find();
    FontLibrary* fonts = ui ? ui->fonts() : nullptr;
    if (!fonts || bestFit_ || outlineWidth_ > 0 || AnchorX(alignment_) != 0.0f || text_.empty()) return false;
    const Rect r = rectTransform().rect();
    const float s = CanvasScale();
    const bool relayout = layoutDirty_ || placedPending_ || r != layoutRect_ || s != layoutScale_ ||
                          color() != layoutColor_ || fonts != layoutFonts_;
    // A layout that is still good is left to the general path, which can redraw from it.
    if (!relayout) return false;
    if (richText_ && text_.find_first_of("<&") != std::string::npos) return false;
    const int size = std::max(1, static_cast<int>(std::lround(fontSize_ * s)));
    const FontLibrary::LineMetrics lm = fonts->Line(size);
    const float lh = std::round(lm.lineSkip * lineSpacing_);
    const float maxWidth = r.width * s;
    const float originX = r.xMin() * s;
    // Uses one line height as the block's height, which holds only if something is placed; hence
    // the test of `any` after the loop.
    const float originY = std::round(r.yMax() * s - (r.height * s - lh) * (1.0f - AnchorY(alignment_)));
    const float lineTop = originY + -0.0f * lh; // the first line's, as the stored layout writes it
    const uint64_t resets = fonts->atlas().resets();
    const Color c = color();
    // A code point takes at least one byte, so the byte count is room enough. Giving up later
    // leaves quads in the sink, so the general path's Begin has to discard them.
    sink.Begin(text_.size());
    float pen = 0;
    bool any = false;
    for (size_t pos = 0; pos < text_.size();) {
        const auto byte = static_cast<unsigned char>(text_[pos]);
        const char32_t cp = byte < 0x80 ? (++pos, byte) : ui_internal::DecodeUtf8(text_, pos);
        if (cp == '\r') continue;
        if (cp == '\n') return false;
        FontLibrary::Glyph& g = fonts->Metrics(cp, size, bold_);
        const float advance = g.advance;
        // Must stay the same test as in LayoutAt, or a label would wrap differently depending on
        // which path drew it.
        if (wrap_ && any && cp != ' ' && pen + advance > maxWidth + 0.5f) return false;
        any = true;
        if (cp != ' ') {
            // Only glyphs already in the atlas: drawing one could start the atlas afresh, which the
            // general path handles by building again.
            if (!g.rasterized || g.atlasResets != resets) return false;
            // originX + 0: LineX of a left-aligned line.
            if (g.width != 0) AddGlyphQuad(sink, g, fonts->Uv(g), (originX + 0.0f) + pen, lineTop, {}, s, c);
        }
        pen += advance;
    }
    if (!any) return false;
    sink.Finish();
    // The layout as the general path leaves it; the glyphs' placings are worked out when asked for.
    fonts_ = fonts;
    layoutDirty_ = false;
    // Makes EnsureLayout run in full the next time placings are needed, while MeshStale still sees
    // a clean layout. Members are stored only from here on, so an earlier return leaves the old
    // layout untouched.
    placedPending_ = true;
    layoutFonts_ = fonts;
    layoutRect_ = r;
    layoutScale_ = s;
    layoutColor_ = c;
    layoutSize_ = size;
    layoutLineHeight_ = lh;
    layoutAscent_ = lm.ascent;
    layoutOrigin_ = {originX, originY};
    atlasGeneration_ = fonts->atlas().generation();
    return true;
}

template <typename Sink> void Text::WriteGlyphQuads(Sink& sink) {
    // Most changing labels are one line of plain text: laid out and drawn in one pass.
    if (WriteOneLineQuads(sink)) return;
    // Drawing a glyph may make the atlas start afresh, which moves the glyphs placed before it in this
    // mesh: build again then (once is enough, the label's glyphs now fit the empty atlas).
    for (int attempt = 0; attempt < 2; ++attempt) {
        EnsureLayout();
        if (!fonts_) {
            sink.Begin(0);
            sink.Finish();
            return;
        }
        GlyphAtlas& atlas = fonts_->atlas();
        const uint64_t generation = atlas.generation();
        const float s = layoutScale_;
        // With an outline each glyph is written nine times, eight shifted copies and itself: 10
        // glyphs need room for 90 quads.
        const size_t copies = outlineWidth_ > 0 ? std::size(kOutlineDirections) + 1 : 1;
        sink.Begin(placed_.size() * copies);
        auto emit = [&](Vector2 offset, const Color* only) {
            size_t line = SIZE_MAX;
            float lineX = 0;
            for (const Placed& p : placed_) {
                if (p.cp == ' ' || p.cp == '\n') continue;
                // Must come before Uv: this call may draw the glyph into the atlas and so settle
                // where it lies.
                const FontLibrary::Glyph& g = fonts_->Rasterized(*p.glyph);
                if (g.width == 0) continue;
                // Placings are in line order, so the line's start is worked out once per line.
                if (static_cast<size_t>(p.line) != line) {
                    line = static_cast<size_t>(p.line);
                    lineX = LineX(line);
                }
                Color c = only ? *only : p.color;
                // The outline fades with its text: an opaque outline around text of alpha 0.5 is
                // drawn at 0.5.
                if (only) c.a *= p.color.a;
                AddGlyphQuad(sink, g, fonts_->Uv(*p.glyph), lineX + p.x, layoutOrigin_.y + p.lineTop, offset,
                             s, c);
            }
        };
        if (outlineWidth_ > 0)
            for (Vector2 d : kOutlineDirections)
                emit(d * (outlineWidth_ * s), &outlineColor_);
        emit({}, nullptr);
        sink.Finish();
        atlasGeneration_ = atlas.generation();
        if (atlas.generation() == generation) return;
    }
}

void Text::OnPopulateMesh(std::vector<UILocalVertex>& out) {
    // Every glyph's quad is written in place: room for all of them first, the unused trimmed after.
    struct MeshSink {
        std::vector<UILocalVertex>& out;
        size_t used = 0;
        void Begin(size_t quads) {
            out.clear();
            out.resize(quads * 4);
            used = 0;
        }
        void AddRect(float x0, float y0, float x1, float y1, const FontLibrary::AtlasUv& uv, const Color& c) {
            const float u0 = uv.u0, v0 = uv.v0, u1 = uv.u1, v1 = uv.v1;
            // Nothing checks the bounds here: Begin must have been given at least as many quads as
            // are added.
            UILocalVertex* q = &out[used];
            used += 4;
            q[0].position = {x0, y0};
            q[0].uv = {u0, v0};
            q[1].position = {x1, y0};
            q[1].uv = {u1, v0};
            q[2].position = {x1, y1};
            q[2].uv = {u1, v1};
            q[3].position = {x0, y1};
            q[3].uv = {u0, v1};
            for (int k = 0; k < 4; ++k)
                q[k].color = c;
        }
        void Finish() { out.resize(used); }
    } sink{out};
    WriteGlyphQuads(sink);
}

void Text::PopulateGlyphQuads(const ScreenPlacement& at, std::vector<TexturedVertex>& out) {
    ui_internal::ScreenQuadWriter writer(at, out);
    WriteGlyphQuads(writer);
}

} // namespace engine
