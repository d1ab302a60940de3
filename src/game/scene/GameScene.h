// Builds the game scene "Tetherorb/GameMain" in code, as an editor would lay it out: the camera, the
// background and level scenery, the map with its pillar prefab, the ball and its follower with the ball
// skins and their lines, the pickup skins and bursts, and the HUD (score, bonus, gold, countdown, skill
// bar, grade bar) with the three screens.
//
// Layout in world units: pillars stand 1.5 apart at z = 6; a pillar's upper block is a "Wall" whose
// lower edge is 15 below the block's height and the lower block's upper edge 15 above its height, so the
// open heights +-21 leave a gap from -6 to 6 and a gap (upy, downy) is upy - downy - 30 tall; each block
// runs 55 units from that edge away from the gap. The anchor hangs at the upper block's lower edge. The
// camera shows spawnCount x 1.5 units across.
#pragma once

#include <memory>
#include <string_view>

#include "game/config/GameTables.h"
#include "game/config/MapData.h"

namespace engine {
class AssetBundleLoader;
class Scene;
} // namespace engine

inline constexpr std::string_view kGameScene = "Tetherorb/GameMain";

// The tables and map data a scene is built with.
struct GameContent {
    GameTables tables;
    MapData map;
    // Where the scene's sounds and pictures are loaded from; none: the scene plays no sound and draws its
    // shapes in place of the pictures. It must outlive the scene.
    engine::AssetBundleLoader* assets = nullptr;
};

// Loads the seven tables and the map data through this loader, the tables checked against the scene's
// skins. What does not load is logged and stays empty: its look-ups answer as for an empty table, and a
// map without groups places no pillar heights.
GameContent LoadGameContent(engine::AssetBundleLoader& assets);

// Registers the game's prefabs (pillar, ball skins, pickup skins, bursts) with the running engine.
void RegisterGamePrefabs();
// Registers the game scene with the running engine, built with this content.
void RegisterGameScene(std::shared_ptr<const GameContent> content);
