// A recycling grid list: a data grid of any size drawn with a fixed grid of cells that move along as the
// content scrolls. Each data position always maps to the same cell (cells are reused in a fixed rotation),
// and a cell is drawn again only when the data it shows changes or a redraw is forced.
//
//   list.InitData(1, 5, [&](int cell, int data, engine::Vector3 pos) { ... place cell `cell` at pos ... });
//   list.RefreshData(1, items.size());
//
// The render handler gets -1 as the data index of a cell that lies outside the data grid (a data grid
// narrower or shorter than the cell grid). The container moves by its anchored position: x towards
// negative to see later columns, y towards positive to see later rows; GoTo(x, y) places it so that
// column x and row y come first. A frame that does not move the container by a quarter cell allocates
// nothing and draws nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace NXBasic::UI {

class CircularList : public engine::Component {
public:
    enum class RankType { Horizontal = 0, Vertical = 1 };
    struct IntVector2 {
        int x = 0, y = 0;
        friend bool operator==(IntVector2, IntVector2) = default;
    };
    using RenderHandler = std::function<void(int cellIndex, int dataIndex, engine::Vector3 position)>;

    engine::Vector2 _cellSize{100, 100};
    RankType _rankType = RankType::Horizontal;
    engine::Ref<engine::RectTransform> _container;

    void InitData(int cellcountX, int cellcountY, RenderHandler onRender);
    void RefreshData(int x, int y);
    void GoTo(int x, int y);
    engine::Vector2 GetPos(int x, int y) const { return {_cellSize.x * x, _cellSize.y * y}; }

    int DataIndex(int x, int y) const;
    int CellIndex(int x, int y) const;
    IntVector2 FirstDataPos() const;
    bool CheckChangeAndRecord(int cell, int data);
    void UpdateRender(bool force);

    int dataCountX() const { return data_xcount; }
    int dataCountY() const { return data_ycount; }
    int cellCountX() const { return cell_xcount; }
    int cellCountY() const { return cell_ycount; }

protected:
    void Update() override { UpdateRender(false); }

private:
    // Shared, so that a handler that sets another one (InitData from inside it) finishes its own call.
    std::shared_ptr<RenderHandler> _onRender;
    int data_xcount = 0, data_ycount = 0;
    int cell_xcount = 0, cell_ycount = 0;
    std::vector<int> recordArr;
    engine::Vector2 oldPos{-3.4028235e38f, -3.4028235e38f};
};

} // namespace NXBasic::UI
