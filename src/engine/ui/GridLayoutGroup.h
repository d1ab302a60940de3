// Children in cells of one size, filling rows (or columns) from the top left. The column count is fixed,
// follows from a fixed row count, or is as many cells as fit the width (flexible).
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Axis startAxis = Axis::Horizontal; // fill rows first, or columns first
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows for this many children in the current rectangle.
    void GridShape(int childCount, int& columns, int& rows);
    Vector2 PreferredSize() override;
    void SetLayout() override;
};

} // namespace engine
