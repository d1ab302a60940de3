// The map data asset on disk, read and written by the authoring tool.
//
// Read refuses what the game would refuse (the game's own reader and checks, with its message). Save
// writes only data that the game will load: the exact text to be written is read back through the same
// reader first. The text goes to a temporary file beside the asset, is flushed to the disk and then renamed
// over the asset, so the asset is always either the old data or the new, whatever happens while saving.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/config/MapData.h"

namespace MapDataFile {

std::optional<MapData> Read(const std::filesystem::path& file, std::string* error = nullptr);

// Called after part of the text has reached the temporary file; tests end the save there to stand for a
// crash.
using PartWritten = std::function<void()>;

// False with the reason (the game's message when it would refuse the data) when nothing was saved.
bool Save(const std::filesystem::path& file, const MapData& data, std::string& error,
          const PartWritten& partWritten = {});

} // namespace MapDataFile
