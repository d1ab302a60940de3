// Reading one file of a served folder by a name that came from a request, so that nothing outside the
// folder is ever opened: the name must be plain (letters, digits, '-', '_', '.', not starting with '.', at
// most 128 characters) and the file, once links are followed, a regular file directly inside the folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tetherorb::services {

bool IsPlainFileName(std::string_view name);

// The file's bytes; none for a name that is not plain, a file outside the folder or not regular, a file
// larger than maxBytes, or one that cannot be read.
std::optional<std::string> ReadFolderFile(const std::filesystem::path& folder, std::string_view name,
                                          size_t maxBytes);

} // namespace tetherorb::services
