// tetherorb-assetgen --out DIR [--map-data]: writes the generated assets (tables, sounds) under DIR,
// normally assets/Tetherorb; the same files, byte for byte, on every run. The map data (MapData.asset) is
// authored with tetherorb-maptool and written only with --map-data, which replaces it with the generated
// starting set.
#include <cstring>
#include <iostream>

#include "assetgen/Generated.h"

namespace {
constexpr const char* kUsage = "usage: tetherorb-assetgen --out DIR [--map-data]   (DIR is normally assets/Tetherorb;\n"
                                "       --map-data also writes MapData.asset, replacing the authored map data)\n";
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    const bool mapData = argc == 4 && std::strcmp(argv[3], "--map-data") == 0;
    if ((argc != 3 && !mapData) || std::strcmp(argv[1], "--out") != 0) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<assetgen::GeneratedFile> files = assetgen::All(mapData);
    std::string error;
    if (!assetgen::WriteAll(files, argv[2], error)) {
        std::cerr << "tetherorb-assetgen: " << error << "\n";
        return 1;
    }
    for (const auto& f : files)
        std::cout << f.path << " (" << f.bytes.size() << " bytes)\n";
    return 0;
}
