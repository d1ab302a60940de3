/*
 * Draws a scrolling data grid of any size with a fixed set of cells, picking the cell for a data
 * position by remainders. InitData sets the cell grid and empties the record, RefreshData sets the
 * data size and forces a redraw, and the per-frame UpdateRender then follows the container's
 * anchored position. recordArr remembers the data index each cell last got, which lets a redraw
 * pass over unchanged cells. InitData goes first, since without cells nothing is drawn.
 */
#include "ui/CircularList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace NXBasic::UI {

void CircularList::InitData(int cellcountX, int cellcountY, RenderHandler onRender) {
    _onRender = onRender ? std::make_shared<RenderHandler>(std::move(onRender)) : nullptr;
    if (!_container) _container = gameObject().rectTransform();
    if (engine::RectTransform* c = _container.Get()) {
        // The pivot moves to the top left corner with the rectangle left where it is.
        const engine::Vector2 d = engine::Vector2{0, 1} - c->pivot();
        // Moving the pivot by d needs the position moved by d times the size: a centred pivot on a
        // 200 by 100 container gives d (-0.5, 0.5) and a shift of (-100, 50).
        const engine::Vector2 shift{d.x * c->size().x, d.y * c->size().y};
        c->SetPivot({0, 1});
        c->SetAnchoredPosition(c->anchoredPosition() + shift);
        c->SetAnchors({0, 1}, {0, 1});
    }
    cell_xcount = std::max(0, cellcountX);
    cell_ycount = std::max(0, cellcountY);
    recordArr.assign(static_cast<size_t>(cell_xcount) * static_cast<size_t>(cell_ycount), -1);
}

void CircularList::RefreshData(int x, int y) {
    data_xcount = std::max(0, x);
    data_ycount = std::max(0, y);
    if (_container) _container->SetSizeDelta({_cellSize.x * data_xcount, _cellSize.y * data_ycount});
    UpdateRender(true);
}

void CircularList::GoTo(int x, int y) {
    if (_container) _container->SetAnchoredPosition({-_cellSize.x * x, _cellSize.y * y});
}

int CircularList::DataIndex(int x, int y) const {
    switch (_rankType) {
        case RankType::Horizontal:
            // With 4 data columns, column 1 of row 2 is item 9; ranked vertically with 5 data rows
            // it is item 7.
            return data_xcount * y + x;
        case RankType::Vertical:
            return data_ycount * x + y;
    }
    return -1;
}

int CircularList::CellIndex(int x, int y) const {
    if (cell_xcount <= 0 || cell_ycount <= 0) return -1;
    // With 3 by 2 cells, data position (4, 3) lands in cell 1 * 3 + 1 = 4. A window as large as
    // the cell grid meets each cell exactly once, wherever it starts.
    return (y % cell_ycount) * cell_xcount + (x % cell_xcount);
}

CircularList::IntVector2 CircularList::FirstDataPos() const {
    if (!_container || _cellSize.x <= 0 || _cellSize.y <= 0) return {};
    const engine::Vector2 p = _container->anchoredPosition();
    const int fx = static_cast<int>(std::floor(-p.x / _cellSize.x));
    const int fy = static_cast<int>(std::floor(p.y / _cellSize.y));
    // The upper bound keeps the window from running past the data: 10 rows on 4 cell rows stop at
    // first row 6.
    return {std::clamp(fx, 0, std::max(0, data_xcount - cell_xcount)),
            std::clamp(fy, 0, std::max(0, data_ycount - cell_ycount))};
}

bool CircularList::CheckChangeAndRecord(int cell, int data) {
    if (cell < 0 || static_cast<size_t>(cell) >= recordArr.size()) return false;
    if (recordArr[static_cast<size_t>(cell)] == data) return false;
    recordArr[static_cast<size_t>(cell)] = data;
    return true;
}

void CircularList::UpdateRender(bool force) {
    engine::RectTransform* c = _container.Get();
    if (!c || cell_xcount <= 0 || cell_ycount <= 0 || _cellSize.x <= 0 || _cellSize.y <= 0) return;
    const engine::Vector2 p = c->anchoredPosition();
    // oldPos changes only on a redraw, so slow scrolling adds up over frames until it reaches a
    // quarter cell.
    if (!force && std::abs(p.x - oldPos.x) < _cellSize.x / 4 && std::abs(p.y - oldPos.y) < _cellSize.y / 4)
        return;
    oldPos = p;
    const IntVector2 first = FirstDataPos();
    const std::shared_ptr<RenderHandler> render = _onRender;
    // The grid as it is now: a handler that changes it takes effect on the next redraw.
    const int columns = cell_xcount, rows = cell_ycount;
    for (int x = first.x; x < first.x + columns; ++x)
        for (int y = first.y; y < first.y + rows; ++y) {
            const bool inData = x < data_xcount && y < data_ycount;
            const int data = inData ? DataIndex(x, y) : -1;
            const int cell = CellIndex(x, y);
            if (cell < 0) return; // the handler emptied the grid
            // Recorded first, so a forced redraw also remembers what it drew.
            const bool changed = CheckChangeAndRecord(cell, data);
            // Rows run downwards from the container's top left pivot, hence the negative y.
            if ((changed || force) && render) (*render)(cell, data, {_cellSize.x * x, -_cellSize.y * y, 0});
        }
}

} // namespace NXBasic::UI
