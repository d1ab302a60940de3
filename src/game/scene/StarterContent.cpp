// The content a game gets when it starts without the shipped tables and map data.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/scene/GameScene.h"

namespace {

// A small generator of our own, so the content is the same with every standard library.
class Lcg {
public:
    // The same seed gives the same sequence.
    explicit Lcg(uint32_t seed) : state_(seed) {}
    // Returns a value from 0 up to but not including 1. The unsigned arithmetic wraps at 32 bits
    // by definition, and the upper 24 bits fit a float exactly, so the division cannot round up to
    // 1.
    float Next01() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    uint32_t state_;
};

// Rounds to two decimals, halves away from zero: 7.126 becomes 7.13.
float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

MapData StarterMap() {
    MapData data;
    const std::array<int, 6> totals{116, 119, 80, 64, 211, 160};
    Lcg random(20240611u);
    for (int d = 0; d < 6; ++d) {
        // Groups of difficulty d run from diffIndex[d] up to, not including, diffIndex[d + 1], so
        // the table needs a seventh entry to close the last one.
        const int first = data.diffIndex[static_cast<size_t>(d)],
                  groups = data.diffIndex[static_cast<size_t>(d) + 1] - first;
        // From 8.0 at d = 0 down to 5.5 at d = 5.
        const float gap = 8.0f - 0.5f * static_cast<float>(d); // tightens with difficulty
        for (int g = 0; g < groups; ++g) {
            MapStruct group;
            group.groupID = first + g;
            // The remainder goes to the first groups, one each, so the counts add up to the total:
            // 116 over 10 groups would be six of 12 and four of 11.
            group.count = totals[static_cast<size_t>(d)] / groups +
                          (g < totals[static_cast<size_t>(d)] % groups ? 1 : 0);
            // One smooth hill or valley per group, starting and ending at the middle, so groups join.
            const float amplitude = (random.Next01() * 2.0f - 1.0f) * (1.5f + 0.5f * static_cast<float>(d));
            // k + 1 over count + 1 leaves out both zero ends of the sine: with a count of 3 the
            // angles are a quarter, a half and three quarters of pi.
            for (int k = 0; k < group.count; ++k) {
                float mid = amplitude * std::sin(3.14159265f * static_cast<float>(k + 1) /
                                                 static_cast<float>(group.count + 1));
                // With mid 0 and d = 0 the pair is 19 and -19. The limits matter at higher
                // difficulties: at d = 5 a mid of -4 would put downy at -21.75, and it is held at
                // -21.
                group.upy.push_back(Round2(std::min(21.0f, mid + 15.0f + gap / 2.0f)));
                group.downy.push_back(Round2(std::max(-21.0f, mid - 15.0f - gap / 2.0f)));
            }
            data.mapGropData.push_back(std::move(group));
        }
    }
    return data;
}

GameTables StarterTables() {
    GameTables t;
    const std::array<int, 8> skinPrices{0, 300, 2, 800, 5, 1500, 8, 3000};
    // Even entries above 0 get 0 in the second field and the small prices, the others 1 and the
    // large ones: entry 2 is {2, 0, 2}, entry 3 is {3, 1, 800}.
    for (int i = 0; i < 8; ++i)
        t.skins.push_back({i, i % 2 == 0 && i > 0 ? 0 : 1, skinPrices[static_cast<size_t>(i)]});
    const std::array<int, 6> scorePrices{0, 200, 3, 600, 6, 1200};
    for (int i = 0; i < 6; ++i)
        t.scoreItems.push_back({i, i % 2 == 0 && i > 0 ? 0 : 1, scorePrices[static_cast<size_t>(i)]});
    for (int g = 0; g < 6; ++g)
        t.skillMax.push_back({g, 100 + 20 * g, 200 + 300 * g});
    for (int g = 0; g < 6; ++g)
        t.skillAdd.push_back({g, 10.0 + g});
    for (int g = 0; g < 6; ++g)
        t.skillSub.push_back({g, 0.15 - 0.01 * g});
    // Runs from 100 at g = 0 to 1840 at g = 29.
    for (int g = 0; g < 30; ++g)
        t.grades.push_back({g, 100 + 60 * g});
    t.countries = {{0, "中国", "Asia", "A", "CN", "China"},
                   {1, "Deutschland", "Europe", "A", "DE", "Germany"},
                   {2, "Brasil", "South America", "A", "BR", "Brazil"},
                   {3, "Kenya", "Africa", "A", "KE", "Kenya"},
                   {4, "United States", "North America", "A", "US", "United States of America"}};
    return t;
}

} // namespace

GameContent StarterContent() {
    return {StarterTables(), StarterMap()};
}
