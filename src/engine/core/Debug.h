// The engine's log: three severities written to the console, and an event that every message reaches
// on the thread that logged it (for sinks that collect the log from any thread).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Severities, numbered as the original engine numbered them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// Handlers are called on whatever thread logged, outside any lock of the log; they may log themselves.
class ThreadedLogEvent {
public:
    using Handler =
        std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

    EventToken Add(Handler handler);
    template <typename T, typename M> EventToken Add(T* object, M method) {
        return Push([object, method](const std::string& c, const std::string& s,
                                     LogType t) { (object->*method)(c, s, t); },
                    object, detail::KeyOfMethod(method));
    }
    bool Remove(EventToken token);
    template <typename T, typename M> bool Remove(T* object, M method) {
        return RemoveOwned(object, detail::KeyOfMethod(method));
    }
    size_t Count() const;
    void Clear();
    void Invoke(const std::string& condition, const std::string& stackTrace, LogType type) const;

private:
    struct Entry {
        EventToken token;
        std::shared_ptr<Handler> handler;
        const void* owner;
        detail::MethodKey method;
    };
    EventToken Push(Handler handler, const void* owner, detail::MethodKey method);
    bool RemoveOwned(const void* owner, detail::MethodKey method);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // A detail for whoever reads the whole log: a Log message that reaches the event (and so a log file)
    // but is echoed on the console only after SetConsoleDebug(true).
    static void LogDebug(std::string_view message);
    static void SetConsoleDebug(bool shown);
    // An exception caught by the engine, with what it was doing ("GameObject 'Ball' Update").
    static void LogException(std::string_view context, const std::exception& error);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    static ThreadedLogEvent& logMessageReceivedThreaded();

    // Console echo: messages less severe than the level are not printed (they still reach the event).
    // The order of severity is Log < Warning < Error/Assert/Exception.
    static void SetConsoleLevel(LogType minimum);
    static void SetConsoleEnabled(bool enabled);

    // Counts since start-up, for run summaries.
    static uint64_t ErrorCount();
    static uint64_t WarningCount();

private:
    static void WriteEchoed(LogType type, std::string_view message, std::string_view stackTrace, bool echo);
};

} // namespace engine
