// Reading a whole file into memory, with the reason when it cannot be read. Safe on any thread.
#pragma once

#include <filesystem>
#include <string>

namespace engine::internal {

struct FileContents {
    std::string bytes;
    std::string error;  // empty when the file was read
    bool Ok() const { return error.empty(); }
};

FileContents ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine::internal
