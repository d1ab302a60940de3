#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::filesystem::path g_dataPath;
int g_width = 720;
int g_height = 1280;
ScreenOrientation g_orientation = ScreenOrientation::Portrait;
}  // namespace

void Application::Quit(int exitCode) {
    if (Engine* engine = Engine::Current()) engine->Quit(exitCode);
}

bool Application::isHeadless() {
    Engine* engine = Engine::Current();
    return !engine || engine->headless();
}

const std::filesystem::path& Application::persistentDataPath() { return g_dataPath; }
void Application::SetPersistentDataPath(std::filesystem::path path) { g_dataPath = std::move(path); }
std::string Application::version() { return "0.1.0"; }

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
    g_width = width;
    g_height = height;
}
ScreenOrientation Screen::orientation() { return g_orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { g_orientation = orientation; }

}  // namespace engine
