// Where the device's unique identifier comes from.
//
// The system's own id (/etc/machine-id, 32 hexadecimal digits) is used when it holds one. A machine without
// it (an empty or "uninitialized" file, a container without the file) would otherwise give every such
// device the same identifier, so only then an id of 32 random hexadecimal digits is made once and kept in
// the data folder ("device-id"); a kept id that is not 32 hexadecimal digits is replaced with a warning.
// Without a usable data folder the made id lives for this process only, with a warning.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DeviceIdentifier {
public:
    static constexpr const char* kSystemFile = "/etc/machine-id";
    static constexpr const char* kKeptFile = "device-id";

    // Lower-case, 32 hexadecimal digits. dataFolder may be empty (no folder to keep a made id in).
    static std::string Resolve(const std::filesystem::path& systemFile,
                               const std::filesystem::path& dataFolder);
    // True for exactly 32 hexadecimal digits (either case).
    static bool IsWellFormed(const std::string& id);
    // 32 random lower-case hexadecimal digits from the operating system's entropy source.
    static std::string MakeRandom();
};

} // namespace engine
