/*
 * Picks the device's id by trying the system file, then the id kept in the data folder, then a new
 * random one that it tries to keep. Both files go through the same trimming and the same check, so
 * a missing, blank or damaged file simply leads to the next source.
 */
#include "engine/platform/DeviceIdentifier.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// A file that cannot be opened gives an empty string, which IsWellFormed rejects just like a blank
// file.
std::string ReadTrimmed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Keep(const std::filesystem::path& file, const std::string& id) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << id << '\n';
    // Closing flushes the buffer, so a write that fails late, as on a full disk, is seen by the
    // check after it.
    out.close();
    if (!out) return false;
    ::chmod(file.c_str(), 0600);
    return true;
}

} // namespace

bool DeviceIdentifier::IsWellFormed(const std::string& id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string DeviceIdentifier::MakeRandom() {
    std::random_device entropy;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int word = 0; word < 4; ++word) {
        // Four words of eight hexadecimal digits make the 32. The lowest four bits come first, so
        // 0x1234abcd is appended as "dcba4321".
        uint32_t bits = entropy();
        for (int i = 0; i < 8; ++i)
            id.push_back(kDigits[(bits >> (4 * i)) & 0xF]);
    }
    return id;
}

std::string DeviceIdentifier::Resolve(const std::filesystem::path& systemFile,
                                      const std::filesystem::path& dataFolder) {
    std::string system = ReadTrimmed(systemFile);
    // The word "uninitialized" has 13 characters and fails the length test, so it is never taken
    // for an id.
    if (IsWellFormed(system)) return Lower(system);

    if (dataFolder.empty()) {
        Debug::LogWarning("DeviceIdentifier: " + systemFile.string() +
                          " holds no id and there is no data folder: this run uses an id of its own");
        return MakeRandom();
    }
    std::filesystem::path kept = dataFolder / kKeptFile;
    std::error_code ec;
    // The error_code form does not throw: a folder that cannot be examined counts as holding no
    // id.
    if (std::filesystem::exists(kept, ec)) {
        std::string id = ReadTrimmed(kept);
        if (IsWellFormed(id)) return Lower(id);
        Debug::LogWarning("DeviceIdentifier: " + kept.string() +
                          " is not 32 hexadecimal digits; a new id replaces it");
    }
    std::string id = MakeRandom();
    if (!Keep(kept, id))
        Debug::LogWarning("DeviceIdentifier: cannot write " + kept.string() +
                          "; the id made for this run will not be kept");
    return id;
}

} // namespace engine
