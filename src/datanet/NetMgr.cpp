/*
 * Posts scrambled message bodies and hands an answer to the listener registered for the key inside
 * it. Send and Quest share RequestUrl and HandleSendData; Quest also passes a callback that leads
 * into OnDataCallBack. That method rules out errors and short answers before it unscrambles, then
 * looks the key up in callBackLiseners, so a listener must be registered before its answer
 * arrives.
 */
#include "datanet/NetMgr.h"

#include "datanet/internal/Guarded.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace Halvard::DataNet {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

NetMgr::NetMgr(std::string url) : url_(std::move(url)) {}

// Nothing is put between the base URL and the number, so url_ must already end where the key
// belongs. A sub id must stay below 10000: main 1 with sub 10006 gives 20006, the key of main 2
// with sub 6.
std::string NetMgr::RequestUrl(uint32_t main, uint32_t sub) const {
    return url_ + std::to_string(Key(main, sub));
}

void NetMgr::Send(uint32_t main, uint32_t sub, std::optional<std::vector<uint8_t>> data) {
    webchannel_.Send(RequestUrl(main, sub), HandleSendData(std::move(data)));
}

void NetMgr::Quest(uint32_t main, uint32_t sub, std::optional<std::vector<uint8_t>> data) {
    webchannel_.Send(RequestUrl(main, sub), HandleSendData(std::move(data)),
                     [this](const std::string& error, std::optional<std::vector<uint8_t>> answer) {
                         OnDataCallBack(error, std::move(answer));
                     });
}

std::vector<uint8_t> NetMgr::HandleSendData(std::optional<std::vector<uint8_t>> data) {
    // Absent data becomes an empty body, so the POST still goes out.
    std::vector<uint8_t> bytes = data ? std::move(*data) : std::vector<uint8_t>{};
    MapperBuffer(bytes);
    return bytes;
}

// Works in place and keeps the length. A second pass would map the bytes again, so HandleSendData
// calls it exactly once.
void NetMgr::MapperBuffer(std::span<uint8_t> buffer) {
    for (uint8_t& b : buffer)
        b = g_SendByteMap[b];
}

void NetMgr::UnmapperBuffer(std::span<uint8_t> buffer) {
    for (uint8_t& b : buffer)
        b = g_RecvByteMap[b];
}

void NetMgr::OnDataCallBack(const std::string& error, std::optional<std::vector<uint8_t>> data) {
    if (!error.empty()) {
        internal::Guarded("DataNet error listener", [&] { ErrorCall.Invoke(error); });
        return;
    }
    if (!data || data->size() < 4) {
        XDebug::LogErrorFormat(LogHelper::Net, "DataNet {0}: an answer of {1} bytes holds no key; dropped",
                               url_, data ? data->size() : 0);
        return;
    }
    UnmapperBuffer(*data);
    const auto& d = *data;
    // Bytes 26 4E 00 00 give 0x4E26, which is 20006. The casts widen each byte before the shift,
    // so the top byte cannot overflow a signed int.
    uint32_t key = static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 |
                   static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[3]) << 24;
    auto it = callBackLiseners.find(key);
    if (it == callBackLiseners.end()) return; // routed by the answer's own key: nobody asked for this kind
    std::optional<std::vector<uint8_t>> payload;
    if (d.size() > 4) payload.emplace(d.begin() + 4, d.end());
    // A copy: the listener may unregister itself.
    Listener listener = it->second;
    internal::Guarded("DataNet listener " + std::to_string(key), [&] { listener(std::move(payload)); });
}

bool NetMgr::RegisterListener(uint32_t main, uint32_t sub, Listener callback, std::string_view name) {
    // try_emplace leaves an existing entry untouched, so a refused callback replaces nothing.
    auto [it, added] = callBackLiseners.try_emplace(Key(main, sub), std::move(callback));
    if (!added)
        XDebug::LogErrorFormat(LogHelper::Net,
                               "RegisterListener main {0} sub {1}: the key has a listener; {2} refused", main,
                               sub, name);
    return added;
}

void NetMgr::UnRegisterListener(uint32_t main, uint32_t sub) {
    callBackLiseners.erase(Key(main, sub));
}

engine::EventToken NetMgr::ResisterErrorListener(ErrorEvent::Handler callback) {
    return ErrorCall.Add(std::move(callback));
}

void NetMgr::UnResisterErrorListener(engine::EventToken callback) {
    ErrorCall.Remove(callback);
}

void NetMgr::OnUpdate() {
    webchannel_.OnUpdate();
}

// Error listeners stay registered; they are removed only with their tokens.
void NetMgr::Clear() {
    webchannel_.Clear();
    callBackLiseners.clear();
}

} // namespace Halvard::DataNet
