/*
 * Moves log messages from the engine's event into a shared queue, which the caller or the sink's
 * own thread empties. The event handler and the writer thread hold the queue itself, not the sink.
 * Shutting down goes through the queue's open flag: once it is cleared, new messages are turned
 * away and the writer makes one last round before it ends.
 */
#include "logging/LogWriteOut.h"

#include <ctime>
#include <fstream>

#include "engine/core/Format.h"

namespace NXBasic::Common {

LogWriteOut::LogWriteOut() {
    subscription_ = engine::Debug::logMessageReceivedThreaded().Add(
        [queue = queue_](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            queue->Push(condition, stackTrace, type);
        });
}

LogWriteOut::LogWriteOut(std::filesystem::path file) : LogWriteOut() {
    writer_ = std::thread([queue = queue_, file = std::move(file)] { WriterLoop(queue, file); });
}

LogWriteOut::~LogWriteOut() {
    // Must come before the join: the writer leaves its loop only after the queue is closed.
    Release();
    if (writer_.joinable()) writer_.join();
}

void LogWriteOut::OnLogMessageThread(const std::string& condition, const std::string& stackTrace,
                                     engine::LogType type) {
    queue_->Push(condition, stackTrace, type);
}

void LogWriteOut::Queue::Push(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    if (!isOpen) return;
    {
        std::lock_guard lock(m_writeObject);
        m_vLogs.push_back(LogItem{condition, stackTrace, type, std::chrono::system_clock::now()});
    }
    // Set after the lock is let go, so a woken thread does not run straight into it.
    m_writeEvent.Set();
}

void LogWriteOut::Release() {
    queue_->m_writeEvent.Set();
    // Only the first call gets past the exchange, so the destructor may call Release again without
    // unsubscribing twice.
    if (!queue_->isOpen.exchange(false)) return;
    engine::Debug::logMessageReceivedThreaded().Remove(subscription_);
}

bool LogWriteOut::WaitForItems(std::chrono::milliseconds timeout) { return queue_->m_writeEvent.WaitOne(timeout); }

std::vector<LogWriteOut::LogItem> LogWriteOut::TakeAll() { return queue_->TakeAll(); }

std::vector<LogWriteOut::LogItem> LogWriteOut::Queue::TakeAll() {
    std::lock_guard lock(m_writeObject);
    std::vector<LogItem> items(std::make_move_iterator(m_vLogs.begin()), std::make_move_iterator(m_vLogs.end()));
    m_vLogs.clear();
    // Reset while the lock is held: an item pushed afterwards brings its own Set, so no wake-up is
    // lost. A Set that comes late merely leads to an empty take.
    if (isOpen) m_writeEvent.Reset();
    return items;
}

std::string LogWriteOut::FormatLine(const LogItem& item) {
    using namespace std::chrono;
    std::time_t seconds = system_clock::to_time_t(item.time);
    // Only the part below a second, padded to three digits by D3: 7 is written as 007.
    auto millis = duration_cast<milliseconds>(item.time.time_since_epoch()).count() % 1000;
    std::tm local{};
    // Fills the caller's buffer, unlike localtime with its shared one, so it can run on any
    // thread.
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return engine::Format("{0}.{1:D3} {2} {3}", stamp, millis, engine::LogTypeName(item.logType),
                          item.messageString);
}

void LogWriteOut::WriterLoop(const std::shared_ptr<Queue>& queue, const std::filesystem::path& file) {
    // If the file cannot be opened, the loop still drains the queue.
    std::ofstream out(file, std::ios::app);
    while (true) {
        queue->m_writeEvent.WaitOne(std::chrono::milliseconds(500));
        // Read before the queue is emptied: items queued before the flag was seen cleared are
        // still taken below. The time-out above makes the flag be looked at even without a signal.
        bool open = queue->isOpen;
        for (const LogItem& item : queue->TakeAll()) out << FormatLine(item) << '\n';
        out.flush();
        if (!open) break;
    }
}

}  // namespace NXBasic::Common
