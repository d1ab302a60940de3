// The map's pillar groups. Heights are local heights of the blocks' centres; with blocks 30 units tall the
// opening between them is upy - downy - 30. Openings narrow from about 10 units in difficulty 1 to about 5
// in difficulty 6 (the follower is 1 unit wide), and the middle of the gap wanders further from one pillar
// to the next as difficulty rises. Blocks never sit outside the fully open heights 21 and -21.
#include <algorithm>
#include <cmath>

#include "assetgen/Generated.h"
#include "engine/core/Random.h"
#include "game/config/MapData.h"

namespace assetgen {

namespace {

constexpr uint32_t kSeed = 20240611;
constexpr MapData::PillarCounts kPillars{116, 119, 80, 64, 211, 160};
constexpr float kOpen = 21.0f;

struct Difficulty {
    float gapMin, gapMax; // upy - downy
    float wander;         // largest step of the gap's middle from one pillar to the next
};
constexpr Difficulty kDifficulty[6] = {{39.5f, 41.5f, 0.75f}, {38.5f, 40.5f, 1.0f},  {37.5f, 39.5f, 1.25f},
                                       {36.5f, 38.5f, 1.5f},  {35.5f, 37.5f, 1.75f}, {34.75f, 36.5f, 2.0f}};

float Quarter(float v) {
    return std::round(v * 4.0f) / 4.0f;
}

// count pillars shared by n groups of at least 2.
std::vector<int> Split(engine::RandomGenerator& random, int total, int groups) {
    std::vector<int> counts(groups, 2);
    for (int left = total - 2 * groups; left > 0; --left)
        ++counts[random.Range(0, groups)];
    return counts;
}

MapStruct Group(engine::RandomGenerator& random, int id, int count, const Difficulty& d) {
    MapStruct g{id, count, {}, {}};
    float middle = Quarter(random.Range(-0.5f, 0.5f));
    for (int i = 0; i < count; ++i) {
        float gap = Quarter(random.Range(d.gapMin, d.gapMax));
        float room = kOpen - gap / 2; // how far the middle may move before a block passes the open height
        middle = std::clamp(middle, -room, room);
        g.upy.push_back(middle + gap / 2);
        g.downy.push_back(middle - gap / 2);
        // Pulled back toward the centre so that a group ends near where the next one may begin.
        middle = Quarter(middle * 0.7f + random.Range(-d.wander, d.wander));
    }
    return g;
}

} // namespace

std::vector<GeneratedFile> MapDataAsset() {
    engine::RandomGenerator random(kSeed);
    MapData data;
    int id = 0;
    for (int d = 0; d < MapData::kDifficulties; ++d) {
        int groups = data.diffIndex[d + 1] - data.diffIndex[d];
        for (int count : Split(random, kPillars[d], groups))
            data.mapGropData.push_back(Group(random, id++, count, kDifficulty[d]));
    }
    return {{"MapData.asset", data.ToJson()}};
}

} // namespace assetgen
