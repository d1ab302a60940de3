/*
 * Answers static application and screen calls by asking for the current engine on each call, with
 * a fallback when there is none. The data path alone is stored here, in a global, so it can be set
 * before an engine exists.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::filesystem::path g_dataPath;
} // namespace

void Application::Quit(int exitCode) {
    if (Engine* engine = Engine::Current()) engine->Quit(exitCode);
}

bool Application::isHeadless() {
    Engine* engine = Engine::Current();
    return !engine || engine->headless();
}

const std::filesystem::path& Application::persistentDataPath() {
    // A reference to the global itself: a later SetPersistentDataPath changes what its holders
    // see.
    return g_dataPath;
}
void Application::SetPersistentDataPath(std::filesystem::path path) {
    g_dataPath = std::move(path);
}
std::string Application::version() {
    return "0.1.0";
}

int Screen::width() {
    Engine* engine = Engine::Current();
    return engine ? engine->display().width() : DisplayMode{}.width;
}
int Screen::height() {
    Engine* engine = Engine::Current();
    return engine ? engine->display().height() : DisplayMode{}.height;
}
ScreenOrientation Screen::orientation() {
    Engine* engine = Engine::Current();
    return engine ? engine->screenOrientation_ : ScreenOrientation::Portrait;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    // Without an engine the request is dropped and orientation() stays Portrait.
    if (Engine* engine = Engine::Current()) engine->screenOrientation_ = orientation;
}

} // namespace engine
