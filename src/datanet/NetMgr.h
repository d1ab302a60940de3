// The HTTP message transport to one endpoint of the maker's data service.
//
// A message becomes one POST to the base URL with its key (main x 10000 + sub) appended in decimal, its
// body scrambled byte by byte with g_SendByteMap. An answer is unscrambled with g_RecvByteMap and routed by
// the key in its first four bytes (little-endian) to the one listener registered for that key; the rest is
// the payload (none when the answer holds only the key):
//
//   NetMgr rank(info.RankDataUrl);
//   rank.RegisterListener(2, 6, [](std::optional<std::vector<uint8_t>> payload) { ... });
//   rank.Quest(PlayerRankDataQuest{...});     // POST <url>20006
//   ... every frame: rank.OnUpdate();
//
// An answer shorter than the key is dropped with an error on the Net channel; one whose key has no listener
// is dropped quietly. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datanet/DataNetByteMap.h"
#include "datanet/IMessage.h"
#include "datanet/MessageIDAttribute.h"
#include "datanet/WebChannel.h"
#include "engine/core/Event.h"

namespace Halvard::DataNet {

class NetMgr {
public:
    static constexpr uint32_t MAINNUM = 10000;
    using Listener = std::function<void(std::optional<std::vector<uint8_t>> payload)>;
    using ErrorEvent = engine::Event<void(const std::string& error)>;

    explicit NetMgr(std::string url);
    NetMgr(const NetMgr&) = delete;
    NetMgr& operator=(const NetMgr&) = delete;

    static constexpr uint32_t Key(uint32_t main, uint32_t sub) { return main * MAINNUM + sub; }

    template <HasMessageID T> void Send(const T& msg) {
        std::vector<uint8_t> body;
        static_cast<const IMessage&>(msg).ToData(body);
        Send(T::MessageId.main, T::MessageId.sub, std::move(body));
    }
    // One-way: no answer is awaited.
    void Send(uint32_t main, uint32_t sub, std::optional<std::vector<uint8_t>> data);

    template <HasMessageID T> void Quest(const T& msg) {
        std::vector<uint8_t> body;
        static_cast<const IMessage&>(msg).ToData(body);
        Quest(T::MessageId.main, T::MessageId.sub, std::move(body));
    }
    // The answer goes to OnDataCallBack.
    void Quest(uint32_t main, uint32_t sub, std::optional<std::vector<uint8_t>> data);

    static std::vector<uint8_t> HandleSendData(std::optional<std::vector<uint8_t>> data);
    static void MapperBuffer(std::span<uint8_t> buffer);
    static void UnmapperBuffer(std::span<uint8_t> buffer);

    void OnDataCallBack(const std::string& error, std::optional<std::vector<uint8_t>> data);

    // A key keeps its first listener; a second one is refused with an error on the Net channel naming it.
    bool RegisterListener(uint32_t main, uint32_t sub, Listener callback, std::string_view name = "listener");
    void UnRegisterListener(uint32_t main, uint32_t sub);
    engine::EventToken ResisterErrorListener(ErrorEvent::Handler callback);
    void UnResisterErrorListener(engine::EventToken callback);

    void OnUpdate();
    void Clear();

    const std::string& url() const { return url_; }
    NXBasic::Common::WebChannel& webchannel() { return webchannel_; }

private:
    std::string RequestUrl(uint32_t main, uint32_t sub) const;

    std::map<uint32_t, Listener> callBackLiseners;
    ErrorEvent ErrorCall;
    NXBasic::Common::WebChannel webchannel_;
    std::string url_;
};

} // namespace Halvard::DataNet
