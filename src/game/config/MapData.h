// The authored pillar groups of the level map, sorted into six difficulties: difficulty d (1..6) uses the
// group ids diffIndex[d-1] .. diffIndex[d]-1. A group lists the local heights of its pillars' upper and
// lower blocks.
//
// Stored as JSON ("Assets/Tetherorb/MapData.asset"): {"diffIndex": [7 ints], "mapGropData": [{"groupID",
// "count", "upy": [...], "downy": [...]}, ...]}. Data that the map could not build a sequence from is
// refused when it is read, with a message that names the group or the difficulty at fault (Check()).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundleLoader.h"

struct MapStruct {
    int groupID = 0;
    int count = 0;
    std::vector<float> upy;
    std::vector<float> downy;
};

class MapData {
public:
    static constexpr const char* kAssetPath = "Assets/Tetherorb/MapData.asset";
    static constexpr int kDifficulties = 6;
    using PillarCounts = std::array<int, kDifficulties>;

    std::vector<MapStruct> mapGropData;
    std::array<int, kDifficulties + 1> diffIndex{0, 10, 20, 30, 45, 55, 65};

    // Reads and checks the text; none, with the reason logged as an error (and put in *error when asked),
    // when it is refused. `pillarsOnScreen` is how many pillar objects the map makes (0: not known yet).
    static std::optional<MapData> FromJson(std::string_view text, std::string* error = nullptr,
                                           int pillarsOnScreen = 0);
    // The same for an asset; the asset is released again.
    static std::optional<MapData> Load(engine::AssetBundleLoader& assets, std::string_view path,
                                       std::string* error = nullptr, int pillarsOnScreen = 0);

    // The first rule the data breaks, "" when it breaks none: at least one group; diffIndex rising, so that
    // every difficulty has ids; every id of a difficulty belongs to a group; every group has count >= 1 and
    // at least count heights in upy and in downy; one pass holds at least the pillars on screen, so that the
    // row is placed without repeating itself.
    std::string Check(int pillarsOnScreen = 0) const;
    std::string ToJson() const;

    // The first group with that id, or none.
    const MapStruct* FindGroup(int groupID) const;
    // Pillars in one pass through difficulty d's groups (d = 1..6), counting each id's first group.
    int PillarCount(int difficulty) const;
    // PillarCount of each difficulty: the game's levelMapCount for this data.
    PillarCounts Totals() const;
};
