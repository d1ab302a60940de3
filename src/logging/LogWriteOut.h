// A sink that collects the engine's log messages from any thread into a locked queue.
//
// Constructing one subscribes it to the engine's threaded log-message event; Release() unsubscribes it.
// The queue is drained either by the caller (TakeAll after WaitForItems) or, when the sink is made with a
// file path, by a writer thread of its own that appends one line per message to that file.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "logging/ManualResetEvent.h"

namespace NXBasic::Common {

class LogWriteOut {
public:
    struct LogItem {
        std::string messageString;
        std::string stackTrace;
        engine::LogType logType;
        std::chrono::system_clock::time_point time;
    };

    LogWriteOut();
    // Also starts a writer thread that appends every queued item to the file.
    explicit LogWriteOut(std::filesystem::path file);
    ~LogWriteOut();
    LogWriteOut(const LogWriteOut&) = delete;
    LogWriteOut& operator=(const LogWriteOut&) = delete;

    // The threaded log-message handler: may run on any thread.
    void OnLogMessageThread(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void Release();
    bool IsOpen() const { return queue_->isOpen; }

    // Waits until an item is queued (or the sink is released); true when it was signalled.
    bool WaitForItems(std::chrono::milliseconds timeout);
    // Removes and returns every queued item, oldest first.
    std::vector<LogItem> TakeAll();

    // One line as the writer thread writes it: "2026-12-23 17:56:59.123 Error text".
    static std::string FormatLine(const LogItem& item);

private:
    // The queue lives as long as anything uses it: the log event may still be inside a call on another
    // thread when the sink is released and destroyed, and that call must find the queue alive.
    struct Queue {
        std::deque<LogItem> m_vLogs;
        ManualResetEvent m_writeEvent;
        std::mutex m_writeObject;
        std::atomic<bool> isOpen{true};

        void Push(const std::string& condition, const std::string& stackTrace, engine::LogType type);
        std::vector<LogItem> TakeAll();
    };

    static void WriterLoop(const std::shared_ptr<Queue>& queue, const std::filesystem::path& file);

    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    engine::EventToken subscription_;
    std::thread writer_;
};

}  // namespace NXBasic::Common
