// The dispatcher of received messages: one handler per (main id, sub id) and socket type, under the key
// main id * 100000 + sub id. Registering a key again replaces its handler (and logs that it happened).
#pragma once

#include <string>
#include <unordered_map>

#include "net/IMessageDispatch.h"

namespace NXBasic::Net {

class MessageDispatchCenter final : public IMessageDispatch {
public:
    static constexpr int64_t MAIN_ID_MULT = 100000;
    static constexpr int64_t Key(int32_t mainId, int32_t subId) {
        return static_cast<int64_t>(mainId) * MAIN_ID_MULT + subId;
    }

    engine::EventToken RegisterRequest(int32_t mainId, int32_t subId, enSocketType type, Handler handler,
                                       std::string_view name = {}) override;
    void UnRegisterRequest(int32_t mainId, int32_t subId, enSocketType type, engine::EventToken handler) override;
    void MessageDispatch(const MPInfo* info, enSocketType type) override;
    void Clear() override;

    // nTimeReceive of the last dispatched message.
    int64_t LastPacketTimestamp() const { return _lastPacketTimestamp; }
    bool HasHandler(int32_t mainId, int32_t subId, enSocketType type) const;

private:
    struct Registered {
        engine::Event<void(std::span<const uint8_t>)> handlers;
        std::string name;
    };
    using KeyMap = std::unordered_map<int64_t, Registered>;

    std::unordered_map<enSocketType, KeyMap> m_dirRequest_PacketBase;
    int64_t _lastPacketTimestamp = 0;
};

}  // namespace NXBasic::Net
