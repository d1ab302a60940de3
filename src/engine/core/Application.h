// Application-wide facts and requests: quitting, the data folder, the platform, and the screen.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android };

class Application {
public:
    static void Quit(int exitCode = 0);
    static bool isHeadless();
    // Where saved state lives (set by the program from --data-dir); empty when none was set.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
    static std::string version();
};

// Screen orientation values as the original engine numbered them.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// The running engine's screen: the display backend's drawing surface (720 x 1280 without an engine) and
// the orientation the game asked for, which starts as portrait with every engine.
class Screen {
public:
    static int width();
    static int height();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

} // namespace engine
