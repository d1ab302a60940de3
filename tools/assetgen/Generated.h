// The asset generators: each returns its files (path under the game's asset folder, bytes), the same bytes on
// every run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct GeneratedFile {
    std::string path; // "Config/SkinConfig.json", relative to assets/Tetherorb
    std::string bytes;
};

// Six of the seven tables (the countries come with their flags from tools/flags).
std::vector<GeneratedFile> Tables();
// "MapData.asset": 65 groups in six difficulties.
std::vector<GeneratedFile> MapDataAsset();
// The sounds under Res/Music.
std::vector<GeneratedFile> Sounds();

// The tables and the sounds, and the map data only when asked: the committed map data is authored with
// tetherorb-maptool, and regenerating the other assets must not overwrite it.
std::vector<GeneratedFile> All(bool withMapData = false);
// Writes the files under folder, making folders as needed; false with the reason when one cannot be written.
bool WriteAll(const std::vector<GeneratedFile>& files, const std::filesystem::path& folder,
              std::string& error);

} // namespace assetgen
