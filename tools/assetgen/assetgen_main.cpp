// tetherorb-assetgen --out DIR: writes the generated assets (tables, map data, sounds) under DIR, normally
// assets/Tetherorb. The same files, byte for byte, on every run.
#include <cstring>
#include <iostream>

#include "assetgen/Generated.h"

namespace {
constexpr const char* kUsage = "usage: tetherorb-assetgen --out DIR   (DIR is normally assets/Tetherorb)\n";
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::cerr << kUsage;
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
