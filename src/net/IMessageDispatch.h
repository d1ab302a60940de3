// Where sessions hand received messages: handlers registered by (main id, sub id, socket type) receive
// the message body. MessageDispatchCenter is the implementation.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/Event.h"
#include "net/SocketType.h"

namespace NXBasic::Net {

class MPInfo;

class IMessageDispatch {
public:
    // The body of one message (after its command header), valid for the call only.
    using Handler = std::function<void(std::span<const uint8_t> body)>;

    virtual ~IMessageDispatch() = default;
    // Stores the handler for the key, replacing any earlier one. name identifies the handler in the log.
    virtual engine::EventToken RegisterRequest(int32_t mainId, int32_t subId, enSocketType type, Handler handler,
                                               std::string_view name = {}) = 0;
    // Removes that handler from the key (the key may be left without one).
    virtual void UnRegisterRequest(int32_t mainId, int32_t subId, enSocketType type, engine::EventToken handler) = 0;
    // Calls the handler of the message's key, if any; exceptions from the handler reach the caller.
    virtual void MessageDispatch(const MPInfo* info, enSocketType type) = 0;
    virtual void Clear() = 0;
};

}  // namespace NXBasic::Net
