/*
 * Collects quads in drawing order and cuts them into batches. SetState only records a state; the
 * next AddQuads opens a batch if that state differs from the last batch's, so a state that
 * receives no quads leaves no trace.
 */
#include "engine/ui/UIGeometry.h"

namespace engine {

void UIGeometry::Clear() {
    vertices_.clear();
    textured_.clear();
    batches_.clear();
    state_ = {};
}

void UIGeometry::SetState(const Texture* texture, const GlyphAtlas* glyphs, UIMaterial material, bool clipped,
                          Rect clip) {
    state_.texture = texture;
    state_.glyphs = glyphs;
    state_.material = material;
    state_.clipped = clipped;
    // An unused clip is zeroed so that leftover values cannot make two unclipped states compare as
    // different.
    state_.clip = clipped ? clip : Rect{};
}

UIBatch& UIGeometry::BatchForState(bool shapes) {
    // Read before the new quads are appended: 12 vertices already stored make this batch start at
    // quad 3.
    const auto quad = static_cast<uint32_t>((state_.glyphs ? textured_.size() : vertices_.size()) / 4);
    if (batches_.empty() || batches_.back().texture != state_.texture ||
        batches_.back().glyphs != state_.glyphs || batches_.back().material != state_.material ||
        batches_.back().clipped != state_.clipped || batches_.back().clip != state_.clip) {
        UIBatch batch = state_;
        batch.firstQuad = quad;
        batch.quadCount = 0;
        batch.shapes = false;
        batches_.push_back(batch);
    }
    UIBatch& batch = batches_.back();
    // Not part of the comparison above: one shape quad marks the whole batch.
    batch.shapes |= shapes;
    return batch;
}

void UIGeometry::AddQuads(const UIVertex* quads, size_t quadCount, bool shapes) {
    if (quadCount == 0) return;
    BatchForState(shapes).quadCount += static_cast<uint32_t>(quadCount);
    vertices_.insert(vertices_.end(), quads, quads + quadCount * 4);
}

void UIGeometry::AddQuads(const TexturedVertex* quads, size_t quadCount) {
    if (quadCount == 0) return;
    BatchForState(false).quadCount += static_cast<uint32_t>(quadCount);
    textured_.insert(textured_.end(), quads, quads + quadCount * 4);
}

uint32_t UIGeometry::Pack(Color c) {
    // Adding 0.5 rounds to nearest, so 0.5 packs as 128; clamping keeps a channel within its eight
    // bits.
    auto byte = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

} // namespace engine
