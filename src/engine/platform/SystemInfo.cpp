/*
 * Gathers facts about the machine from system files and uname, and keeps them in one process-wide
 * Cache. A cached getter fills its entry on first use and returns a reference into it; the
 * application's name and identifier bypass the cache and are read from Settings on every call.
 * Reset and UseSystemIdFile empty entries, which ends the references handed out for them.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>

#include "engine/core/Application.h"
#include "engine/platform/DeviceIdentifier.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {

// An entry without a value has not been asked for yet; an empty string is a finished answer and is
// not looked up again.
struct Cache {
    std::optional<std::string> deviceId;
    std::optional<std::string> os;
    std::optional<std::string> manufacturer;
    std::filesystem::path systemIdFile = DeviceIdentifier::kSystemFile;
};

Cache& Facts() {
    static Cache cache;
    return cache;
}

std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Drops the 12 characters of PRETTY_NAME= and then one quote at each end; the result is empty when
// the file or the line is absent.
std::string DistributionName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
    Cache& c = Facts();
    if (!c.deviceId)
        c.deviceId =
            DeviceIdentifier::Resolve(c.systemIdFile, Application::persistentDataPath());
    return *c.deviceId;
}

const std::string& SystemInfo::operatingSystem() {
    Cache& c = Facts();
    if (!c.os) {
        utsname names{};
        std::string kernel = ::uname(&names) == 0
                                 ? std::string(names.sysname) + " " + names.release + " " + names.machine
                                 : std::string("Linux");
        std::string distribution = DistributionName();
        c.os = distribution.empty() ? kernel : distribution + " (" + kernel + ")";
    }
    return *c.os;
}

std::string SystemInfo::applicationIdentifier() {
    return Settings::GetString("PackageIdentifier");
}
std::string SystemInfo::productName() {
    return Settings::GetString("ProductName");
}

const std::string& SystemInfo::deviceManufacturer() {
    Cache& c = Facts();
    if (!c.manufacturer) c.manufacturer = FirstLine("/sys/class/dmi/id/sys_vendor");
    return *c.manufacturer;
}

void SystemInfo::Reset() {
    // Also puts systemIdFile back to its default, so UseSystemIdFile has to come after Reset, not
    // before.
    Facts() = Cache{};
}

void SystemInfo::UseSystemIdFile(std::filesystem::path file) {
    Cache& c = Facts();
    c.systemIdFile = std::move(file);
    c.deviceId.reset();
}

} // namespace engine
