/*
 * Packs glyph pictures left to right in shelves, opening a new shelf below when a row is full.
 * Reserve finds the room, growing the atlas up to its limit and then clearing it, and Write fills
 * in the coverage. Write must follow its Reserve before another one, since a later Reserve may
 * clear the atlas and hand out the same place again.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

GlyphAtlas::GlyphAtlas(int size, int maxSize)
    : width_(size), height_(size), maxSize_(std::max(size, maxSize)),
      pixels_(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0) {
    // White everywhere: only alpha carries the glyphs, so bilinear sampling at edges never darkens.
    for (size_t i = 0; i < pixels_.size(); i += 4)
        pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
}

bool GlyphAtlas::TryReserve(int w, int h, Place& out) {
    if (cursorX_ + w + 1 > width_) {
        // With width 1024 and the cursor at 1000, a picture 30 wide does not fit; a shelf at y 1
        // that is 20 high puts the next at y 22.
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
        cursorX_ = 1;
    }
    if (cursorX_ + w + 1 > width_ || shelfY_ + h + 1 > height_) return false;
    out = {cursorX_, shelfY_};
    cursorX_ += w + 1;
    // Only the lowest shelf takes pictures, so a taller one can still raise its height without
    // overlapping anything.
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::Reserve(int w, int h) {
    // The 2 is the pixel of space on both sides; turning such a picture away here avoids clearing
    // the atlas for nothing.
    if (w + 2 > maxSize_ || h + 2 > maxSize_) return std::nullopt;
    Place p;
    while (!TryReserve(w, h, p)) {
        if (width_ < maxSize_)
            Grow();
        else if (shelfY_ > 1 || cursorX_ > 1)
            Reset();
        else
            return std::nullopt;
    }
    return p;
}

void GlyphAtlas::Write(Place at, int w, int h, const uint8_t* coverage, int pitch) {
    // Only the alpha byte is written, so the colour stays white.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            pixels_[(static_cast<size_t>(at.y + row) * static_cast<size_t>(width_) +
                     static_cast<size_t>(at.x + col)) *
                        4 +
                    3] = coverage[row * pitch + col];
    ++version_;
}

// Doubling keeps the placed glyphs where they are in pixels, but their texture coordinates change.
void GlyphAtlas::Grow() {
    const int w = width_ * 2, h = height_ * 2;
    std::vector<uint8_t> bigger(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (size_t i = 0; i < bigger.size(); i += 4)
        bigger[i] = bigger[i + 1] = bigger[i + 2] = 255;
    // Copied row by row, because each row is now twice as long in memory.
    for (int row = 0; row < height_; ++row)
        std::memcpy(&bigger[static_cast<size_t>(row) * static_cast<size_t>(w) * 4],
                    &pixels_[static_cast<size_t>(row) * static_cast<size_t>(width_) * 4],
                    static_cast<size_t>(width_) * 4);
    // The old shelves stay in the left half; new shelves start below them across the whole width.
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
    cursorX_ = 1;
    pixels_.swap(bigger);
    width_ = w;
    height_ = h;
    ++version_;
    ++generation_;
}

void GlyphAtlas::Reset() {
    // Only alpha is cleared, and the atlas keeps its size.
    for (size_t i = 3; i < pixels_.size(); i += 4)
        pixels_[i] = 0;
    shelfY_ = 1;
    shelfHeight_ = 0;
    cursorX_ = 1;
    ++version_;
    ++generation_;
    ++resets_;
}

} // namespace engine
