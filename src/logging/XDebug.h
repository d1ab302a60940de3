// The logging facade: messages on named channels (bits of a 32-bit mask) go to the engine's log as
// "[name]text" while their channel is switched on.
//
//   XDebug::LogError("NO GameSetting:" + game, LogHelper::SYS);     // "[sys]NO GameSetting:Tetherorb"
//   XDebug::LogFormat(LogHelper::Net, "connect {0} failed", address);
//
// The channel test comes before any formatting, so a message on a switched-off channel costs one mask test.
// Names are registered at start-up and only read afterwards; the facade takes no lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

namespace NXBasic::Common {

class LogWriteOut;

class XDebug {
public:
    // Bit 31: the key of messages logged without one; no name is registered for it.
    static constexpr uint32_t kDefaultKey = 0x80000000u;

    template <typename T>
    static void Log(const T& content, uint32_t key = kDefaultKey) {
        if (Active(key)) Write(engine::LogType::Log, key, engine::ToText(content));
    }
    template <typename T>
    static void LogWarning(const T& content, uint32_t key = kDefaultKey) {
        if (Active(key)) Write(engine::LogType::Warning, key, engine::ToText(content));
    }
    template <typename T>
    static void LogError(const T& content, uint32_t key = kDefaultKey) {
        if (Active(key)) Write(engine::LogType::Error, key, engine::ToText(content));
    }
    template <typename... Args>
    static void LogFormat(uint32_t key, std::string_view format, const Args&... args) {
        if (Active(key)) WriteFormat(engine::LogType::Log, key, format, {engine::MakeFormatArg(args)...});
    }
    template <typename... Args>
    static void LogErrorFormat(uint32_t key, std::string_view format, const Args&... args) {
        if (Active(key)) WriteFormat(engine::LogType::Error, key, format, {engine::MakeFormatArg(args)...});
    }

    static bool Active(uint32_t key) { return (key & curState_.load(std::memory_order_relaxed)) != 0; }
    static void SetLogActive(uint32_t state) { curState_.store(state, std::memory_order_relaxed); }
    static uint32_t LogState() { return curState_.load(std::memory_order_relaxed); }
    static void AddKeyInfo(uint32_t key, std::string name);
    // The name registered for exactly this key, or "NoName".
    static std::string Key2Name(uint32_t key);

    // Attaches a write-out sink (replacing and releasing any earlier one).
    static void SetWriteOut(std::unique_ptr<LogWriteOut> sink);
    static LogWriteOut* WriteOut();
    static void SafeReleaseWriteOut();

    // Back to the state before start-up: no names, every channel off, no sink. For a fresh engine in tests.
    static void Reset();
    // Names and channel switches only (the sink belongs to the program): what an engine's end clears.
    static void ResetChannels();

private:
    static void Write(engine::LogType type, uint32_t key, const std::string& text);
    static void WriteFormat(engine::LogType type, uint32_t key, std::string_view format,
                            const std::vector<engine::FormatArg>& args);

    // Read by every thread that logs; one relaxed word, no lock.
    static inline std::atomic<uint32_t> curState_{0};
};

}  // namespace NXBasic::Common
