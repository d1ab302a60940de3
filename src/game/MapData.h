// The authored pillar groups the map's sequence is built from: each group gives the heights of its
// pillars' upper and lower blocks; difficulty d (1..6) uses the group ids diffIndex[d-1] .. diffIndex[d]-1.
#pragma once

#include <string>
#include <vector>

struct MapStruct {
    int groupID = 0;
    int count = 0;
    std::vector<float> upy;
    std::vector<float> downy;
};

struct MapData {
    std::vector<MapStruct> mapGropData;
    std::vector<int> diffIndex{0, 10, 20, 30, 45, 55, 65};
};
