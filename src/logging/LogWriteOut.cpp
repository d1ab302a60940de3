#include "logging/LogWriteOut.h"

#include <ctime>
#include <fstream>

#include "engine/core/Format.h"

namespace NXBasic::Common {

LogWriteOut::LogWriteOut() {
    subscription_ = engine::Debug::logMessageReceivedThreaded().Add(this, &LogWriteOut::OnLogMessageThread);
}

LogWriteOut::LogWriteOut(std::filesystem::path file) : LogWriteOut() {
    writer_ = std::thread([this, file = std::move(file)] { WriterLoop(file); });
}

LogWriteOut::~LogWriteOut() {
    Release();
    if (writer_.joinable()) writer_.join();
}

void LogWriteOut::OnLogMessageThread(const std::string& condition, const std::string& stackTrace,
                                     engine::LogType type) {
    if (!isOpen_) return;
    {
        std::lock_guard lock(m_writeObject);
        m_vLogs.push_back(LogItem{condition, stackTrace, type, std::chrono::system_clock::now()});
    }
    m_writeEvent.Set();
}

void LogWriteOut::Release() {
    m_writeEvent.Set();
    if (!isOpen_.exchange(false)) return;
    engine::Debug::logMessageReceivedThreaded().Remove(this, &LogWriteOut::OnLogMessageThread);
}

bool LogWriteOut::WaitForItems(std::chrono::milliseconds timeout) { return m_writeEvent.WaitOne(timeout); }

std::vector<LogWriteOut::LogItem> LogWriteOut::TakeAll() {
    std::lock_guard lock(m_writeObject);
    std::vector<LogItem> items(std::make_move_iterator(m_vLogs.begin()), std::make_move_iterator(m_vLogs.end()));
    m_vLogs.clear();
    if (isOpen_) m_writeEvent.Reset();
    return items;
}

std::string LogWriteOut::FormatLine(const LogItem& item) {
    using namespace std::chrono;
    std::time_t seconds = system_clock::to_time_t(item.time);
    auto millis = duration_cast<milliseconds>(item.time.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return engine::Format("{0}.{1:D3} {2} {3}", stamp, millis, engine::LogTypeName(item.logType),
                          item.messageString);
}

void LogWriteOut::WriterLoop(std::filesystem::path file) {
    std::ofstream out(file, std::ios::app);
    while (true) {
        m_writeEvent.WaitOne(std::chrono::milliseconds(500));
        bool open = isOpen_;
        for (const LogItem& item : TakeAll()) out << FormatLine(item) << '\n';
        out.flush();
        if (!open) break;
    }
}

}  // namespace NXBasic::Common
