// Facts about the device and the installed application, as an engine offers them to game code.
//
// The device identifier is resolved once per process (DeviceIdentifier: /etc/machine-id, else an id kept
// in the data folder, which must be set first: Application::SetPersistentDataPath). The package
// identifier and the product name are the settings "PackageIdentifier" and "ProductName".
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class SystemInfo {
public:
    static const std::string& deviceUniqueIdentifier();
    // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)": the distribution's name when it
    // gives one, then the kernel.
    static const std::string& operatingSystem();
    static std::string applicationIdentifier();
    static std::string productName();
    // The hardware maker as the firmware reports it ("LENOVO", "QEMU"), or "" when it does not.
    static const std::string& deviceManufacturer();

    // Forgets the cached facts, so that the next read resolves them again, and reads the system's own id
    // from /etc/machine-id again (tests).
    static void Reset();
    // Reads the system's own id from this file from the next resolve on (tests: a machine without one).
    static void UseSystemIdFile(std::filesystem::path file);
};

} // namespace engine
