// The picture that every label's glyphs are drawn from: RGBA on the CPU (white, the glyph's coverage in
// alpha), rows from the top, packed in shelves. Renderers upload it when its version() differs from the
// one they uploaded; a steady frame adds no glyph and so uploads nothing.
//
// When it is full it doubles (up to maxSize); full at its largest size it starts empty again. Both move
// generation(): places given out before are then wrong, and labels lay themselves out again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 512, int maxSize = 4096);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Changes with every change of the pixels.
    uint64_t version() const { return version_; }
    // Changes when places given out before are no longer valid (growth or a fresh start).
    uint64_t generation() const { return generation_; }
    // Times the atlas started empty again: every place given out before is gone.
    uint64_t resets() const { return resets_; }

    struct Place {
        int x = 0, y = 0;
    };
    // Room for a w x h picture (with a pixel of space around it); none when it cannot fit even an empty
    // atlas. May grow or clear the atlas (see generation()).
    std::optional<Place> Reserve(int w, int h);
    // Writes coverage (one byte a pixel, rows from the top) at a place from Reserve.
    void Write(Place at, int w, int h, const uint8_t* coverage, int pitch);

private:
    bool TryReserve(int w, int h, Place& out);
    void Grow();
    void Reset();

    int width_, height_, maxSize_;
    std::vector<uint8_t> pixels_;
    int shelfY_ = 1, shelfHeight_ = 0, cursorX_ = 1;
    uint64_t version_ = 1, generation_ = 1, resets_ = 0;
};

} // namespace engine
