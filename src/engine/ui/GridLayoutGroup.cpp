/*
 * Turns a child count and the group's rectangle into a column and row count, then into a wanted
 * size or cell positions. Measuring and placing both go through GridShape, so they agree on the
 * shape; under the flexible constraint that shape, and so the preferred height, follows from the
 * rectangle's current width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"

namespace engine {

void GridLayoutGroup::GridShape(int n, int& columns, int& rows) {
    const float innerW = rect().rect().width - padding.left - padding.right;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = std::max(1, constraintCount);
            break;
        case Constraint::FixedRowCount:
            // Division rounded up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
            columns = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
            break;
        case Constraint::Flexible:
            // n cells have only n - 1 gaps, so one spacing is added to the width first: 320 wide,
            // cells of 100 and gaps of 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from
            // rounding down to 2.
            columns = std::max(
                1, static_cast<int>(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x) + 0.001f)));
            break;
    }
    rows = std::max(1, (n + columns - 1) / columns);
    if (constraint == Constraint::FixedRowCount) rows = std::max(1, constraintCount);
}

Vector2 GridLayoutGroup::PreferredSize() {
    const int n = static_cast<int>(Children().size());
    int columns = 1, rows = 1;
    GridShape(n, columns, rows);
    const float w = columns * cellSize.x + (columns - 1) * spacing.x + padding.left + padding.right;
    const float h = rows * cellSize.y + (rows - 1) * spacing.y + padding.top + padding.bottom;
    return {w, n == 0 ? padding.top + padding.bottom : h};
}

void GridLayoutGroup::SetLayout() {
    const auto& children = Children();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    GridShape(n, columns, rows);
    const int usedColumns = std::min(columns, n);
    const int usedRows = std::min(rows, (n + columns - 1) / columns);
    const Rect r = rect().rect();
    const float innerW = r.width - padding.left - padding.right;
    const float innerH = r.height - padding.top - padding.bottom;
    const float gridW = usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
    const float gridH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    // A grid larger than the inside gets no offset: it starts at the padding and overflows right
    // and down.
    const float x0 = padding.left + std::max(0.0f, innerW - gridW) * AnchorX(childAlignment);
    const float y0 = padding.top + std::max(0.0f, innerH - gridH) * (1.0f - AnchorY(childAlignment));
    for (int i = 0; i < n; ++i) {
        const int col = startAxis == Axis::Horizontal ? i % columns : i / rows;
        const int row = startAxis == Axis::Horizontal ? i / columns : i % rows;
        Place(*children[static_cast<size_t>(i)], x0 + col * (cellSize.x + spacing.x),
              y0 + row * (cellSize.y + spacing.y), cellSize);
    }
}

} // namespace engine
