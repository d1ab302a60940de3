// Random text as the map data file (what the game and the authoring tool read).
//
// Nothing may crash; text that is accepted passes the checks, gives totals that add up to the pillars of
// its difficulties' groups, and reads back from its own JSON as the same data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/config/MapData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto map = MapData::FromJson(text);
    if (!map) return 0;
    fuzzsupport::Check(map->Check().empty(), "accepted data passes the checks");
    const MapData::PillarCounts totals = map->Totals();
    for (int d = 1; d <= MapData::kDifficulties; ++d) {
        long sum = 0;
        for (int id = map->diffIndex[d - 1]; id < map->diffIndex[d]; ++id)
            sum += map->FindGroup(id)->count;
        fuzzsupport::Check(totals[d - 1] == sum, "a difficulty's total is its groups' pillars");
    }
    auto back = MapData::FromJson(map->ToJson());
    fuzzsupport::Check(back && back->ToJson() == map->ToJson(), "accepted data reads back as written");
    return 0;
}
