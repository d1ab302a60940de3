// Builds the game scene "Tetherorb/GameMain" in code, as an editor would lay it out: the camera, the
// background and level scenery, the map with its pillar prefab, the ball and its follower with the ball
// skins and their lines, the pickup skins and bursts, and the HUD (score, bonus, gold, countdown, skill
// bar, grade bar) with the three screens.
//
// Layout in world units: pillars stand 1.5 apart at z = 6; a pillar's upper block is a "Wall" whose
// lower edge is 12 below the block's height and the lower block's upper edge 12 above its height, so the
// open heights +-21 leave a gap from -9 to 9 and a gap (upy, downy) is upy - downy - 24 tall. The anchor
// hangs 15 below the upper block, 3 under the gap's top edge. The camera shows spawnCount x 1.5 units
// across.
#pragma once

#include <memory>
#include <string_view>

#include "game/GameTables.h"
#include "game/MapData.h"

namespace engine {
class Scene;
}

inline constexpr std::string_view kGameScene = "Tetherorb/GameMain";

// The tables and map data a scene is built with.
struct GameContent {
    GameTables tables;
    MapData map;
};

// Tables and a map for a game started without the shipped data: six difficulties whose groups hold 116,
// 119, 80, 64, 211 and 160 pillars, gaps from 8 units down to 5.5. The same content on every machine.
GameContent StarterContent();

// Registers the game's prefabs (pillar, ball skins, pickup skins, bursts) with the running engine.
void RegisterGamePrefabs();
// Registers the game scene with the running engine, built with this content.
void RegisterGameScene(std::shared_ptr<const GameContent> content);
