/*
 * Keeps the channel names and the one sink in function-local statics, built on first use, and puts
 * the channel's name before each text on its way to the engine's log.
 */
#include "logging/XDebug.h"

#include "logging/LogWriteOut.h"

namespace NXBasic::Common {

namespace {

std::unordered_map<uint32_t, std::string>& KeyDic() {
    static std::unordered_map<uint32_t, std::string> keyDic;
    return keyDic;
}

std::unique_ptr<LogWriteOut>& WriteOutSlot() {
    static std::unique_ptr<LogWriteOut> writeout;
    return writeout;
}

}  // namespace

void XDebug::AddKeyInfo(uint32_t key, std::string name) { KeyDic()[key] = std::move(name); }

std::string XDebug::Key2Name(uint32_t key) {
    auto& dic = KeyDic();
    // find() rather than operator[], which would insert the missing key and so change the map
    // while other threads may be reading it.
    auto it = dic.find(key);
    return it == dic.end() ? "NoName" : it->second;
}

void XDebug::Write(engine::LogType type, uint32_t key, const std::string& text) {
    engine::Debug::Write(type, engine::Format("[{0}]{1}", Key2Name(key), text));
}

void XDebug::WriteFormat(engine::LogType type, uint32_t key, std::string_view format,
                         const std::vector<engine::FormatArg>& args) {
    // Two passes: the first gives "[sys]connect {0} failed", the second fills in the caller's
    // arguments. The name thus becomes part of a format string and should hold no braces.
    std::string prefixed = engine::Format("[{0}]{1}", Key2Name(key), format);
    engine::Debug::Write(type, engine::FormatArgs(prefixed, args));
}

void XDebug::SetWriteOut(std::unique_ptr<LogWriteOut> sink) {
    SafeReleaseWriteOut();
    WriteOutSlot() = std::move(sink);
}

LogWriteOut* XDebug::WriteOut() { return WriteOutSlot().get(); }

void XDebug::SafeReleaseWriteOut() {
    auto& slot = WriteOutSlot();
    if (!slot) return;
    slot->Release();
    // Runs the destructor, which waits for a writer thread to finish its last round.
    slot.reset();
}

void XDebug::Reset() {
    SafeReleaseWriteOut();
    ResetChannels();
}

void XDebug::ResetChannels() {
    KeyDic().clear();
    curState_.store(0, std::memory_order_relaxed);
}

}  // namespace NXBasic::Common
