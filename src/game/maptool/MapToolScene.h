// Builds the authoring tool's scene "Tetherorb/MapTool" in code: a camera over the row of pillars, the
// tool (MapConfigEdit) with its pillar prefab, the help text in the top left corner, the editing panel
// with its six text fields and four buttons (off screen until B), and a status line at the bottom with the
// map data's pillars per difficulty and what the last command did.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "game/config/MapData.h"

inline constexpr std::string_view kMapToolScene = "Tetherorb/MapTool";

// The tool's help text, one command a line.
inline constexpr std::string_view kMapToolHelp =
    " B 打开关闭调节面板\n Q 保存当前块为为低级组\n C 创建块\n R 清楚所有块\n L 移除第几个块的数据\n P 预览第几歌块\n"
    " Z 删除当前屏幕的某组\n ←↑↓→  移动摄像机";

struct MapToolContent {
    MapData map;
    std::filesystem::path file; // where the tool saves; empty: nowhere
};

// Registers the scene and the pillar prefab with the running engine; each load starts from this content.
void RegisterMapToolScene(std::shared_ptr<const MapToolContent> content);
