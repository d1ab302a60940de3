/*
 * Routes a received message to the handler registered for its socket type and ids, through a map
 * of maps: socket type first, then the combined key. Registration creates entries on demand, while
 * removal, lookup and dispatch use find and so never add empty ones. Removing a handler leaves its
 * entry in place, which is why the lookups also test for an empty event.
 */
#include "net/MessageDispatchCenter.h"

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/MPInfo.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

engine::EventToken MessageDispatchCenter::RegisterRequest(int32_t mainId, int32_t subId, enSocketType type,
                                                          Handler handler, std::string_view name) {
    KeyMap& keys = m_dirRequest_PacketBase[type];
    Registered& entry = keys[Key(mainId, subId)];
    if (!entry.handlers.Empty()) {
        XDebug::LogErrorFormat(LogHelper::Net, "消息注册了多次回调:{0},{1},{2}", mainId, subId,
                               name.empty() ? std::string_view("handler") : name);
        // Dropping the earlier handler first keeps one handler per key; without this, Add would
        // leave both in the event.
        entry.handlers.Clear();
    }
    entry.name = std::string(name);
    return entry.handlers.Add(std::move(handler));
}

void MessageDispatchCenter::UnRegisterRequest(int32_t mainId, int32_t subId, enSocketType type,
                                              engine::EventToken handler) {
    auto typeIt = m_dirRequest_PacketBase.find(type);
    if (typeIt == m_dirRequest_PacketBase.end()) return;
    auto keyIt = typeIt->second.find(Key(mainId, subId));
    if (keyIt == typeIt->second.end()) return;
    keyIt->second.handlers.Remove(handler);
}

bool MessageDispatchCenter::HasHandler(int32_t mainId, int32_t subId, enSocketType type) const {
    auto typeIt = m_dirRequest_PacketBase.find(type);
    if (typeIt == m_dirRequest_PacketBase.end()) return false;
    auto keyIt = typeIt->second.find(Key(mainId, subId));
    return keyIt != typeIt->second.end() && !keyIt->second.handlers.Empty();
}

void MessageDispatchCenter::MessageDispatch(const MPInfo* info, enSocketType type) {
    if (info == nullptr) {
        XDebug::LogError(std::string("MessageDispatch:") + SocketTypeName(type), LogHelper::Net);
        return;
    }
    // Stored before the lookup, so a message that nobody handles still moves the timestamp; a null
    // message does not.
    _lastPacketTimestamp = static_cast<int64_t>(info->nTimeReceive);
    Registered* entry = nullptr;
    if (auto typeIt = m_dirRequest_PacketBase.find(type); typeIt != m_dirRequest_PacketBase.end()) {
        // Ids from the wire are at most 65535, below the multiplier, so two pairs cannot share a
        // key: main id 3 and sub id 12 give 300012.
        auto keyIt = typeIt->second.find(Key(info->mainId, info->subId));
        if (keyIt != typeIt->second.end() && !keyIt->second.handlers.Empty()) entry = &keyIt->second;
    }
    if (entry == nullptr) {
        XDebug::LogFormat(LogHelper::Net, "MessageDispatch(NoRegister): {0}: mainID: {1} | subId:{2} | index:{3}",
                          SocketTypeName(type), info->mainId, info->subId, info->nIndex);
        return;
    }
    XDebug::LogFormat(LogHelper::Net, "MessageDispatch(Register): {0}: mainID: {1} | subId:{2} | index:{3}",
                      SocketTypeName(type), info->mainId, info->subId, info->nIndex);
    // The handler gets a view into info, not a copy, and must copy bytes that it needs after the
    // message is gone.
    entry->handlers.Invoke(info->Body());
}

void MessageDispatchCenter::Clear() { m_dirRequest_PacketBase.clear(); }

}  // namespace NXBasic::Net
