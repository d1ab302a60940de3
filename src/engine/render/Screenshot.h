// Pictures read back from the display, written to and read from PNG files.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/DisplayBackend.h"

namespace engine {

bool SavePng(const FramePixels& pixels, const std::filesystem::path& file, std::string& error);
// Reads a PNG or JPEG file into RGBA rows from the top.
bool LoadPicture(const std::filesystem::path& file, FramePixels& out, std::string& error);

} // namespace engine
