// tetherorb-assetgen --out DIR: writes the generated assets (tables, map data, sounds) under DIR, normally
// assets/Tetherorb. The same files, byte for byte, on every run.
#include <cstring>
#include <iostream>

#include "assetgen/Generated.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::cerr << "usage: tetherorb-assetgen --out DIR   (DIR is normally assets/Tetherorb)\n";
        return 2;
    }
    std::vector<assetgen::GeneratedFile> files = assetgen::All();
    std::string error;
    if (!assetgen::WriteAll(files, argv[2], error)) {
        std::cerr << "tetherorb-assetgen: " << error << "\n";
        return 1;
    }
    for (const auto& f : files)
        std::cout << f.path << " (" << f.bytes.size() << " bytes)\n";
    return 0;
}
