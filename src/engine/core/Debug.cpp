/*
 * Sends each message two ways: to stderr, filtered by severity and the console switches, and to
 * the handlers of one process-wide event, which those switches do not affect. Every logging call
 * ends in WriteEchoed, which counts, prints and then invokes the handlers on the calling thread.
 * Settings and counters are atomic, and the console and the handler list have a mutex each, so
 * threads may log concurrently. Neither mutex is held while handlers run.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>

namespace engine {

namespace {

std::atomic<bool> g_consoleEnabled{true};
std::atomic<bool> g_consoleDebug{false};
std::atomic<int> g_consoleMinimum{0};
std::atomic<uint64_t> g_errors{0};
std::atomic<uint64_t> g_warnings{0};
std::mutex g_consoleMutex;

// The enum's own values cannot be compared for this, as Error is 0 and Log is 3. Error, Assert and
// Exception share rank 2.
int Severity(LogType type) {
    switch (type) {
        case LogType::Log:
            return 0;
        case LogType::Warning:
            return 1;
        default:
            return 2;
    }
}

} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

EventToken ThreadedLogEvent::Add(Handler handler) {
    return Push(std::move(handler), nullptr, {});
}

EventToken ThreadedLogEvent::Push(Handler handler, const void* owner, detail::MethodKey method) {
    std::lock_guard lock(mutex_);
    EventToken token{detail::NextEventTokenId()};
    // Shared, so that the copy Invoke takes keeps a handler alive even if it removes itself while
    // running.
    entries_.push_back(Entry{token, std::make_shared<Handler>(std::move(handler)), owner, method});
    return token;
}

bool ThreadedLogEvent::Remove(EventToken token) {
    std::lock_guard lock(mutex_);
    return std::erase_if(entries_, [&](const Entry& e) { return e.token == token; }) > 0;
}

// Takes out the first match only: a method added twice for the same object needs two removals.
bool ThreadedLogEvent::RemoveOwned(const void* owner, detail::MethodKey method) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->owner == owner && it->method == method) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

size_t ThreadedLogEvent::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void ThreadedLogEvent::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void ThreadedLogEvent::Invoke(const std::string& condition, const std::string& stackTrace,
                              LogType type) const {
    // Calls go to a copy of the list made under the lock. A handler added meanwhile misses this
    // message, and one removed meanwhile may still get it, even after Remove has returned on
    // another thread.
    std::vector<std::shared_ptr<Handler>> handlers;
    {
        std::lock_guard lock(mutex_);
        if (entries_.empty()) return;
        handlers.reserve(entries_.size());
        for (const Entry& e : entries_)
            handlers.push_back(e.handler);
    }
    for (const auto& h : handlers)
        (*h)(condition, stackTrace, type);
}

ThreadedLogEvent& Debug::logMessageReceivedThreaded() {
    static ThreadedLogEvent event;
    return event;
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    WriteEchoed(type, message, stackTrace, true);
}
void Debug::WriteEchoed(LogType type, std::string_view message, std::string_view stackTrace, bool echo) {
    int severity = Severity(type);
    if (severity == 2) g_errors.fetch_add(1, std::memory_order_relaxed);
    if (severity == 1) g_warnings.fetch_add(1, std::memory_order_relaxed);
    // With the level at Warning (1), a Log message (0) is not printed. LogDebug's messages must
    // pass this test too, even after SetConsoleDebug(true).
    if (echo && g_consoleEnabled.load(std::memory_order_relaxed) && severity >= g_consoleMinimum.load()) {
        std::lock_guard lock(g_consoleMutex);
        const char* prefix = severity == 2 ? "error: " : severity == 1 ? "warning: " : "";
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    ThreadedLogEvent& event = logMessageReceivedThreaded();
    // The count spares building two strings when nobody listens; Invoke checks again, since the
    // list may have emptied in between.
    if (event.Count() > 0) event.Invoke(std::string(message), std::string(stackTrace), type);
}
void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogDebug(std::string_view message) {
    WriteEchoed(LogType::Log, message, {}, g_consoleDebug.load(std::memory_order_relaxed));
}
void Debug::SetConsoleDebug(bool shown) {
    g_consoleDebug = shown;
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

// Ranks as an error, so it raises ErrorCount and prints like "error: Exception in GameObject
// 'Ball' Update: ...".
void Debug::LogException(std::string_view context, const std::exception& error) {
    std::string text = "Exception in ";
    text += context;
    text += ": ";
    text += error.what();
    Write(LogType::Exception, text);
}

void Debug::SetConsoleLevel(LogType minimum) {
    g_consoleMinimum = Severity(minimum);
}
void Debug::SetConsoleEnabled(bool enabled) {
    g_consoleEnabled = enabled;
}
uint64_t Debug::ErrorCount() {
    return g_errors.load();
}
uint64_t Debug::WarningCount() {
    return g_warnings.load();
}

} // namespace engine
