/*
 * Collects the generators' output in memory as one list, then writes it out in order, stopping at
 * the first file whose stream reports an error.
 */
#include "assetgen/Generated.h"

#include <fstream>

namespace assetgen {

std::vector<GeneratedFile> All(bool withMapData) {
    std::vector<GeneratedFile> files = Tables();
    for (auto* part : {&MapDataAsset, &Sounds}) {
        // Compared by address, so skipped map data is never even generated.
        if (part == &MapDataAsset && !withMapData) continue;
        for (GeneratedFile& f : part())
            files.push_back(std::move(f));
    }
    return files;
}

bool WriteAll(const std::vector<GeneratedFile>& files, const std::filesystem::path& folder,
              std::string& error) {
    for (const GeneratedFile& f : files) {
        std::filesystem::path file = folder / f.path;
        std::error_code ec;
        // A failure is not reported here: the file then cannot be opened, and the check after the
        // write catches it.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

} // namespace assetgen
